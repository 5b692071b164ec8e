/*
 * Builds a number and keeps its two indices consistent, since they alone decide its kind: a column
 * is held only together with a row.
 */
#include "device/values/TZulNumber.h"

#include <algorithm>

TZulNumber::TZulNumber(QObject* owner) : TZulNumber(owner, 0) {}

TZulNumber::TZulNumber(QObject* owner, int serialCode, int rowIndex, int colIndex)
    : TZulSerialData(owner, serialCode) {
    FDataKind = dkNumber;
    if (rowIndex >= 0)
        FRowIndex = rowIndex;
    if (colIndex >= 0)
        FColIndex = colIndex;
    // A virtual call in a constructor runs this class's own version, not an override further down.
    AllocateMemory();
}

void TZulNumber::AllocateMemory() {
    FRaw = 0;
    FDefaultValue = 0;
}

TNumberType TZulNumber::GetNumberType() const {
    if (FRowIndex < 0)
        return ntSingle;
    return FColIndex < 0 ? ntVectorElement : ntMatrixElement;
}

void TZulNumber::SetNumberType(TNumberType value) {
    switch (value) {
        case ntSingle:
            FRowIndex = -1;
            FColIndex = -1;
            break;
        case ntVectorElement:
            FColIndex = -1;
            // An index already set is kept; only a negative one becomes 0, the first element.
            FRowIndex = std::max(FRowIndex, 0);
            break;
        case ntMatrixElement:
            FRowIndex = std::max(FRowIndex, 0);
            FColIndex = std::max(FColIndex, 0);
            break;
    }
}

void TZulNumber::SetIndexRow(int value) {
    if (value < 0) {
        FRowIndex = -1;
        FColIndex = -1;
    } else {
        FRowIndex = value;
    }
}

// Without a row the column is ignored, so set the row first.
void TZulNumber::SetIndexCol(int value) {
    if (value < 0)
        FColIndex = -1;
    else if (FRowIndex >= 0)
        FColIndex = value;
}
