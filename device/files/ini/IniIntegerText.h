#pragma once

#include <QStringView>
#include <QtGlobal>
#include <optional>

// The one integer form of ini texts and stored settings: leading blanks, then an optional sign
// and decimal digits, or "0x" and up to 32 bits of hexadecimal digits. Anything else, empty text
// and values beyond 32 bits included, is not an integer.
std::optional<qint32> iniTextToInteger(QStringView text);
