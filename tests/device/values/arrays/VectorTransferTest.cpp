/*
 * Checks which module operations a TZulVector uses for several kinds of array, and how its element
 * loops deal with failures. routeCases() builds a table of expected calls, configured() turns one
 * row of it into a vector on the simulated module, and the parameterised test compares the logged
 * transfers with that row after a read and three kinds of write. The log is cleared between these
 * phases so that a comparison sees the calls of one phase alone. Two further tests inject faults
 * into reads and writes that go element by element.
 */
#include <gtest/gtest.h>

#include <string>

#include "device/values/arrays/TZulVector.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/device/EventRecorder.h"
#include "tests/device/TransferExpectation.h"
#include "tests/support/NumberOnModule.h"

namespace {

using protozul::Direction;
using protozul::Operation;
using Calls = std::vector<ExpectedCall>;

// A vector of one kind, and what reading it, writing it whole (as a block or row, then element
// by element) and writing its element 1 send to the module. Whole writes send 100 + i, element
// by element 110 + i, and the element write 120.
struct VectorRouteCase {
    std::string name;
    int version = 1;
    int code = 0;
    TVectorType type = vtSingle;
    // The row or the column, depending on type; -1 stays in the cases that pick neither.
    int index = -1;
    bool byAddress = false;
    int address = 0;
    int length = 1;
    int dimension = 1;
    // Page expected in the calls. Only highCode under version 2 sets it to 1, because 336 = 1 ·
    // 256 + 0x50.
    std::uint8_t page = 0;
    // In a read the values of a call are the module's answer, and the test joins them to get the
    // array that GetData must return. In the writes below they are what the vector sends.
    Calls read;
    Calls write;
    Calls writeByElement;
    Calls elementWrite;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VectorRouteCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const VectorRouteCase& c, std::ostream* os) {
    *os << c.name;
}

// Gives consecutive values: counting(100, 4) is 100, 101, 102, 103. A count of 0 gives an empty
// vector.
std::vector<std::int32_t> counting(int from, int count) {
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(from + i);
    return values;
}

// Element by element through `operation`, with the indices of element i and values from `from`.
Calls eachElement(Operation operation, std::uint32_t cmd, int count,
                  const std::function<std::vector<std::int32_t>(int)>& indices, int from) {
    // With command 0x2151, count 2, the indices {i, 2} and from = 100, this gives one call at {0,
    // 2} with 100 and one at {1, 2} with 101.
    Calls calls;
    for (int i = 0; i < count; ++i)
        calls.push_back({operation, cmd, indices(i), {from + i}});
    return calls;
}

// Builds each kind twice, for version 1 (unpaged) and version 2 (paged). The designated
// initialisers must follow the order of the fields in VectorRouteCase, and a field left out keeps
// its default there.
std::vector<VectorRouteCase> routeCases() {
    std::vector<VectorRouteCase> cases;
    for (const int version : {1, 2}) {
        const std::string suffix = version == 2 ? "Paged" : "Unpaged";
        const auto element = [](int i) { return std::vector<std::int32_t>{i}; };

        // Code 0x50, multi-element bit, 4 elements.
        cases.push_back(
            {.name = "single" + suffix,
             .version = version,
             .code = test_module::kVector,
             .dimension = 4,
             .read = {{Operation::ReadSingle, 0x4150, {}, {10, 11, 12, 13}}},
             .write = {{Operation::WriteBlock, 0x4150, {}, counting(100, 4)}},
             .writeByElement = eachElement(Operation::WriteElement, 0x4150, 4, element, 110),
             .elementWrite = {{Operation::WriteElement, 0x4150, {1}, {120}}}});

        // Unpaged: code byte 336 - 255 = 0x51; paged: code byte 0x50 on page 1. Bit 28 in both.
        const std::uint32_t high = version == 2 ? 0x10003150 : 0x10003151;
        cases.push_back(
            {.name = "highCode" + suffix,
             .version = version,
             .code = test_module::kHighVector,
             .dimension = 3,
             .page = std::uint8_t(version == 2 ? 1 : 0),
             .read = {{Operation::ReadSingle, high, {}, {1, 2, 3}}},
             .write = {{Operation::WriteBlock, high, {}, counting(100, 3)}},
             .writeByElement = eachElement(Operation::WriteElement, high, 3, element, 110),
             .elementWrite = {{Operation::WriteElement, high, {1}, {120}}}});

        // Row 1 of the 2 × 3 grid; its read asks for one row, without the multi-element bit.
        const auto inRow = [](int i) { return std::vector<std::int32_t>{1, i}; };
        // The grid values fit 20 + 3 · row + column, so row 1 reads 23, 24, 25. Only the
        // by-element writes need a column index as well; the row operations carry the row alone.
        cases.push_back(
            {.name = "matrixRow" + suffix,
             .version = version,
             .code = test_module::kMatrix,
             .type = vtMatrixRow,
             .index = 1,
             .dimension = 3,
             .read = {{Operation::ReadElement, 0x3051, {1}, {23, 24, 25}}},
             .write = {{Operation::WriteRow, 0x3151, {1}, counting(100, 3)}},
             .writeByElement = eachElement(Operation::WriteMatrixElement, 0x3151, 3, inRow, 110),
             .elementWrite = {{Operation::WriteMatrixElement, 0x3151, {1, 1}, {120}}}});

        // Column 2 of the grid goes element by element whatever SingleElementAccess says.
        const auto inColumn = [](int i) { return std::vector<std::int32_t>{i, 2}; };
        // The leading hex digit of the command follows the dimension: 2 here for the two rows a
        // column crosses, 3 for the matrix row, 4 for the single vector. The value list of a whole
        // write still starts at 100, though it takes one call per element.
        cases.push_back(
            {.name = "matrixCol" + suffix,
             .version = version,
             .code = test_module::kMatrix,
             .type = vtMatrixCol,
             .index = 2,
             .dimension = 2,
             .read = {{Operation::ReadMatrixElement, 0x2151, {0, 2}, {22}},
                      {Operation::ReadMatrixElement, 0x2151, {1, 2}, {25}}},
             .write = eachElement(Operation::WriteMatrixElement, 0x2151, 2, inColumn, 100),
             .writeByElement = eachElement(Operation::WriteMatrixElement, 0x2151, 2, inColumn, 110),
             .elementWrite = {{Operation::WriteMatrixElement, 0x2151, {1, 2}, {120}}}});

        // Two-byte elements from address 10: 10, 12, 14, never paged.
        const auto address = [](int i) { return std::vector<std::int32_t>{10 + 2 * i}; };
        // Each element joins two bytes with the lower address in the low byte: address 10 holds
        // 0x0A and 11 holds 0x0B, which gives 0x0B0A. The step between elements is the data
        // length, so element 1 is written at 10 + 2 · 1 = 12.
        cases.push_back(
            {.name = "byAddress" + suffix,
             .version = version,
             .code = test_module::kImageCode,
             .byAddress = true,
             .address = 10,
             .length = 2,
             .dimension = 3,
             .read = {{Operation::ReadByAddress, 0x3360, {10}, {0x0B0A}},
                      {Operation::ReadByAddress, 0x3360, {12}, {0x0D0C}},
                      {Operation::ReadByAddress, 0x3360, {14}, {0x0F0E}}},
             .write = eachElement(Operation::WriteByAddress, 0x3360, 3, address, 100),
             .writeByElement = eachElement(Operation::WriteByAddress, 0x3360, 3, address, 110),
             .elementWrite = {{Operation::WriteByAddress, 0x3360, {12}, {120}}}});
    }
    return cases;
}

class VectorRoute : public NumberOnModule, public testing::WithParamInterface<VectorRouteCase> {
protected:
    // The version goes to the base fixture while it is constructed, so the module has it before
    // configured() attaches a vector.
    VectorRoute() : NumberOnModule(GetParam().version) {}

