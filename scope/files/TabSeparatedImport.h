#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

#include "platform/text/FormatSettings.h"

namespace scope {

// The channel of an imported column name (exact, case-sensitive); -1 for none.
int TraceNumberFromName(const QString& name);

struct ImportedPoint {
    double seconds;
    double value;
};

// A header column that names a channel, with its points sorted by time (equal times in file
// order): another program may write its rows in any order.
struct ImportedColumn {
    QString name;
    int channel;
    std::vector<ImportedPoint> points;
};

// A tab-separated text of another program: a line starting "TIME" and a tab after the first line
// heads the columns; each later line holds a time in milliseconds and one value per column in
// the user's number form. The fields of a line are its pieces that end with a tab, once blanks
// and control characters are trimmed from both ends. A time that does not read skips its line, a
// value that does not read is skipped. Empty when there is no header or none of its columns
// names a channel.
std::vector<ImportedColumn> ParseTabSeparatedImport(
    QByteArrayView windows1252,
    const platform::FormatSettings& settings = platform::FormatSettings::current());

}  // namespace scope
