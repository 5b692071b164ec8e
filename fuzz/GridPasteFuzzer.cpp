// Pasted clipboard text on a map of any shape: the first four bytes give the matrix's rows and
// columns and the selected cell, the rest is the text. The block builds no field outside the
// matrix, and writes inside it exactly what the whole block, every field built, would write
// there.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "controls/grid/GridClipboardText.h"
#include "platform/text/NumberText.h"

namespace {

// Field k of a line in a block n fields wide, from the line's tab-separated parts: a field
// before the last is its part while one follows it and empty after that, and the last field
// holds every part from its own on, or the line's last part when the line is short.
QStringView fieldOf(const QList<QStringView>& parts, qsizetype k, qsizetype n) {
    const qsizetype last = parts.size() - 1;
    if (k < n - 1)
        return k < last ? parts[k] : QStringView();
    if (k >= last)
        return parts[last];
    return QStringView(parts[k].begin(), parts[last].end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const int rows = 1 + data[0] % 32;
    const int cols = 1 + data[1] % 32;
    const int top = data[2] % rows;
    const int left = data[3] % cols;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    const QStringList lines = controls::gridPasteLines(text);
    const controls::GridPasteBlock block = controls::gridPasteFields(lines, top, left, rows, cols);
    if (block.height != lines.size())
        std::abort();
    std::size_t fields = 0;
    for (const auto& line : block.fields)
        fields += line.size();
    if (fields > std::size_t(rows) * std::size_t(cols))
        std::abort();
    if (lines.isEmpty())
        return 0;
    if (block.width != 1 + lines.first().count(u'\t'))
        std::abort();

    std::vector<controls::GridPasteWrite> expected;
    for (qsizetype g = 0; top + g < rows && g < lines.size(); ++g) {
        const QList<QStringView> parts = QStringView(lines[g]).split(u'\t');
        for (qsizetype k = 0; left + k < cols && k < block.width; ++k)
            if (const std::optional<double> value =
                    platform::textToFloat(fieldOf(parts, k, block.width)))
                expected.push_back({int(top + g), int(left + k), *value});
    }
    if (controls::gridPasteWrites(block) != expected)
        std::abort();
    return 0;
}
