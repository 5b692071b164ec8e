/*
 * Keeps a vector's shape, defaults and backup in memory, without any transfer to the module. The
 * two indices decide the kind that Type reports, and SetType leaves at most one of them set. A new
 * dimension reallocates the cache and the defaults and drops the backup.
 */
#include "device/values/arrays/TZulVector.h"

#include <algorithm>

TZulVector::TZulVector(QObject* owner) : TZulVector(owner, 0) {}

TZulVector::TZulVector(QObject* owner, int serialCode, int rowIndex, int colIndex)
    : TZulSerialData(owner, serialCode) {
    FDataKind = dkVector;
    FIsVector = true;
    FMultiElement = true;
    // If both indices are given, the column decides the kind, because Type looks at it first.
    if (rowIndex >= 0)
        FRowIndex = rowIndex;
    if (colIndex >= 0)
        FColIndex = colIndex;
    AllocateMemory();
}

void TZulVector::AllocateMemory() {
    FRawValues.assign(std::size_t(FColCount), 0);
    FDefaultValues.assign(std::size_t(FColCount), 0.0);
    // A backup taken earlier could have another length, and restoring it would break the match
    // between the cache and FColCount.
    FBackupValues.reset();
}

void TZulVector::SetArrayDimension(int n) {
    // A count whose low eight bits are zero would leave the vector without elements.
    if (n <= 0 || n == FColCount || (n & 0xFF) == 0)
        return;
    // For example, 261 (0x105) gives 5 elements.
    FColCount = n & 0xFF;
    AllocateMemory();
}

TVectorType TZulVector::Type() const {
    if (FColIndex >= 0)
        return vtMatrixCol;
    return FRowIndex >= 0 ? vtMatrixRow : vtSingle;
}

void TZulVector::SetType(TVectorType value) {
    switch (value) {
        case vtSingle:
            FRowIndex = -1;
            FColIndex = -1;
            break;
        case vtMatrixRow:
            FColIndex = -1;
            // Keeps an index already set and turns -1 into 0, since a negative index would make
            // Type report vtSingle.
            FRowIndex = std::max(FRowIndex, 0);
            break;
        case vtMatrixCol:
            FRowIndex = -1;
            FColIndex = std::max(FColIndex, 0);
            break;
    }
}

void TZulVector::SetRowIndex(int value) {
    if (value >= 0 && Type() == vtMatrixRow)
        FRowIndex = value;
}

void TZulVector::SetColIndex(int value) {
    if (value >= 0 && Type() == vtMatrixCol)
        FColIndex = value;
}

void TZulVector::SetDefaultValue(int count, std::span<const double> values) {
    // count is raised to 0 before the cast, as a negative one would become a huge size. A count of
    // 5 with three values and four elements takes 3.
    const std::size_t taken =
        std::min({std::size_t(std::max(count, 0)), values.size(), FDefaultValues.size()});
    std::copy_n(values.begin(), taken, FDefaultValues.begin());
}

double TZulVector::GetDefValue(int index) const {
    return inRange(index) ? FDefaultValues[std::size_t(index)] : 0.0;
}

void TZulVector::SetDefValue(int index, double value) {
    if (inRange(index))
        FDefaultValues[std::size_t(index)] = value;
}

void TZulVector::BackupData() {
    FBackupValues = FRawValues;
}

void TZulVector::DiscardBackup() {
    FBackupValues.reset();
}

void TZulVector::RestoreBackup() {
    if (!FBackupValues)
        return;
    FRawValues = std::move(*FBackupValues);
    // A moved-from optional still holds a value, so without the reset a second restore would put
    // an emptied vector into the cache.
    FBackupValues.reset();
}
