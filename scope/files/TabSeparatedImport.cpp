/*
 * Turns Windows-1252 tab-separated text into one list of points per recognised column. The header
 * line decides which field feeds which column, then each later line adds its values at its own
 * time, and a final sort puts the points in time order. Lines and fields are views into the
 * decoded text, which must outlive them. A line or cell that cannot be read is passed over, and an
 * empty result means there was no header or no known name in it.
 */
#include "scope/files/TabSeparatedImport.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>

#include "platform/text/NumberText.h"
#include "platform/text/Windows1252Text.h"

namespace scope {

namespace {

bool isTrimmed(QChar c) {
    // Covers the CR that splitting at LF leaves on each line of a CR LF file.
    return c.unicode() <= u' ';
}

QStringView trimmed(QStringView line) {
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isTrimmed(line[start]))
        ++start;
    while (end > start && isTrimmed(line[end - 1]))
        --end;
    return line.sliced(start, end - start);
}

// Whatever follows the last tab is not a field.
std::vector<QStringView> fieldsOf(QStringView line) {
    std::vector<QStringView> fields;
    qsizetype start = 0;
    for (qsizetype tab = line.indexOf(u'\t'); tab >= 0; tab = line.indexOf(u'\t', start)) {
        // Two tabs in a row give an empty field, which keeps the later fields in their positions.
        fields.push_back(line.sliced(start, tab - start));
        start = tab + 1;
    }
    return fields;
}

}  // namespace

int TraceNumberFromName(const QString& name) {
    static const std::array<const char16_t*, 11> kNames{
        u"RPM",         u"ANTICIPO",    u"TPS",           u"TRIMMER",
        u"SFASAMENTO1", u"SFASAMENTO2", u"FLAG ANTICIPO", u"FLAG SINCRO",
        u"FLAG FASE 1", u"FLAG FASE 2", u"FLAG SC"};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // The match is exact, including case, and the result is the position plus one: "TPS"
        // stands third and gives 3.
        if (name == QStringView(kNames[i]))
            return int(i) + 1;
    }
    return -1;
}

std::vector<ImportedColumn> ParseTabSeparatedImport(QByteArrayView windows1252,
                                                    const platform::FormatSettings& settings) {
    const QString text = platform::decodeWindows1252(windows1252);
    std::vector<QStringView> lines;
    for (const QStringView line : QStringView(text).split(u'\n'))
        lines.push_back(trimmed(line));

    // The search begins at the second line, so a header on the first is not found.
    std::size_t header = 1;
    while (header < lines.size() && !lines[header].startsWith(u"TIME\t"))
        ++header;
    if (header >= lines.size())
        return {};

    std::vector<ImportedColumn> columns;
    // The column of each field after the time; -1 for a field without a channel.
    std::vector<int> columnOfField;
    const std::vector<QStringView> names = fieldsOf(lines[header]);
    for (std::size_t field = 1; field < names.size(); ++field) {
        const QString name = names[field].toString();
        const int channel = TraceNumberFromName(name);
        // Taken before the push, so it is the index the new column will have: a known, an unknown
        // and a known name give 0, -1 and 1.
        columnOfField.push_back(channel < 0 ? -1 : int(columns.size()));
        if (channel >= 0)
            columns.push_back({name, channel, {}});
    }
    if (columns.empty())
        return {};

    for (std::size_t line = header + 1; line < lines.size(); ++line) {
        if (lines[line].isEmpty())
            continue;
        const std::vector<QStringView> fields = fieldsOf(lines[line]);
        if (fields.empty())
            continue;
        bool timeRead = false;
        // The time must be a whole number, so a line of other text is skipped; 1500 becomes 1.5
        // seconds.
        const qlonglong milliseconds = fields[0].toLongLong(&timeRead, 10);
        if (!timeRead)
            continue;
        const double seconds = double(milliseconds) * 0.001;
        // Lines may be shorter or longer than the header. `fields` is not empty here, so the
        // subtraction cannot wrap.
        const std::size_t count = std::min(fields.size() - 1, columnOfField.size());
        for (std::size_t field = 0; field < count; ++field) {
            const int column = columnOfField[field];
            if (column < 0)
                continue;
            if (const std::optional<double> value =
                    platform::textToFloat(fields[field + 1], settings))
                columns[std::size_t(column)].points.push_back({seconds, *value});
        }
    }
    for (ImportedColumn& column : columns) {
        // Stable, so points with equal times stay in file order.
        std::stable_sort(
            column.points.begin(), column.points.end(),
            [](const ImportedPoint& a, const ImportedPoint& b) { return a.seconds < b.seconds; });
    }
    return columns;
}

}  // namespace scope
