/*
 * Checks how vectors and matrices settle their kind, indexes, element counts and defaults, and
 * what a change of shape does to the cached values. Values without a connection suffice for most
 * of this, since their writes end in the cache. The tests on the simulated module add what needs
 * one: whether the cache still counts as valid, and that arguments out of range or of the wrong
 * size cause no transfer. An EventRecorder attached as a client collects the messages that count
 * changes send out.
 */
#include <gtest/gtest.h>

#include <string>

#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"
#include "tests/device/EventRecorder.h"
#include "tests/support/NumberOnModule.h"

namespace {

using Log = std::vector<std::string>;
using Raw = std::vector<std::int32_t>;

// A span cannot be compared with ==, so its elements are copied into a vector first.
Raw raw(std::span<const std::int32_t> values) {
    return {values.begin(), values.end()};
}

// The two last constructor arguments are row and column, and the one that is not -1 decides the
// kind: row 2 makes a row vector, column 3 a column vector.
TEST(VectorShape, KindAndFlagsOfAVector) {
    TZulVector v(nullptr, 0x40, 2, -1);
    EXPECT_EQ(v.DataKind(), TZulSerialData::dkVector);
    EXPECT_EQ(v.Type(), vtMatrixRow);
    EXPECT_EQ(v.RowIndex(), 2);
    TZulVector column(nullptr, 0x40, -1, 3);
    EXPECT_EQ(column.Type(), vtMatrixCol);
    TZulMatrix m;
    EXPECT_EQ(m.DataKind(), TZulSerialData::dkMatrix);
    EXPECT_EQ(m.Type(), mtSingle);
}

// The index setters act only on a vector already of their kind, so Type comes first.
TEST(VectorShape, IndexSettersFollowTheType) {
    struct Step {
        std::function<void(TZulVector&)> apply;
        TVectorType type;
        int row;
        int col;
    };
    // One vector goes through all the steps, so each expectation builds on the state left by the
    // step before and the order of the table matters.
    TZulVector v;
    // Entering a matrix kind sets its index to 0 and the other to -1. A negative index is ignored,
    // so row 3 survives -4, and setting the kind it already has keeps column 2. Going back to
    // vtSingle drops both indexes to -1.
    const Step steps[] = {
        {[](TZulVector& x) { x.SetRowIndex(5); }, vtSingle, -1, -1},
        {[](TZulVector& x) { x.SetType(vtMatrixRow); }, vtMatrixRow, 0, -1},
        {[](TZulVector& x) { x.SetRowIndex(3); }, vtMatrixRow, 3, -1},
        {[](TZulVector& x) { x.SetColIndex(2); }, vtMatrixRow, 3, -1},
        {[](TZulVector& x) { x.SetRowIndex(-4); }, vtMatrixRow, 3, -1},
        {[](TZulVector& x) { x.SetType(vtMatrixCol); }, vtMatrixCol, -1, 0},
        {[](TZulVector& x) { x.SetColIndex(2); }, vtMatrixCol, -1, 2},
        {[](TZulVector& x) { x.SetRowIndex(1); }, vtMatrixCol, -1, 2},
        {[](TZulVector& x) { x.SetType(vtMatrixCol); }, vtMatrixCol, -1, 2},
        {[](TZulVector& x) { x.SetType(vtSingle); }, vtSingle, -1, -1},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].apply(v);
        EXPECT_EQ(v.Type(), steps[i].type) << "step " << i;
        EXPECT_EQ(v.RowIndex(), steps[i].row) << "step " << i;
        EXPECT_EQ(v.ColIndex(), steps[i].col) << "step " << i;
    }
}

TEST(VectorShape, DimensionTakesTheLowEightBitsAndNeverReachesZero) {
    struct Case {
        int n;
        int dimension;
    };
    // 300 is 256 + 44, so 44 remains. 256 and 512 leave nothing in the low eight bits and are
    // refused. -1 is refused as well, although its low eight bits would be 255.
    for (const Case c : {Case{300, 44}, Case{0, 3}, Case{-1, 3}, Case{256, 3}, Case{512, 3},
                         Case{255, 255}, Case{3, 3}}) {
        TZulVector v;
        // A known count of 3 is set first, so a refused count can be told from one that was taken.
        v.SetArrayDimension(3);
        v.SetArrayDimension(c.n);
        EXPECT_EQ(v.ArrayDimension(), c.dimension) << c.n;
        EXPECT_EQ(v.RawValues().size(), std::size_t(c.dimension)) << c.n;
    }
}

