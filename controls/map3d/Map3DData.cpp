/*
 * Passes the 3-D view's reads and writes on to Qt objects held through QPointer, which turns null
 * when its object is destroyed; from then on counts are 0 and reads and writes give false.
 */
#include "controls/map3d/Map3DData.h"

namespace controls {

int ZulMatrixAccess::ColCount() const {
    return matrix_ ? matrix_->ColCount() : 0;
}

int ZulMatrixAccess::RowCount() const {
    return matrix_ ? matrix_->RowCount() : 0;
}

bool ZulMatrixAccess::GetData(double& value, int row, int col) {
    return matrix_ && matrix_->GetData(value, row, col);
}

bool ZulMatrixAccess::SetData(double value, int row, int col) {
    return matrix_ && matrix_->SetData(value, row, col);
}

int ZulVectorAccess::ArrayDimension() const {
    return vector_ ? vector_->ArrayDimension() : 0;
}

bool ZulVectorAccess::GetData(double& value, int index) {
    if (!vector_) {
        value = 0;
        return false;
    }
    return vector_->GetData(value, index);
}

}  // namespace controls
