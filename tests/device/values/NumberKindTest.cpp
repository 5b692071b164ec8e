/*
 * Checks, on numbers without a connection, that the kind of a TZulNumber follows from its row and
 * column index, and that changing its width or mask resets its values. The parameterised test
 * constructs a number, applies an optional change and compares indices and kind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "device/values/TZulNumber.h"

namespace {

struct KindCase {
    const char* name;
    int row;
    int col;
    // May be null, in which case only the constructor is under test.
    std::function<void(TZulNumber&)> change;
    int expectedRow;
    int expectedCol;
    TNumberType expectedType;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberKind : public testing::TestWithParam<KindCase> {};

TEST_P(NumberKind, FollowsTheIndices) {
    const KindCase& c = GetParam();
    TZulNumber n(nullptr, 0x40, c.row, c.col);
    if (c.change)
        c.change(n);
    EXPECT_EQ(n.RowIndex(), c.expectedRow);
    EXPECT_EQ(n.ColIndex(), c.expectedCol);
    EXPECT_EQ(n.GetNumberType(), c.expectedType);
}

// A column needs a row: it is ignored without one and cleared together with it. SetNumberType
// drops surplus indices and fills missing ones with 0, so an element in row 3 becomes cell (3, 0),
// while cell (2, 5) becomes the element in row 2.
INSTANTIATE_TEST_SUITE_P(
    Setters, NumberKind,
    testing::Values(
        KindCase{"constructedSingle", -1, -1, nullptr, -1, -1, ntSingle},
        KindCase{"constructedElement", 3, -1, nullptr, 3, -1, ntVectorElement},
        KindCase{"constructedCell", 2, 5, nullptr, 2, 5, ntMatrixElement},
        KindCase{"negativeIndicesNotTaken", -4, -2, nullptr, -1, -1, ntSingle},
        KindCase{"columnWithoutRowIsIgnored", -1, -1, [](TZulNumber& n) { n.SetIndexCol(4); }, -1,
                 -1, ntSingle},
        KindCase{"columnOnElement", 3, -1, [](TZulNumber& n) { n.SetIndexCol(4); }, 3, 4,
                 ntMatrixElement},
        KindCase{"negativeColumn", 2, 5, [](TZulNumber& n) { n.SetIndexCol(-7); }, 2, -1,
                 ntVectorElement},
        KindCase{"negativeRowClearsBoth", 2, 5, [](TZulNumber& n) { n.SetIndexRow(-1); }, -1, -1,
                 ntSingle},
        KindCase{"typeSingle", 2, 5, [](TZulNumber& n) { n.SetNumberType(ntSingle); }, -1, -1,
                 ntSingle},
        KindCase{"typeElementFromSingle", -1, -1,
                 [](TZulNumber& n) { n.SetNumberType(ntVectorElement); }, 0, -1, ntVectorElement},
        KindCase{"typeElementFromCell", 2, 5,
                 [](TZulNumber& n) { n.SetNumberType(ntVectorElement); }, 2, -1, ntVectorElement},
        KindCase{"typeCellFromSingle", -1, -1,
                 [](TZulNumber& n) { n.SetNumberType(ntMatrixElement); }, 0, 0, ntMatrixElement},
        KindCase{"typeCellKeepsIndices", 3, -1,
                 [](TZulNumber& n) { n.SetNumberType(ntMatrixElement); }, 3, 0, ntMatrixElement}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberShape, AWidthOrMaskChangeClearsCacheAndDefault) {
    TZulNumber n(nullptr, 0x40);
    n.SetDefaultValue(7);
    int raw = 9;
    n.InitData(raw);
    n.SetDataLength(2);
    EXPECT_EQ(n.Raw(), 0);
    EXPECT_EQ(n.DefaultValue(), 0);
    EXPECT_FALSE(n.Valid());

    // Both values are set again because the width change has already cleared them; otherwise the
    // zeros below would hold without the mask change doing anything.
    n.SetDefaultValue(7);
    n.InitData(raw);
    n.SetDataMask(0xFF00);
    EXPECT_EQ(n.Raw(), 0);
    EXPECT_EQ(n.DefaultValue(), 0);
    EXPECT_EQ(n.DataKind(), TZulSerialData::dkNumber);
}

}  // namespace