TEST(VectorShape, DimensionChangesClearValuesButKeepTheCacheState) {
    TZulVector v(nullptr, 0x40);
    v.SetArrayDimension(3);
    const double defaults[] = {1, 2, 3};
    v.SetDefaultValue(3, defaults);
    v.loaded();
    // The write succeeds without a connection, but Valid() stays false because the values did not
    // come from a module.
    EXPECT_TRUE(v.SetData(std::vector<double>{4, 5, 6}));
    EXPECT_EQ(raw(v.RawValues()), (Raw{4, 5, 6}));
    EXPECT_FALSE(v.Valid());

    // Without a connection a write is only cached; the same count changes nothing.
    v.SetArrayDimension(3);
    EXPECT_EQ(raw(v.RawValues()), (Raw{4, 5, 6}));
    // A count that really changes sets all elements to 0 and clears the defaults too, so defaults
    // have to be given after the dimension.
    v.SetArrayDimension(4);
    EXPECT_EQ(raw(v.RawValues()), (Raw{0, 0, 0, 0}));
    EXPECT_EQ(v.GetDefValue(0), 0.0);
    EXPECT_FALSE(v.Valid());
}

TEST(VectorShape, DefaultsTakeAtMostTheDimension) {
    TZulVector v;
    v.SetArrayDimension(3);
    const double list[] = {500, 1000, 1500, 2000};
    // Four values are offered to three elements: 2000 is dropped, and asking for default 3 gives
    // 0.
    v.SetDefaultValue(4, list);
    EXPECT_EQ(v.GetDefValue(2), 1500);
    EXPECT_EQ(v.GetDefValue(3), 0.0);
    // The shorter list starts at 1000 and replaces only default 0; the defaults behind it keep
    // their values.
    v.SetDefaultValue(1, std::span(list).subspan(1));
    EXPECT_EQ(v.GetDefValue(0), 1000);
    EXPECT_EQ(v.GetDefValue(1), 1000);
    // Indexes just below and just above the range are ignored, as the list taken over by loaded()
    // shows.
    v.SetDefValue(-1, 7);
    v.SetDefValue(3, 7);
    v.loaded();
    EXPECT_EQ(raw(v.RawValues()), (Raw{1000, 1000, 1500}));

    // A later width change clears them.
    v.SetDataLength(2);
    // Width must therefore be set before the defaults, or they are lost.
    EXPECT_EQ(v.GetDefValue(0), 0.0);
}

// Bit 8 and the count: the element count for a vector, the row length for a matrix, except a
// column, whose count is its rows.
TEST(MultiElementShape, CommandWordCarriesTheElementCount) {
    TZulVector v(nullptr, 0x40);
    v.SetArrayDimension(3);
    // The count sits above the low twelve bits: 0x40 + 0x100 + 3 * 0x1000 = 0x3140.
    v.BuildCommandWord(false);
    EXPECT_EQ(v.CommandWord(), 0x3140u);

    struct Case {
        int cols;
        int rows;
        std::uint32_t cmd;
    };
    // An 8 x 6 matrix carries 8, its row length, and not 48. One column of 255 rows carries 255,
    // which gives 0xFF000 + 0x140 = 0xFF140.
    for (const Case c : {Case{1, 1, 0x1140}, Case{4, 1, 0x4140}, Case{1, 4, 0x4140},
                         Case{8, 6, 0x8140}, Case{1, 255, 0xFF140}}) {
        TZulMatrix m(nullptr, 0x40);
        m.SetColCount(c.cols);
        m.SetRowCount(c.rows);
        m.BuildCommandWord(false);
        EXPECT_EQ(m.CommandWord(), c.cmd) << c.cols << " x " << c.rows;
    }
}

// cols and rows are the counts before the kind is set, newCols and newRows those expected
// afterwards.
struct MatrixTypeCase {
    const char* name;
    int cols;
    int rows;
    TMatrixType type;
    int newCols;
    int newRows;
};

void PrintTo(const MatrixTypeCase& c, std::ostream* os) {
    *os << c.name;
}

class MatrixType : public testing::TestWithParam<MatrixTypeCase> {};

