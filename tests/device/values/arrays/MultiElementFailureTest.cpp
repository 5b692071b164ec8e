/*
 * Checks what a vector and a matrix do when the connection, the library, the link or a transfer
 * fails under them. Each case first reads the value so that its cache is current, then fail()
 * causes the trouble, and one read or write follows. check() compares the result, the cache, the
 * valid and defined flags and the exact event log with the table. Two fixtures derive from the
 * shared one, since vector and matrix share the steps but have different tables, above all for
 * writes of a part.
 */
#include <gtest/gtest.h>

#include <string>

#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/device/EventRecorder.h"
#include "tests/support/NumberOnModule.h"

namespace {

using protozul::Direction;
using Log = std::vector<std::string>;
using Raw = std::vector<std::int32_t>;

// What goes wrong, applied to a value whose cache was just read from the module.
enum class Failure { NoConnection, NoLibrary, LinkClosed, FailedTransfer, NotDefined };
// Local to this test and separate from protozul::Operation, which is not imported here.
enum class Operation { Read, WholeWrite, ElementWrite, RowWrite };

// The name ends up in the test name, where only letters, digits and underscores are allowed.
const char* nameOf(Failure failure) {
    switch (failure) {
        case Failure::NoConnection:
            return "noConnection";
        case Failure::NoLibrary:
            return "noLibrary";
        case Failure::LinkClosed:
            return "linkClosed";
        case Failure::FailedTransfer:
            return "failedTransfer";
        case Failure::NotDefined:
            return "notDefined";
    }
    // Reached only by a value that is none of the enumerators, since every case above returns.
    return "?";
}

const char* nameOf(Operation operation) {
    switch (operation) {
        case Operation::Read:
            return "read";
        case Operation::WholeWrite:
            return "wholeWrite";
        case Operation::ElementWrite:
            return "elementWrite";
        case Operation::RowWrite:
            return "rowWrite";
    }
    return "?";
}

struct FailureCase {
    Failure failure;
    Operation operation;
    bool result;
    // The raw cache after the operation. For a refused write it equals the values read at the
    // start, for a kept one it holds the new values.
    Raw cache;
    // Valid and defined are separate: a read with the not-defined status is valid but not defined,
    // while a failed transfer is not valid but stays defined.
    bool valid;
    bool defined;
    Log log;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << nameOf(c.failure) << "/" << nameOf(c.operation);
}

// Joins both names into a unique test name, such as linkClosed_read, so a table may list each pair
// of failure and operation only once.
std::string caseName(const testing::TestParamInfo<FailureCase>& info) {
    return std::string(nameOf(info.param.failure)) + "_" + nameOf(info.param.operation);
}

class MultiElementFailure : public NumberOnModule, public testing::WithParamInterface<FailureCase> {
protected:
    // Makes the case's failure happen to `value` of `code`, whose cache is current.
    void fail(TZulSerialData& value, int code) {
        const FailureCase& c = GetParam();
        // A fault is set for one direction, so it has to match the operation under test or it
        // would not be hit.
        const Direction direction =
            c.operation == Operation::Read ? Direction::Read : Direction::Write;
        switch (c.failure) {
            case Failure::NoConnection:
                value.SetConnection(nullptr);
                break;
            case Failure::NoLibrary:
                // Without a library name the connection cannot load one, and says nothing.
                value.SetConnection(&withoutLibrary);
                break;
            case Failure::LinkClosed:
                // Nothing reopens the link here, and the tables still expect success, so the
                // value's next access has to get through by itself.
                connection.instance()->CloseLink();
                break;
            case Failure::FailedTransfer:
                // The transfer itself fails, and the expected logs show its status as 2. No count
                // is given, in contrast to the faults in the matrix transfer tests.
                module().faults().failCode(code, direction, std::nullopt,
                                           {false, protocol::kStatusRefused});
                break;
            case Failure::NotDefined:
                // The first member says whether the transfer succeeds. A read succeeds and brings
                // its data along with the status, so the cache stays valid. A write fails
                // outright, which is why the tables expect false and an error with 4.
                module().faults().failCode(
                    code, direction, std::nullopt,
                    {direction == Direction::Read, protocol::kStatusNotDefined});
                break;
        }
        library.log().clear();
    }

    void check(bool result, TZulSerialData& value, std::span<const std::int32_t> cache) {
        const FailureCase& c = GetParam();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Raw(cache.begin(), cache.end()), c.cache);
        EXPECT_EQ(value.Valid(), c.valid);
        EXPECT_EQ(value.Defined(), c.defined);
        EXPECT_EQ(recorder.log, c.log);
        // Holds for every case: the recorder must not have counted a message under the lock.
        EXPECT_EQ(recorder.messagesUnderLock, 0);
    }

