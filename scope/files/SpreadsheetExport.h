#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "scope/files/AcquisitionReader.h"

namespace scope {

// A stored channel value as the spreadsheet shows it: a file factor that is a power of ten from
// 10 to 100000 divides it, in fixed point with that factor's decimals and significant digits and
// "." whatever the user's settings; any other factor leaves the integer as it is.
QString SpreadsheetValueText(std::int32_t value, std::int32_t fileFactor);

// The column header of a channel; a channel without one of its own takes its element's name.
QString SpreadsheetHeader(int channel, const QString& elementName);

// The file the conversion of `acquisitionPath` writes: beside it, its final ".mlx" (in any case)
// or other suffix replaced by ".xls", ".xls" appended when it has none.
QString SpreadsheetPathFor(const QString& acquisitionPath);

// The tab-separated text of an acquisition, one row per sample with every channel held at its
// last value, in Windows-1252 with CR LF line ends. `fileFactorOf` gives a channel's file factor.
using FileFactorLookup = std::function<std::int32_t(int channel)>;
QByteArray SpreadsheetText(const AcquisitionModel& model, const FileFactorLookup& fileFactorOf);

}  // namespace scope
