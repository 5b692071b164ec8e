// Configuration text read by vectors and matrices of any shape, offline: whatever the ini holds,
// the file and HCF readers stay within the value's elements and keep its shape.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/files/encrypted/DataBlock.h"
#include "device/files/ini/MemIniData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"

namespace {

// The readers look up only this section and key, so the input text reaches them just when it holds
// a line such as K=1 under [S].
const QString kSection = QStringLiteral("S");
const QString kKey = QStringLiteral("K");

// The shape of one value, taken from the first bytes of the input.
struct Shape {
    int first = 1;
    int second = 1;
    int kind = 0;
    bool wide = false;
    bool isSigned = false;
    bool storeUserValue = true;
    bool oldReadFileMode = false;
    int mask = 0xFF;
    int tokenIndex = 0;
};

Shape shapeOf(const std::uint8_t* header) {
    Shape shape;
    // Each dimension runs from 1 to 12, never 0: byte 11 gives 12 and byte 12 gives 1 again.
    shape.first = header[0] % 12 + 1;
    shape.second = header[1] % 12 + 1;
    // The kind is the remainder of the whole byte whose upper four bits are the flags. For 0x52
    // (82) the kind is 1, with wide and storeUserValue set and the other two flags clear.
    shape.kind = header[2] % 3;
    shape.wide = header[2] & 0x10;
    shape.isSigned = header[2] & 0x20;
    shape.storeUserValue = header[2] & 0x40;
    shape.oldReadFileMode = header[2] & 0x80;
    const int masks[] = {0xFF, 0x0F, 0xF0, 0x3C};
    shape.mask = masks[header[3] % 4];
    // The two low bits choose the mask and the upper six the token, from -8 to 55, so negative
    // positions and ones past the end are asked for too. Byte 35 gives mask 0x3C and token 0.
    shape.tokenIndex = header[3] / 4 - 8;
    return shape;
}

template <class Value>
void configure(Value& value, const Shape& shape) {
    value.SetFileSection(kSection);
    value.SetFileKeyName(kKey);
    value.SetDataLength(shape.wide ? 2 : 1);
    value.SetDataMask(shape.mask);
    value.SetSigned(shape.isSigned);
    value.SetStoreUserValue(shape.storeUserValue);
    value.SetOldReadFileMode(shape.oldReadFileMode);
    value.SetTransformation(shape.kind == 2 ? ttFormula : ttNone);
    value.setCoeffs(1, 0, 0, 10);
}

template <class Value>
void readAll(Value& value, TMemIniData& ini, const Shape& shape, std::size_t elements) {
    // The value has to be fully configured before this call. All the readers then share one ini,
    // so each sees what the one before left in it; their results are ignored, as refusing a text
    // is allowed and only the element count must hold.
    value.loaded();
    value.ReadFromFile(ini);
    int token = 0;
    value.GetElementFromHCFString(ini, shape.tokenIndex, token);
    value.ReadFromHCFFile(ini);
    if (value.RawValues().size() != elements)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeaderSize = 4;
    if (size < kHeaderSize)
        return 0;
    const Shape shape = shapeOf(data);
    const QByteArrayView text(reinterpret_cast<const char*>(data + kHeaderSize),
                              qsizetype(size - kHeaderSize));
    {
        // The vector gets a block and ini of its own, and the matrix below parses the text afresh,
        // so nothing the vector's readers change can reach it.
        DataBlock block = DataBlock::fromPlain(text);
        TMemIniData ini(block);
        TZulVector vector;
        vector.SetArrayDimension(shape.first);
        vector.SetType(TVectorType(shape.kind));
        vector.SetRowIndex(shape.second);
        vector.SetColIndex(shape.second);
        configure(vector, shape);
        readAll(vector, ini, shape, std::size_t(shape.first));
    }
    DataBlock block = DataBlock::fromPlain(text);
    TMemIniData ini(block);
    TZulMatrix matrix;
    matrix.SetColCount(shape.first);
    matrix.SetRowCount(shape.second);
    configure(matrix, shape);
    readAll(matrix, ini, shape, std::size_t(shape.first * shape.second));
    return 0;
}