    TZulConnection withoutLibrary;
    // Base members are built before these, so `connection` already exists when its address is
    // taken.
    EventRecorder recorder{&connection};
};

class VectorFailure : public MultiElementFailure {};
class MatrixFailure : public MultiElementFailure {};

TEST_P(VectorFailure, LeavesTheValueAndItsClientsAsSpecified) {
    TZulVector v(nullptr, test_module::kVector);
    v.setObjectName(QStringLiteral("v"));
    v.SetConnection(&connection);
    v.SetArrayDimension(4);
    ready(v);
    // Does the read that makes the cache current. If it fails, the test ends here, because the
    // later checks would mean nothing.
    ASSERT_EQ(v.GetDouble(0), 10);
    fail(v, test_module::kVector);
    // Watching starts after the failure is set up, so neither the first read nor the change of
    // connection appears in the log.
    recorder.watch(v);

    bool result = false;
    switch (GetParam().operation) {
        case Operation::Read:
            // The cache is current, so the read has to be forced to reach the module.
            result = v.ForceReload();
            break;
        case Operation::WholeWrite:
            result = v.SetData(std::vector<double>{5, 6, 7, 8});
            break;
        case Operation::ElementWrite:
        case Operation::RowWrite:
            // Sets element 1, which turns 10, 11, 12, 13 into 10, 9, 12, 13. A vector has no rows,
            // so both labels lead here, and the table below has no row cases.
            result = v.SetData(9, 1);
            break;
    }
    check(result, v, v.RawValues());
}

const Raw kVectorCells{10, 11, 12, 13};
const Raw kVectorWhole{5, 6, 7, 8};
const Raw kVectorElement{10, 9, 12, 13};
// Order counts in these logs: the get or set event comes before the change message.
const Log kRead{"OnGetData v", "WM_DATACHANGED v"};
const Log kWritten{"OnSetData v", "WM_DATACHANGED v"};

// For a vector an element write follows the same rules as a whole write. Without a connection or
// library the new values are kept but marked not valid; after a failed transfer the old values
// stay and are also marked not valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, VectorFailure,
    testing::Values(
        // A vector reports a missing connection as a failed read, silently.
        FailureCase{Failure::NoConnection, Operation::Read, false, kVectorCells, false, true, {}},
        FailureCase{Failure::NoLibrary, Operation::Read, false, kVectorCells, false, true,
                    Log{"OnError v -1 read"}},
        FailureCase{Failure::LinkClosed, Operation::Read, true, kVectorCells, true, true, kRead},
        FailureCase{Failure::FailedTransfer, Operation::Read, false, kVectorCells, false, true,
                    Log{"OnError v 2 read", "WM_COMERROR v 2"}},
        FailureCase{Failure::NotDefined, Operation::Read, true, kVectorCells, true, false,
                    Log{"OnGetData v", "WM_DATACHANGED v", "WM_COMERROR v 4"}},
        // Offline writes are kept, reported, and count as done.
        FailureCase{Failure::NoConnection, Operation::WholeWrite, true, kVectorWhole, false, true,
                    Log{"OnError v -1 write"}},
        FailureCase{Failure::NoLibrary, Operation::WholeWrite, true, kVectorWhole, false, true,
                    Log{"OnError v -1 write"}},
        FailureCase{Failure::LinkClosed, Operation::WholeWrite, true, kVectorWhole, true, true,
                    kWritten},
        FailureCase{Failure::FailedTransfer, Operation::WholeWrite, false, kVectorCells, false,
                    true, Log{"OnError v 2 write"}},
        // Writes do not look at the status.
        FailureCase{Failure::NotDefined, Operation::WholeWrite, false, kVectorCells, false, true,
                    Log{"OnError v 4 write"}},
        FailureCase{Failure::NoConnection, Operation::ElementWrite, true, kVectorElement, false,
                    true, Log{"OnError v -1 write"}},
        FailureCase{Failure::NoLibrary, Operation::ElementWrite, true, kVectorElement, false, true,
                    Log{"OnError v -1 write"}},
        FailureCase{Failure::LinkClosed, Operation::ElementWrite, true, kVectorElement, true, true,
                    kWritten},
        FailureCase{Failure::FailedTransfer, Operation::ElementWrite, false, kVectorCells, false,
                    true, Log{"OnError v 2 write"}},
        FailureCase{Failure::NotDefined, Operation::ElementWrite, false, kVectorCells, false, true,
                    Log{"OnError v 4 write"}}),
    caseName);

