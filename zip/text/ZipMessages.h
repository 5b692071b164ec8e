#pragma once

#include <QString>
#include <functional>

// The texts of the zip component, addressed by message id (10096-11683).
namespace zip {

// An application may replace texts: called with the id and the text found so far; a non-empty
// text handed back wins. The component itself never sets it.
using ZipStrOverrideHook = std::function<void(int id, QString& text)>;
extern ZipStrOverrideHook ZipStrOverride;

// The English text of `id` (compared on its low 16 bits); empty when there is none.
QString BuiltInZipStr(int id);
// The text of `id` in the selected language, else in English; never empty: an id without a text
// gives "Resource missing for " and the id.
QString LoadZipStr(int id);

}  // namespace zip
