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

// The fields of a pasted block: n is 1 plus the number of tabs in the first line. A field before
// the last takes the text up to the next tab, and the line is cut behind it; when no tab follows,
// the field is empty and the line stays. The last field is the rest of the line. A field that is
// not a number holds none. Empty without lines.
std::vector<std::vector<std::optional<double>>> gridPasteFields(const QStringList& lines);

// One value of a pasted block for data cell (row, col).
struct GridPasteWrite {
    int row;
    int col;
    double value;
    bool operator==(const GridPasteWrite&) const = default;
};

// The writes of `block` placed with its first field at data cell (`top`, `left`), row by row,
// inside a matrix of `rows` × `cols`: fields that hold no number and cells outside are left out.
std::vector<GridPasteWrite> gridPasteWrites(
    const std::vector<std::vector<std::optional<double>>>& block, int top, int left, int rows,
    int cols);

}  // namespace controls
