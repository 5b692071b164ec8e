/*
 * Turns rows of numbers into tab-separated clipboard text, and pasted text back into positioned
 * writes. A paste takes three steps: gridPasteLines splits the text, gridPasteFields clips the
 * block to the matrix and parses what lands inside, and gridPasteWrites drops the fields without a
 * number.
 */
#include "controls/grid/GridClipboardText.h"

#include <algorithm>
#include <utility>

#include "platform/text/NumberText.h"

namespace controls {

QString gridCopyText(const std::vector<std::vector<double>>& rows) {
    QStringList lines;
    for (const std::vector<double>& row : rows) {
        QStringList values;
        for (const double value : row)
            values << platform::floatToText(value);
        lines << values.join(u'\t');
    }
    return lines.join(QStringLiteral("\r\n"));
}

QStringList gridPasteLines(const QString& text) {
    QString unified = text;
    // CR LF goes first; replacing a lone CR first would turn each pair into two breaks.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(u'\r', u'\n');
    if (unified.isEmpty())
        return {};
    // Only one final break is dropped, so a text ending in two still yields an empty last line.
    if (unified.endsWith(u'\n'))
        unified.chop(1);
    return unified.split(u'\n');
}

namespace {

// [first, last) of the block's `count` positions from `start` that fall within 0 .. `size` − 1.
std::pair<qsizetype, qsizetype> inside(qsizetype count, int start, int size) {
    // Widened before the arithmetic, so that negating or subtracting start cannot overflow an int.
    // Five positions from −2 in a size of 10 give [2, 5), from 8 they give [0, 2).
    const qsizetype first = std::clamp<qsizetype>(-qsizetype(start), 0, count);
    const qsizetype last = std::clamp<qsizetype>(qsizetype(size) - start, first, count);
    return {first, last};
}

}  // namespace

GridPasteBlock gridPasteFields(const QStringList& lines, int top, int left, int rows, int cols) {
    GridPasteBlock block;
    if (lines.isEmpty())
        return block;
    block.width = 1 + lines.first().count(u'\t');
    block.height = lines.size();
    const auto [firstLine, endLine] = inside(block.height, top, rows);
    const auto [firstField, endField] = inside(block.width, left, cols);
    block.top = int(top + firstLine);
    block.left = int(left + firstField);
    if (firstField == endField)
        return block;
    for (qsizetype g = firstLine; g < endLine; ++g) {
        const QStringView line = lines[g];
        qsizetype at = 0;
        std::vector<std::optional<double>>& fields = block.fields.emplace_back();
        fields.reserve(std::size_t(endField - firstField));
        // Fields left of the matrix are still walked, because only their tabs tell where the next
        // one begins.
        for (qsizetype k = 0; k < endField; ++k) {
            QStringView field;
            // When the first line has three fields, a later line "7" has no tab: its first two
            // fields stay empty and the third takes "7".
            if (k == block.width - 1) {
                field = line.mid(at);
            } else if (const qsizetype tab = line.indexOf(u'\t', at); tab >= 0) {
                field = line.mid(at, tab - at);
                at = tab + 1;
            }
            if (k >= firstField)
                fields.push_back(platform::textToFloat(field));
        }
    }
    return block;
}

std::vector<GridPasteWrite> gridPasteWrites(const GridPasteBlock& block) {
    std::vector<GridPasteWrite> writes;
    for (std::size_t g = 0; g < block.fields.size(); ++g)
        for (std::size_t k = 0; k < block.fields[g].size(); ++k)
            if (const std::optional<double>& value = block.fields[g][k])
                writes.push_back({block.top + int(g), block.left + int(k), *value});
    return writes;
}

}  // namespace controls
