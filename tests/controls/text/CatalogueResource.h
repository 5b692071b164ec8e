#pragma once

#include <vector>

#include "controls/text/TranslatorExt.h"

namespace catalogue_resource {

// Loads the catalogue built into the program, in the languages the language library holds.
inline bool load(TTranslatorExt& translator) {
    translator.SetTranslatorType(TranslatorTypeJsonResource);
    translator.SetResName(QStringLiteral("TEXTS"));
    const std::vector<t_LanguageCode> table{{QStringLiteral("ita"), true},
                                            {QStringLiteral("eng"), true}};
    return translator.LoadLanguageLibrary(table);
}

}  // namespace catalogue_resource
