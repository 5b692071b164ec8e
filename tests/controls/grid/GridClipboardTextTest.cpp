#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "controls/grid/GridClipboardText.h"
#include "platform/text/FormatSettings.h"

namespace {

using controls::GridPasteWrite;

// `count` numbers from `first` on, one tab between two.
QString numbersLine(int first, int count) {
    QStringList numbers;
    for (int k = 0; k < count; ++k)
        numbers << QString::number(first + k);
    return numbers.join(u'\t');
}

std::size_t fieldCount(const controls::GridPasteBlock& block) {
    std::size_t count = 0;
    for (const auto& line : block.fields)
        count += line.size();
    return count;
}

// A block of any size on an 8 × 8 map builds its fields inside the map only, and writes there
// what the whole block would: a kept field before the block's last column is the text up to
// the next tab even when it is the last one kept.
TEST(GridPaste, OnlyTheFieldsInsideTheMapAreBuiltAndTheyHoldWhatTheWholeBlockHolds) {
    struct Row {
        const char* name;
        QString text;
        int top;
        int left;
        qsizetype width;
        qsizetype height;
        std::vector<GridPasteWrite> writes;
    };
    const Row rows[] = {
        {"10,000 tabs, then 10,000 line breaks",
         QString(10000, u'\t') + QString(10000, u'\n'),
         0,
         0,
         10001,
         10000,
         {}},
        {"a first line of 10,000 numbers, a short line and a lone number",
         numbersLine(0, 10000) + QStringLiteral("\r\n50\t51\t52\r\n60"),
         0,
         5,
         10000,
         3,
         {{0, 5, 0}, {0, 6, 1}, {0, 7, 2}, {1, 5, 50}, {1, 6, 51}}},
        {"over the bottom right corner",
         QStringLiteral("1\t2\t3\r\n4\t5\t6\r\n7\t8\t9"),
         6,
         6,
         3,
         3,
         {{6, 6, 1}, {6, 7, 2}, {7, 6, 4}, {7, 7, 5}}},
        {"the last field is the rest of its line",
         QStringLiteral("1\t2\r\n3\t4\t5"),
         0,
         0,
         2,
         2,
         {{0, 0, 1}, {0, 1, 2}, {1, 0, 3}}},
    };
    const platform::ScopedFormatSettings pinned{platform::FormatSettings{u'.', u','}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const controls::GridPasteBlock block =
            controls::gridPasteFields(controls::gridPasteLines(row.text), row.top, row.left, 8, 8);
        EXPECT_EQ(block.width, row.width);
        EXPECT_EQ(block.height, row.height);
        EXPECT_LE(fieldCount(block), 64u);
        EXPECT_EQ(controls::gridPasteWrites(block), row.writes);
    }
}

}  // namespace