// Setting the kind always clears the values and announces the counts exactly once.
TEST_P(MatrixType, AdjustsTheCountsAndAnnouncesThemOnce) {
    const MatrixTypeCase& c = GetParam();
    TZulMatrix m(nullptr, 0x40);
    m.setObjectName(QStringLiteral("m"));
    m.SetColCount(c.cols);
    m.SetRowCount(c.rows);
    m.loaded();
    // Filled with 3 so that the zeros expected after SetType can only come from clearing.
    std::vector<double> values(m.RawValues().size(), 3.0);
    ASSERT_TRUE(m.SetData(values));
    EventRecorder recorder;
    recorder.name(m);
    // The client is added after the count setters have run, so the log holds only the announcement
    // made by SetType.
    m.AddClient(&recorder);

    m.SetType(c.type);
    EXPECT_EQ(m.ColCount(), c.newCols);
    EXPECT_EQ(m.RowCount(), c.newRows);
    EXPECT_EQ(m.Type(), c.type);
    EXPECT_EQ(recorder.log, Log{"WM_CHANGEDATADIM " + std::to_string(c.newCols) + " " +
                                std::to_string(c.newRows)});
    EXPECT_EQ(raw(m.RawValues()), Raw(std::size_t(c.newCols * c.newRows), 0));
}