    // Applies the whole row before calling ready(). The caller owns the vector, and as a local of
    // the test body it is destroyed before the fixture is.
    std::unique_ptr<TZulVector> configured() {
        const VectorRouteCase& c = GetParam();
        auto v = std::make_unique<TZulVector>(nullptr, c.code);
        v->SetConnection(&connection);
        v->SetDataLength(c.length);
        v->SetArrayDimension(c.dimension);
        v->SetType(c.type);
        // Both setters get the same index, which lets one field serve row and column cases; type
        // decides which of the two counts.
        v->SetRowIndex(c.index);
        v->SetColIndex(c.index);
        v->SetByAddress(c.byAddress);
        v->SetAddress(c.address);
        ready(*v);
        return v;
    }

    std::vector<double> asUser(const std::vector<std::int32_t>& raw) {
        return {raw.begin(), raw.end()};
    }
};

// Runs four phases on one vector: read, whole write, whole write by element, write of element 1.
// Their order matters, because the single-element setting stays on once it is set and the last
// check relies on the value written just before.
TEST_P(VectorRoute, ReachesTheModuleThroughTheOperationsOfItsKind) {
    const VectorRouteCase& c = GetParam();
    const bool paged = c.version == 2;
    auto v = configured();
    std::vector<double> values(std::size_t(c.dimension));

    // The log is not cleared before this read, so configuring the vector must not cause a transfer
    // of its own.
    EXPECT_TRUE(v->GetData(values));
    ExpectCalls(transfers(), c.read, paged, c.page);
    // A column read arrives as two calls with {22} and {25}, which join to {22, 25}; a block read
    // is one call that already has all its values.
    std::vector<std::int32_t> read;
    for (const ExpectedCall& call : c.read)
        read.insert(read.end(), call.values.begin(), call.values.end());
    EXPECT_EQ(values, asUser(read));

    library.log().clear();
    EXPECT_TRUE(v->SetData(asUser(counting(100, c.dimension))));
    ExpectCalls(transfers(), c.write, paged, c.page);

    library.log().clear();
    v->SetSingleElementAccess(true);
    EXPECT_TRUE(v->SetData(asUser(counting(110, c.dimension))));
    ExpectCalls(transfers(), c.writeByElement, paged, c.page);

    library.log().clear();
    EXPECT_TRUE(v->SetData(120, 1));
    ExpectCalls(transfers(), c.elementWrite, paged, c.page);

    // Drops what the vector holds, so that 120 has to come back from the module and not from the
    // value just passed to SetData.
    v->ForceReload();
    EXPECT_EQ(v->GetDouble(1), 120);
}

// The name becomes part of the test name, as in Kinds/VectorRoute, and has to be unique and made
// of letters, digits and underscores. That is why each kind carries the version suffix.
INSTANTIATE_TEST_SUITE_P(Kinds, VectorRoute, testing::ValuesIn(routeCases()),
                         [](const auto& info) { return info.param.name; });

using VectorLoop = NumberOnModule;

// Reads six elements from addresses 20 to 25 and expects the loop to leave at 23, after four
// calls, with Reload() returning false.
TEST_F(VectorLoop, AStatusEndsAnElementByElementRead) {
    auto v = std::make_unique<TZulVector>(nullptr, test_module::kImageCode);
    v->setObjectName(QStringLiteral("v"));
    v->SetConnection(&connection);
    v->SetArrayDimension(6);
    v->SetByAddress(true);
    v->SetAddress(20);
    ready(*v);
    EventRecorder recorder(&connection);
    recorder.watch(*v);
    // Element 3 answers with a status; element 1 fails without one and does not end the read.
    module().faults().failAddress(21, Direction::Read, 1, {false, protocol::kStatusClean});
    module().faults().failAddress(23, Direction::Read, 1, {true, protocol::kStatusNoAnswer});

    EXPECT_FALSE(v->Reload());
    const auto calls = transfers();
    // Fatal on purpose of the next line: back() on an empty vector is undefined.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls.back().indices, std::vector<std::int32_t>{23});
    // Element 2 was read after element 1 had failed, while element 4 was not reached and keeps 0.
    EXPECT_EQ(v->RawValues()[2], 22);
    EXPECT_EQ(v->RawValues()[4], 0);
    // Two elements failed, yet the whole read raises one error event and one message.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"OnError v 1 read", "WM_COMERROR v 1"}));
}

// One write fails, and the remaining elements must still be sent. The call as a whole reports
// false.
TEST_F(VectorLoop, AFailedElementDoesNotStopAWholeWrite) {
    auto v = std::make_unique<TZulVector>(nullptr, test_module::kVector);
    v->SetConnection(&connection);
    v->SetArrayDimension(4);
    v->SetSingleElementAccess(true);
    ready(*v);
    // Loads 10 to 13 first, so the raw values have known contents to compare with after the failed
    // write.
    v->GetDouble(0);
    library.log().clear();
    module().faults().failCode(test_module::kVector, Direction::Write, 1);

    const std::vector<double> values{1, 2, 3, 4};
    EXPECT_FALSE(v->SetData(values));
    EXPECT_EQ(transfers().size(), 4u);
    // The last element did reach the module, which now holds 4.
    EXPECT_EQ(module().cell(test_module::kVector, 3), 4);
    EXPECT_FALSE(v->Valid());
    // The vector itself still has the 13 it read earlier: a write that failed in part does not put
    // the new values into its raw data, and it leaves the vector not valid.
    EXPECT_EQ(v->RawValues()[3], 13);
}

}  // namespace