TEST_P(MatrixFailure, LeavesTheValueAndItsClientsAsSpecified) {
    TZulMatrix m(nullptr, test_module::kMatrix);
    m.setObjectName(QStringLiteral("m"));
    m.SetConnection(&connection);
    m.SetColCount(3);
    m.SetRowCount(2);
    ready(m);
    ASSERT_EQ(m.GetDouble(0, 0), 20);
    fail(m, test_module::kMatrix);
    recorder.watch(m);

    bool result = false;
    switch (GetParam().operation) {
        case Operation::Read:
            result = m.ForceReload();
            break;
        case Operation::WholeWrite:
            result = m.SetData(std::vector<double>{1, 2, 3, 4, 5, 6});
            break;
        case Operation::ElementWrite:
            // Row 1, column 2 is index 1 * 3 + 2 = 5, so 25 becomes 9.
            result = m.SetData(9, 1, 2);
            break;
        case Operation::RowWrite:
            // Replaces indices 3 to 5 and leaves the first row alone, as kMatrixRow shows.
            result = m.SetData(std::vector<double>{7, 8, 9}, 1);
            break;
    }
    check(result, m, m.RawValues());
}

const Raw kMatrixCells{20, 21, 22, 23, 24, 25};
const Raw kMatrixWhole{1, 2, 3, 4, 5, 6};
const Raw kMatrixElement{20, 21, 22, 23, 24, 9};
const Raw kMatrixRow{20, 21, 22, 7, 8, 9};
const Log kMatrixRead{"OnGetData m", "WM_DATACHANGED m"};
const Log kMatrixWritten{"OnSetData m", "WM_DATACHANGED m"};

// Element and row writes differ only in the cache they leave, so one function serves both. They do
// not follow the whole write: without a connection the change is kept with no event and the cache
// stays valid, where a whole write reports an error and leaves it not valid.
FailureCase matrixPartWrite(Failure failure, Operation operation) {
    const Raw& stored = operation == Operation::RowWrite ? kMatrixRow : kMatrixElement;
    switch (failure) {
        case Failure::NoConnection:
            // Kept silently, and the cache keeps its state.
            return {failure, operation, true, stored, true, true, {}};
        case Failure::NoLibrary:
            // Without a library the write is refused and the old cache stays valid, while a whole
            // write in the same state keeps its values and answers true.
            return {failure, operation, false, kMatrixCells, true, true, {"OnError m -1 write"}};
        case Failure::LinkClosed:
            return {failure, operation, true, stored, true, true, kMatrixWritten};
        case Failure::FailedTransfer:
            // Here a transfer was attempted and failed, so the old values stay but no longer count
            // as valid.
            return {failure, operation, false, kMatrixCells, false, true, {"OnError m 2 write"}};
        case Failure::NotDefined:
            return {failure, operation, false, kMatrixCells, false, true, {"OnError m 4 write"}};
    }
    return {};
}

// The reads and whole writes are listed by hand, and their results follow the vector's table.
std::vector<FailureCase> matrixCases() {
    std::vector<FailureCase> cases{
        {Failure::NoConnection, Operation::Read, false, kMatrixCells, false, true, {}},
        {Failure::NoLibrary, Operation::Read, false, kMatrixCells, false, true,
         Log{"OnError m -1 read"}},
        {Failure::LinkClosed, Operation::Read, true, kMatrixCells, true, true, kMatrixRead},
        {Failure::FailedTransfer, Operation::Read, false, kMatrixCells, false, true,
         Log{"OnError m 2 read", "WM_COMERROR m 2"}},
        {Failure::NotDefined, Operation::Read, true, kMatrixCells, true, false,
         Log{"OnGetData m", "WM_DATACHANGED m", "WM_COMERROR m 4"}},
        {Failure::NoConnection, Operation::WholeWrite, true, kMatrixWhole, false, true,
         Log{"OnError m -1 write"}},
        {Failure::NoLibrary, Operation::WholeWrite, true, kMatrixWhole, false, true,
         Log{"OnError m -1 write"}},
        {Failure::LinkClosed, Operation::WholeWrite, true, kMatrixWhole, true, true,
         kMatrixWritten},
        {Failure::FailedTransfer, Operation::WholeWrite, false, kMatrixCells, false, true,
         Log{"OnError m 2 write"}},
        {Failure::NotDefined, Operation::WholeWrite, false, kMatrixCells, false, true,
         Log{"OnError m 4 write"}}};
    // Adds two operations times five failures, ten cases, to the ten above.
    for (const Operation operation : {Operation::ElementWrite, Operation::RowWrite}) {
        for (const Failure failure :
             {Failure::NoConnection, Failure::NoLibrary, Failure::LinkClosed,
              Failure::FailedTransfer, Failure::NotDefined})
            cases.push_back(matrixPartWrite(failure, operation));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, MatrixFailure, testing::ValuesIn(matrixCases()), caseName);

}  // namespace
