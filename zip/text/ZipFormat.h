#pragma once

#include <QString>
#include <QtGlobal>
#include <initializer_list>
#include <variant>

namespace zip {

using ZipArg = std::variant<qint64, QString>;

// Fills the placeholders "%s", "%d", "%.Nd", "%N.Nd" and "%%" of a message text with the
// arguments in turn. The texts may come from language data or an application's hook, so a
// placeholder whose argument is missing or of the other kind stays as it is, and arguments left
// over are ignored: a text never reads what was not given.
QString ZipFormat(const QString& pattern, std::initializer_list<ZipArg> args);

}  // namespace zip