// For mtMatrix a count of 1 grows to 5 columns or 4 rows, so 1 x 6 becomes 5 x 6, while 7 x 3
// stays. For mtVector a single row or column of several elements stays, but 3 x 3 and 1 x 1 become
// 5 x 1. mtSingle ends at 1 x 1.
INSTANTIATE_TEST_SUITE_P(Kinds, MatrixType,
                         testing::Values(MatrixTypeCase{"matrixFromSingle", 1, 1, mtMatrix, 5, 4},
                                         MatrixTypeCase{"matrixKeepsLargerCounts", 7, 3, mtMatrix,
                                                        7, 3},
                                         MatrixTypeCase{"matrixFromColumn", 1, 6, mtMatrix, 5, 6},
                                         MatrixTypeCase{"vectorFromFull", 3, 3, mtVector, 5, 1},
                                         MatrixTypeCase{"vectorFromSingle", 1, 1, mtVector, 5, 1},
                                         MatrixTypeCase{"vectorKeepsARow", 7, 1, mtVector, 7, 1},
                                         MatrixTypeCase{"vectorKeepsAColumn", 1, 4, mtVector, 1, 4},
                                         MatrixTypeCase{"singleFromFull", 8, 8, mtSingle, 1, 1},
                                         MatrixTypeCase{"singleFromSingle", 1, 1, mtSingle, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MatrixShape, CountSettersAnnounceOnlyRealChanges) {
    TZulMatrix m(nullptr, 0x40);
    m.setObjectName(QStringLiteral("m"));
    m.SetColCount(2);
    m.loaded();
    ASSERT_TRUE(m.SetData(std::vector<double>{1, 2}));
    EventRecorder recorder;
    m.AddClient(&recorder);

    // 2 is the present count, and the others are negative or have no low eight bits left. None may
    // send a message or clear the values 1 and 2.
    for (const int n : {2, 0, -3, 256, 512})
        m.SetColCount(n);
    m.SetRowCount(1);
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_EQ(raw(m.RawValues()), (Raw{1, 2}));

    // 300 is cut to 44, and the message carries the count actually taken. With two rows that makes
    // 44 * 2 = 88 elements.
    m.SetColCount(300);
    m.SetRowCount(2);
    EXPECT_EQ(recorder.log, (Log{"WM_CHANGEDATADIM 44 1", "WM_CHANGEDATADIM 44 2"}));
    EXPECT_EQ(m.RawValues().size(), 88u);
}

TEST_F(NumberOnModule, DimensionChangesKeepAValidCache) {
    TZulMatrix m(nullptr, test_module::kMatrix);
    m.SetConnection(&connection);
    m.SetColCount(3);
    m.SetRowCount(2);
    ready(m);
    // Element (1, 2) is cell 1 * 3 + 2 = 5, which holds 25. This read is also what makes the cache
    // valid.
    ASSERT_EQ(m.GetDouble(1, 2), 25);
    m.SetType(mtMatrix);
    EXPECT_TRUE(m.Valid());
    // The cleared cache still counts as valid, so the answer is its 0 and not the module's 25.
    EXPECT_EQ(m.GetDouble(1, 2), 0);
    // A new mask, unlike a new kind, does make the cache invalid.
    m.SetDataMask(0x0F);
    EXPECT_FALSE(m.Valid());
}

TEST(MatrixShape, DefaultsKeepWhatLiesInsideTheCounts) {
    TZulMatrix m;
    m.SetColCount(2);
    m.SetRowCount(2);
    // Two rows of three: the third column falls outside.
    const double list[] = {1, 2, 3, 4, 5, 6};
    // The arguments are rows, then columns, and the list runs row by row. Element (1, 0) is
    // therefore the fourth number, 4, while 3 and 6 belong to the column that is dropped.
    m.SetDefaultValue(2, 3, list);
    EXPECT_EQ(m.GetDefValue(0, 1), 2);
    EXPECT_EQ(m.GetDefValue(1, 0), 4);
    EXPECT_EQ(m.GetDefValue(1, 1), 5);
    // One row of two, as a form stores "(1 2 600.0 6000.0)".
    const double row[] = {600, 6000};
    // Only the part covered by the smaller list is replaced: row 0 becomes 600 and 6000, and row 1
    // keeps 4 and 5.
    m.SetDefaultValue(1, 2, row);
    m.loaded();
    EXPECT_EQ(raw(m.RawValues()), (Raw{600, 6000, 4, 5}));
    EXPECT_EQ(m.GetDefValue(2, 0), 0.0);
}

// Out of range: vector getters give 0, matrix GetData forms leave their outputs alone; wrong
// span sizes are refused; none of them reaches the module.
TEST_F(NumberOnModule, OutOfRangeAndMissizedArgumentsNeverReachTheModule) {
    TZulVector v(nullptr, test_module::kVector);
    v.SetConnection(&connection);
    v.SetArrayDimension(4);
    ready(v);
    // Starts at 7 so that an output set to 0 can be told from one left alone.
    double value = 7;
    EXPECT_FALSE(v.GetData(value, 4));
    EXPECT_EQ(value, 0.0);
    EXPECT_FALSE(v.GetData(value, -1));
    EXPECT_EQ(v.GetDouble(4), 0.0);
    EXPECT_EQ(v.GetInt(-1), 0);
    EXPECT_FALSE(v.SetData(1, 4));
    std::vector<double> three(3);
    // Spans must match the element count exactly: three values are too few for this vector, and
    // five are too many.
    EXPECT_FALSE(v.GetData(three));
    EXPECT_FALSE(v.SetData(three));
    EXPECT_FALSE(v.SetEcuData(Raw{1, 2, 3}));
    EXPECT_FALSE(v.SetDataInEcu(Raw{1, 2, 3, 4, 5}));

    TZulMatrix m(nullptr, test_module::kMatrix);
    m.SetConnection(&connection);
    m.SetColCount(3);
    m.SetRowCount(2);
    ready(m);
    value = 7;
    EXPECT_FALSE(m.GetData(value, 2, 0));
    EXPECT_FALSE(m.GetData(value, 0, 3));
    EXPECT_EQ(value, 7);
    std::vector<double> row{7, 7, 7};
    EXPECT_FALSE(m.GetData(row, 2));
    EXPECT_EQ(row, (std::vector<double>{7, 7, 7}));
    // A row span has to be as long as the column count, here 3, even when the row number itself is
    // good.
    std::vector<double> two(2);
    EXPECT_FALSE(m.GetData(two, 0));
    EXPECT_FALSE(m.SetData(two, 0));
    EXPECT_FALSE(m.SetData(1, -1, 0));
    EXPECT_FALSE(m.SetData(std::vector<double>{1, 2, 3}));
    EXPECT_EQ(m.GetDouble(0, 3), 0.0);
    EXPECT_EQ(m.GetInt(2, 0), 0);
    EXPECT_TRUE(transfers().empty());
}

TEST_F(NumberOnModule, GetIntRoundsHalvesAwayFromZero) {
    TZulVector v(nullptr, test_module::kVector);
    v.SetConnection(&connection);
    v.SetArrayDimension(4);
    v.SetSigned(true);
    v.SetTransformation(ttFormula);
    v.setCoeffs(1, 0, 0, 10);
    // The matrix uses the same parameter as the vector, so both get the same raw values and
    // neither write can upset the other's expected results.
    TZulMatrix m(nullptr, test_module::kVector);
    m.SetConnection(&connection);
    m.SetColCount(4);
    m.SetSigned(true);
    m.SetTransformation(ttFormula);
    m.setCoeffs(1, 0, 0, 10);
    ready(v);
    ready(m);
    ASSERT_TRUE(v.SetEcuData(Raw{25, -25, 24, -24}));
    ASSERT_TRUE(m.SetEcuData(Raw{25, -25, 24, -24}));
    // A tenth of the raw values gives 2.5, -2.5, 2.4 and -2.4. The halves move away from zero to 3
    // and -3, and the others go to the nearest integer.
    const int expected[] = {3, -3, 2, -2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v.GetInt(i), expected[i]) << i;
        EXPECT_EQ(m.GetInt(0, i), expected[i]) << i;
    }
}

}  // namespace
