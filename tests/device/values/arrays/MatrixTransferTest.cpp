/*
 * Checks which module operations a matrix uses for its shape and settings, and what it does when a
 * transfer goes wrong partway. routeCases() builds a table of expected calls for both module
 * versions, and MatrixRoute runs each case through one read and four kinds of write, comparing the
 * transfer log after each step. The steps share one matrix and one module, so their order matters:
 * settings made for one step stay on for later ones. The MatrixLoop tests then show how a row loop
 * reacts to a status and to a failed row.
 */
#include <gtest/gtest.h>

#include <string>

#include "device/values/arrays/TZulMatrix.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/device/EventRecorder.h"
#include "tests/device/TransferExpectation.h"
#include "tests/support/NumberOnModule.h"

namespace {

using protozul::Direction;
using protozul::Operation;
using Calls = std::vector<ExpectedCall>;
using Raw = std::vector<std::int32_t>;

// A matrix of one shape, and what reading it, writing it whole (as built, then element by
// element), writing its last element and writing its last row send to the module. Whole writes
// send 100 + i in row-major order, element by element 110 + i, the element 120 and the row
// 130 + c.
struct MatrixRouteCase {
    // Becomes part of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    int version = 1;
    int code = 0;
    int cols = 1;
    int rows = 1;
    bool byAddress = false;
    bool singleCommand = false;
    Calls read;
    Calls write;
    Calls writeByElement;
    Calls elementWrite;
    Calls rowWrite;
};

void PrintTo(const MatrixRouteCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds a run of consecutive values, for example counting(103, 3) gives 103, 104, 105.
Raw counting(int from, int count) {
    Raw values;
    for (int i = 0; i < count; ++i)
        values.push_back(from + i);
    return values;
}

// Expands a rule into one expected call per index, in the order the module should see them.
Calls eachOf(int count, const std::function<ExpectedCall(int)>& call) {
    Calls calls;
    for (int i = 0; i < count; ++i)
        calls.push_back(call(i));
    return calls;
}

std::vector<MatrixRouteCase> routeCases() {
    std::vector<MatrixRouteCase> cases;
    // The expected calls are the same for both versions. Paging is not part of the table; the test
    // passes it to ExpectCalls on its own.
    for (const int version : {1, 2}) {
        const std::string suffix = version == 2 ? "Paged" : "Unpaged";

        // One element; its read goes without the multi-element bit.
        cases.push_back({.name = "single" + suffix,
                         .version = version,
                         .code = test_module::kByte,
                         .read = {{Operation::ReadSingle, 0x1040, {}, {0xA7}}},
                         .write = {{Operation::WriteSingle, 0x1140, {}, {100}}},
                         .writeByElement = {{Operation::WriteSingle, 0x1140, {}, {110}}},
                         .elementWrite = {{Operation::WriteSingle, 0x1140, {}, {120}}},
                         .rowWrite = {{Operation::WriteSingle, 0x1140, {}, {130}}}});

        // One row of 4: the count is the column count.
        const auto byColumn = [](int from) {
            // `from` is captured by value because the returned function is used after byColumn has
            // ended. With from = 110, index 3 gives a write of 113 to element 3.
            return [from](int c) {
                return ExpectedCall{Operation::WriteElement, 0x4150, {c}, {from + c}};
            };
        };
        // Single element access splits the whole write into four element writes, but the row write
        // stays one block.
        cases.push_back({.name = "row" + suffix,
                         .version = version,
                         .code = test_module::kVector,
                         .cols = 4,
                         .read = {{Operation::ReadSingle, 0x4150, {}, {10, 11, 12, 13}}},
                         .write = {{Operation::WriteBlock, 0x4150, {}, counting(100, 4)}},
                         .writeByElement = eachOf(4, byColumn(110)),
                         .elementWrite = {{Operation::WriteElement, 0x4150, {3}, {120}}},
                         .rowWrite = {{Operation::WriteBlock, 0x4150, {}, counting(130, 4)}}});

        // One column of 4: the count is the row count; rows are numbered like elements.
        MatrixRouteCase column{.name = "columnBySingleCommand" + suffix,
                               .version = version,
                               .code = test_module::kVector,
                               .rows = 4,
                               .singleCommand = true,
                               .read = {{Operation::ReadSingle, 0x4150, {}, {10, 11, 12, 13}}},
                               .write = {{Operation::WriteBlock, 0x4150, {}, counting(100, 4)}},
                               .writeByElement = eachOf(4, byColumn(110)),
                               .elementWrite = {{Operation::WriteElement, 0x4150, {3}, {120}}},
                               .rowWrite = {{Operation::WriteElement, 0x4150, {3}, {130}}}};
        // The vector takes a copy, so `column` can be altered below for the second case. The write
        // expectations carry over unchanged, which states that the single-command setting affects
        // reading alone.
        cases.push_back(column);
        column.name = "columnRowByRow" + suffix;
        column.singleCommand = false;
        // Each row holds one element, so these reads use 0x4050, without the 0x100 that the single
        // command has in 0x4150.
        column.read = eachOf(4, [](int r) {
            return ExpectedCall{Operation::ReadElement, 0x4050, {r}, {10 + r}};
        });
        cases.push_back(column);

        // 2 rows of 3: rows are read and written one by one.
        cases.push_back({.name = "full" + suffix,
                         .version = version,
                         .code = test_module::kMatrix,
                         .cols = 3,
                         .rows = 2,
                         .read = {{Operation::ReadElement, 0x3151, {0}, {20, 21, 22}},
                                  {Operation::ReadElement, 0x3151, {1}, {23, 24, 25}}},
                         .write = {{Operation::WriteRow, 0x3151, {0}, counting(100, 3)},
                                   {Operation::WriteRow, 0x3151, {1}, counting(103, 3)}},
                         .writeByElement = eachOf(6,
                                                  [](int i) {
                                                      // Turns a row-major index into row and column: i = 5
                                                      // gives row 1, column 2 and the value 115.
                                                      return ExpectedCall{
                                                          Operation::WriteMatrixElement,
                                                          0x3151,
                                                          {i / 3, i % 3},
                                                          {110 + i}};
                                                  }),
                         .elementWrite = {{Operation::WriteMatrixElement, 0x3151, {1, 2}, {120}}},
                         .rowWrite = {{Operation::WriteRow, 0x3151, {1}, counting(130, 3)}}});

        // 2 rows of 3 bytes from address 8, row-major, never paged.
        const auto at = [](Operation operation, int from) {
            // Both captures are copies, since the inner function outlives this call. The address
            // is 8 + i, so the last of the six elements, i = 5, is at address 13.
            return [operation, from](int i) {
                return ExpectedCall{operation, 0x3160, {8 + i}, {from + i}};
            };
        };
        // The reads expect each value to equal its address, 8 to 13. The last row starts at 8 + 1
        // * 3 = 11, and its write takes three single transfers because this route has no row
        // operation.
        cases.push_back({.name = "byAddress" + suffix,
                         .version = version,
                         .code = test_module::kImageCode,
                         .cols = 3,
                         .rows = 2,
                         .byAddress = true,
                         .read = eachOf(6, at(Operation::ReadByAddress, 8)),
                         .write = eachOf(6, at(Operation::WriteByAddress, 100)),
                         .writeByElement = eachOf(6, at(Operation::WriteByAddress, 110)),
                         .elementWrite = {{Operation::WriteByAddress, 0x3160, {13}, {120}}},
                         .rowWrite = {{Operation::WriteByAddress, 0x3160, {11}, {130}},
                                      {Operation::WriteByAddress, 0x3160, {12}, {131}},
                                      {Operation::WriteByAddress, 0x3160, {13}, {132}}}});
    }
    return cases;
}

class MatrixRoute : public NumberOnModule, public testing::WithParamInterface<MatrixRouteCase> {
protected:
    // The module version has to be known when the base fixture is built, so it is taken from the
    // parameter here and not in the test body.
    MatrixRoute() : NumberOnModule(GetParam().version) {}

    // Iterators do not convert to double, so the braces pick the range constructor and each raw
    // value is converted one to one, without scaling.
    static std::vector<double> asUser(const Raw& raw) { return {raw.begin(), raw.end()}; }
};

TEST_P(MatrixRoute, ReachesTheModuleThroughTheOperationsOfItsShape) {
    const MatrixRouteCase& c = GetParam();
    const bool paged = c.version == 2;
    // The shape and the access settings are all in place before ready(). The address is set for
    // every case, but only the by-address cases have it in their expected calls.
    TZulMatrix m(nullptr, c.code);
    m.SetConnection(&connection);
    m.SetColCount(c.cols);
    m.SetRowCount(c.rows);
    m.SetByAddress(c.byAddress);
    m.SetAddress(8);
    m.SetLoadVerticalVectorWithSingleCommand(c.singleCommand);
    ready(m);
    const int size = c.cols * c.rows;
    std::vector<double> values(static_cast<std::size_t>(size));

    // The matrix is new and has nothing cached, so this first GetData has to go to the module.
    EXPECT_TRUE(m.GetData(values));
    ExpectCalls(transfers(), c.read, paged, 0);
    // The values of the expected read calls, joined in call order, are the whole matrix in
    // row-major order, whether they came in one transfer or several.
    Raw read;
    for (const ExpectedCall& call : c.read)
        read.insert(read.end(), call.values.begin(), call.values.end());
    EXPECT_EQ(values, asUser(read));

    // Clearing the log before each step leaves just that step's transfers to compare.
    library.log().clear();
    EXPECT_TRUE(m.SetData(asUser(counting(100, size))));
    ExpectCalls(transfers(), c.write, paged, 0);

    library.log().clear();
    // Stays on for the element and row writes that follow.
    m.SetSingleElementAccess(true);
    EXPECT_TRUE(m.SetData(asUser(counting(110, size))));
    ExpectCalls(transfers(), c.writeByElement, paged, 0);

    library.log().clear();
    // The last element has the largest index, so a mix-up of rows and columns shows: in the 2 by 3
    // matrix it is row 1, column 2.
    EXPECT_TRUE(m.SetData(120, c.rows - 1, c.cols - 1));
    ExpectCalls(transfers(), c.elementWrite, paged, 0);

    // A row write ignores SingleElementAccess.
    library.log().clear();
    EXPECT_TRUE(m.SetData(asUser(counting(130, c.cols)), c.rows - 1));
    ExpectCalls(transfers(), c.rowWrite, paged, 0);

    // Drops the cached values, so the check below sees what the module stored. For three columns
    // the last element of the row is 130 + 3 - 1 = 132.
    m.ForceReload();
    EXPECT_EQ(m.GetDouble(c.rows - 1, c.cols - 1), 130 + c.cols - 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MatrixRoute, testing::ValuesIn(routeCases()),
                         [](const auto& info) { return info.param.name; });

using MatrixLoop = NumberOnModule;

TEST_F(MatrixLoop, AStatusEndsARowByRowRead) {
    TZulMatrix m(nullptr, test_module::kVector);
    m.SetConnection(&connection);
    m.SetRowCount(4);
    ready(m);
    // The transfer itself is marked as successful and only carries a status. Reload therefore
    // answers true, although one of the four rows was requested and the loop then ended.
    module().faults().failCode(test_module::kVector, Direction::Read, 2,
                               {true, protocol::kStatusNoAnswer});
    EXPECT_TRUE(m.Reload());
    EXPECT_EQ(transfers().size(), 1u);
}

TEST_F(MatrixLoop, AFailedRowDoesNotStopAWholeWrite) {
    TZulMatrix m(nullptr, test_module::kMatrix);
    m.SetConnection(&connection);
    m.SetColCount(3);
    m.SetRowCount(2);
    ready(m);
    // Fills the cache with 20 to 25, so the checks at the end can tell old values from new ones.
    m.GetDouble(0, 0);
    library.log().clear();
    module().faults().failCode(test_module::kMatrix, Direction::Write, 1);

    EXPECT_FALSE(m.SetData(std::vector<double>{1, 2, 3, 4, 5, 6}));
    // Both rows were sent although the first one failed, and a single failed row is enough to make
    // the result false.
    EXPECT_EQ(transfers().size(), 2u);
    // Cell 5 is row 1, column 2. The second row reached the module, so the cell holds 6, while
    // cell 0 from the failed row still holds 20.
    EXPECT_EQ(module().cell(test_module::kMatrix, 5), 6);
    EXPECT_EQ(module().cell(test_module::kMatrix, 0), 20);
    // A partly failed write leaves the cache as it was: it still has 25 where the module now has
    // 6, until the next reload.
    EXPECT_EQ(m.RawValues()[5], 25);
}

}  // namespace
