#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace controls {

// A block of cells as the clipboard carries it: values in the general number form, a tab between
// two values of a row and CR LF between rows, nothing after the last value of a row or the last
// row.
QString gridCopyText(const std::vector<std::vector<double>>& rows);

// Pasted text split into its lines at CR LF, LF or CR; a break at the end adds no empty line.
QStringList gridPasteLines(const QString& text);

// A pasted block as far as it lands inside the matrix. The block is n fields wide, n being 1 plus
// the number of tabs in its first line, and one line high per line of text; only its fields
// inside the matrix are built, so that a short text of many tabs and line breaks costs no more
// than its length and the matrix.
struct GridPasteBlock {
    qsizetype width = 0;
    qsizetype height = 0;
    // The data cell of fields[0][0].
    int top = 0;
    int left = 0;
    // Line by line, the fields that land inside; a field that is not a number holds none.
    std::vector<std::vector<std::optional<double>>> fields;
};

// The block of `lines` with its first field on data cell (`top`, `left`) of a matrix of `rows` ×
// `cols`. A field before the last takes the text up to the next tab, and the line is cut behind
// it; when no tab follows, the field is empty and the line stays. The last field is the rest of
// the line. Empty without lines.
GridPasteBlock gridPasteFields(const QStringList& lines, int top, int left, int rows, int cols);

// One value of a pasted block for data cell (row, col).
struct GridPasteWrite {
    int row;
    int col;
    double value;
    bool operator==(const GridPasteWrite&) const = default;
};

// The writes of `block`, row by row, of the fields that hold a number.
std::vector<GridPasteWrite> gridPasteWrites(const GridPasteBlock& block);

}  // namespace controls
