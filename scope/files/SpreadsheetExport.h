#pragma once

#include <QIODevice>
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

// The converted text reaches its device this many bytes at a time at most, however long or
// wide the acquisition: a row of every channel there can be fits several times over.
inline constexpr qint64 kSpreadsheetChunkBytes = 256 * 1024;

// Writes the tab-separated text of an acquisition to `device`, one row per sample with one
// column per channel (the first Series entry naming it) held at its last value, in Windows-1252
// with CR LF line ends. `fileFactorOf` gives a channel's file factor. Memory use does not grow
// with the samples. False, with the device's reason in `error`, when a write fails; an
// allocation failure is thrown.
using FileFactorLookup = std::function<std::int32_t(int channel)>;
bool WriteSpreadsheet(QIODevice& device, const AcquisitionModel& model,
                      const FileFactorLookup& fileFactorOf, QString& error);

}  // namespace scope
