// Pasted clipboard text on a map of any shape: the first four bytes give the matrix's rows and
// columns and the selected cell, the rest is the text. Every write lands inside the matrix, at
// a field of the block that held a number.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/grid/GridClipboardText.h"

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
    const auto block = controls::gridPasteFields(lines);
    if (std::size_t(lines.size()) != block.size())
        std::abort();
    for (const auto& line : block)
        if (line.size() != block.front().size())
            std::abort();
    for (const controls::GridPasteWrite& write :
         controls::gridPasteWrites(block, top, left, rows, cols)) {
        if (write.row < top || write.row >= rows || write.col < left || write.col >= cols)
            std::abort();
        const auto& field = block[std::size_t(write.row - top)][std::size_t(write.col - left)];
        if (!field || *field != write.value)
            std::abort();
    }
    return 0;
}
