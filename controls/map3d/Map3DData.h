#pragma once

#include <QPointer>

#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"

namespace controls {

// The matrix as the 3-D view reads and writes it, 0-based. A read out of range leaves `value`
// untouched; a failed read in range gives the cached copy and false.
class Map3DMatrix {
public:
    virtual ~Map3DMatrix() = default;
    virtual int ColCount() const = 0;
    virtual int RowCount() const = 0;
    virtual bool GetData(double& value, int row, int col) = 0;
    virtual bool SetData(double value, int row, int col) = 0;
};

// A breakpoint vector as the 3-D view reads it; out of range gives 0.0 and false.
class Map3DVector {
public:
    virtual ~Map3DVector() = default;
    virtual int ArrayDimension() const = 0;
    virtual bool GetData(double& value, int index) = 0;
};

// The adapters outlive neither the view nor, harmlessly, their value: a destroyed one reads as
// an empty matrix or vector.
class ZulMatrixAccess : public Map3DMatrix {
public:
    explicit ZulMatrixAccess(TZulMatrix* matrix) : matrix_(matrix) {}
    int ColCount() const override;
    int RowCount() const override;
    bool GetData(double& value, int row, int col) override;
    bool SetData(double value, int row, int col) override;

private:
    QPointer<TZulMatrix> matrix_;
};

class ZulVectorAccess : public Map3DVector {
public:
    explicit ZulVectorAccess(TZulVector* vector) : vector_(vector) {}
    int ArrayDimension() const override;
    bool GetData(double& value, int index) override;

private:
    QPointer<TZulVector> vector_;
};

}  // namespace controls
