#include <gtest/gtest.h>

#include <string>

#include "scope/files/TabSeparatedImport.h"

namespace scope {
namespace {

// Each column as "NAME:channel=t,v t,v".
std::string dump(const std::vector<ImportedColumn>& columns) {
    std::string out;
    for (const ImportedColumn& column : columns) {
        out += column.name.toStdString() + ":" + std::to_string(column.channel) + "=";
        for (const ImportedPoint& point : column.points)
            out += QString::number(point.seconds).toStdString() + "," +
                   QString::number(point.value).toStdString() + " ";
        out += ";";
    }
    return out;
}

TEST(TabSeparatedImport, ColumnsComeFromTheHeaderAfterTheFirstLine) {
    const platform::FormatSettings comma{u',', u'.'};
    const struct {
        const char* text;
        std::string columns;
    } rows[] = {
        // The last piece is not ended by a tab once the line is trimmed.
        {"x\nTIME\tRPM\tFOO\tTPS\t\n100\t800\t1\t2\t\n", "RPM:1=0.1,800 ;"},
        {"x\nTIME\tRPM\tTPS\tFOO\t\n100\t800\t1,5\t2\t\n", "RPM:1=0.1,800 ;TPS:3=0.1,1.5 ;"},
        {"x\nTIME\trpm\tTps\tFOO\t\n100\t800\t1\t2\t\n", ""},
        {"TIME\tRPM\tTPS\t\n100\t800\t1\t\n", ""},
        {"only\nlines\nwithout a header\n", ""},
        {"", ""},
        // Blanks and control characters around a line go, tabs among them.
        {"x\r\n \tTIME\tFLAG SC\tTRIMMER\t\r\n\t1\t2,5\t3\t\r\n", "FLAG SC:11=0.001,2.5 ;"},
        // A bad value is skipped, a bad time skips its line, a short line fills what it has.
        {"x\nTIME\tRPM\tTPS\tFOO\t\n100\tbad\t1\tz\t\nabc\t5\t5\t\n200\t9\tx\n\n",
         "RPM:1=0.2,9 ;TPS:3=0.1,1 ;"},
        // Rows out of order are sorted, equal times kept in file order.
        {"x\nTIME\tRPM\tFOO\t\n300\t3\tx\n100\t1\tx\n300\t4\tx\n200\t2\tx\n",
         "RPM:1=0.1,1 0.2,2 0.3,3 0.3,4 ;"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(dump(ParseTabSeparatedImport(QByteArrayView(row.text), comma)), row.columns)
            << row.text;
}

TEST(TabSeparatedImport, NamesMapToChannelsExactly) {
    const struct {
        const char* name;
        int channel;
    } rows[] = {{"RPM", 1},           {"ANTICIPO", 2},    {"TPS", 3},
                {"TRIMMER", 4},       {"SFASAMENTO1", 5}, {"SFASAMENTO2", 6},
                {"FLAG ANTICIPO", 7}, {"FLAG SINCRO", 8}, {"FLAG FASE 1", 9},
                {"FLAG FASE 2", 10},  {"FLAG SC", 11},    {"Flag SC", -1},
                {"RPM ", -1},         {"", -1},           {"TIME", -1}};
    for (const auto& row : rows)
        EXPECT_EQ(TraceNumberFromName(QString::fromLatin1(row.name)), row.channel) << row.name;
}

}  // namespace
}  // namespace scope
