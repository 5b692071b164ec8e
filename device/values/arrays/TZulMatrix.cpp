/*
 * Keeps the counts, cache, defaults and backup of a matrix in step. Changes of the counts or the
 * kind go through resize, which clears the stored values before it tells the clients, so they find
 * storage that fits the new counts. The shape derived from the counts selects the element count
 * for the command word.
 */
#include "device/values/arrays/TZulMatrix.h"

#include <algorithm>

#include "platform/system/WindowMessages.h"

namespace {

// What a matrix becomes when its kind is set without suitable counts.
constexpr int kVectorColumns = 5;
constexpr int kMatrixColumns = 5;
constexpr int kMatrixRows = 4;

}  // namespace

TZulMatrix::TZulMatrix(QObject* owner, int serialCode) : TZulSerialData(owner, serialCode) {
    FDataKind = dkMatrix;
    FIsMatrix = true;
    FMultiElement = true;
    // Inside the constructor this virtual call runs TZulMatrix's own version, which sizes the
    // vectors from the initial counts.
    AllocateMemory();
}

void TZulMatrix::AllocateMemory() {
    const auto size = std::size_t(FRowCount) * std::size_t(FColCount);
    FRawValues.assign(size, 0);
    FDefaultValues.assign(size, 0.0);
    // A backup taken with the old counts would no longer fit.
    FBackupValues.reset();
}

// A full matrix counts one row: 4 rows of 5 columns give 5, while a single column of 4 rows gives
// 4.
std::optional<int> TZulMatrix::CommandWordElementCount() const {
    return shape() == Shape::Column ? FRowCount : FColCount;
}

TZulMatrix::Shape TZulMatrix::shape() const {
    if (FRowCount > 1 && FColCount > 1)
        return Shape::Full;
    if (FRowCount > 1)
        return Shape::Column;
    return FColCount > 1 ? Shape::Row : Shape::Single;
}

TMatrixType TZulMatrix::Type() const {
    switch (shape()) {
        case Shape::Single:
            return mtSingle;
        case Shape::Full:
            return mtMatrix;
        case Shape::Row:
        case Shape::Column:
            break;
    }
    return mtVector;
}

void TZulMatrix::resize(int cols, int rows) {
    FColCount = cols;
    FRowCount = rows;
    AllocateMemory();
    NotifyClients(platform::WM_CHANGEDATADIM, quintptr(FColCount), FRowCount);
}

void TZulMatrix::SetColCount(int n) {
    // A count whose low eight bits are zero would leave the matrix without columns.
    if (n <= 0 || n == FColCount || (n & 0xFF) == 0)
        return;
    // 300 columns become 300 & 0xFF = 44.
    resize(n & 0xFF, FRowCount);
}

void TZulMatrix::SetRowCount(int n) {
    if (n <= 0 || n == FRowCount || (n & 0xFF) == 0)
        return;
    resize(FColCount, n & 0xFF);
}

void TZulMatrix::SetType(TMatrixType value) {
    int cols = FColCount;
    int rows = FRowCount;
    switch (value) {
        case mtSingle:
            cols = 1;
            rows = 1;
            break;
        case mtVector:
            // True when both counts are 1 or neither is, so the matrix is not yet a vector. An
            // existing row or column keeps its length.
            if ((cols == 1) == (rows == 1)) {
                cols = kVectorColumns;
                rows = 1;
            }
            break;
        case mtMatrix:
            cols = cols <= 1 ? kMatrixColumns : cols;
            rows = rows <= 1 ? kMatrixRows : rows;
            break;
    }
    resize(cols, rows);
}

void TZulMatrix::SetDefaultValue(int rows, int cols, std::span<const double> values) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // The position follows the caller's `cols`, not ColCount. For 2 × 3 values and a
            // matrix of two columns, value 2 is skipped and value 3 goes to (1, 0).
            const auto source = std::size_t(r) * std::size_t(cols) + std::size_t(c);
            if (source >= values.size())
                return;
            if (inRange(r, c))
                FDefaultValues[at(r, c)] = values[source];
        }
    }
}

double TZulMatrix::GetDefValue(int row, int col) const {
    return inRange(row, col) ? FDefaultValues[at(row, col)] : 0.0;
}

void TZulMatrix::SetDefValue(int row, int col, double value) {
    if (inRange(row, col))
        FDefaultValues[at(row, col)] = value;
}

// Replaces an earlier backup; only one is kept.
void TZulMatrix::BackupData() {
    FBackupValues = FRawValues;
}

void TZulMatrix::DiscardBackup() {
    FBackupValues.reset();
}

void TZulMatrix::RestoreBackup() {
    if (!FBackupValues)
        return;
    FRawValues = std::move(*FBackupValues);
    // Moving out of the optional leaves it engaged, so it is reset to make a second restore do
    // nothing.
    FBackupValues.reset();
}
