/*
 * Checks what a write to a connected vector or matrix sends to the simulated module and what its
 * handlers and clients are told. The fixture supplies values that have already been read, with the
 * transfer log emptied and a recorder attached, so a test sees only the effects of its own calls.
 * Each write is then judged by the logged write operations, the module's cells and the order of
 * recorded events. Refused writes matter as much as successful ones: they must leave the cells
 * unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/device/EventRecorder.h"
#include "tests/support/NumberOnModule.h"

namespace {

using protozul::Call;
using protozul::Direction;
using protozul::Operation;
using Log = std::vector<std::string>;
using Raw = std::vector<std::int32_t>;

// An operation not listed here counts as no write. A new kind of write has to be added, or the
// tests that expect nothing to be sent would overlook it.
bool isWrite(Operation operation) {
    switch (operation) {
        case Operation::WriteSingle:
        case Operation::WriteBlock:
        case Operation::WriteElement:
        case Operation::WriteMatrixElement:
        case Operation::WriteRow:
        case Operation::WriteByAddress:
            return true;
        default:
            return false;
    }
}

// Both factories attach their value to the same recorder, so a test that makes a vector and a
// matrix finds the events of both in one log.
class MultiElementWrite : public NumberOnModule {
protected:
    // The 4-cell vector parameter, read and watched by `recorder`.
    std::unique_ptr<TZulVector> vector(int mask = 0xFF) {
        auto v = std::make_unique<TZulVector>(nullptr, test_module::kVector);
        v->setObjectName(QStringLiteral("v"));
        v->SetConnection(&connection);
        v->SetArrayDimension(4);
        v->SetDataMask(mask);
        ready(*v);
        // One element is asked for, but the whole cache is filled, with 10 to 13. The log is
        // emptied and the recorder attached only afterwards, so this first read shows in neither.
        v->GetDouble(0);
        library.log().clear();
        recorder.watch(*v);
        return v;
    }

    // The 2 × 3 grid parameter, read and watched by `recorder`.
    std::unique_ptr<TZulMatrix> matrix(int mask = 0xFF) {
        auto m = std::make_unique<TZulMatrix>(nullptr, test_module::kMatrix);
        m->setObjectName(QStringLiteral("m"));
        m->SetConnection(&connection);
        m->SetColCount(3);
        m->SetRowCount(2);
        m->SetDataMask(mask);
        ready(*m);
        // Fills the cache with 20 to 25, row by row; as with the vector, this happens before
        // anything is recorded.
        m->GetDouble(0, 0);
        library.log().clear();
        recorder.watch(*m);
        return m;
    }

    // Keeps the order of the transfers and leaves out the reads, which a masked write also causes.
    std::vector<Call> writes() {
        std::vector<Call> result;
        for (const Call& call : transfers()) {
            if (isWrite(call.operation))
                result.push_back(call);
        }
        return result;
    }

    // Reads the module's cells directly, past any value's cache. A cell that does not exist shows
    // as -1.
    Raw cells(int code, int count) {
        Raw values;
        for (int i = 0; i < count; ++i)
            values.push_back(module().cell(code, std::size_t(i)).value_or(-1));
        return values;
    }

    // A member of the fixture, so it outlives the values, which the tests hold as local variables.
    EventRecorder recorder{&connection};
};

// The neighbouring bits of a shared byte come from a fresh read, which the clients do not hear.
TEST_F(MultiElementWrite, PartialMaskKeepsTheModulesOtherBits) {
    module().setCell(test_module::kVector, 1, 0xA7);
    auto v = vector(0x0F);
    EXPECT_TRUE(v->SetData(5, 1));
    ASSERT_EQ(writes().size(), 1u);
    // The upper half of 0xA7 is kept and the lower half becomes 5, which gives 0xA5.
    EXPECT_EQ(writes()[0].values, Raw{0xA5});
    EXPECT_EQ(module().cell(test_module::kVector, 1), 0xA5);
    EXPECT_EQ(recorder.log, (Log{"OnGetData v", "OnSetData v", "WM_DATACHANGED v"}));
    EXPECT_EQ(recorder.messagesUnderLock, 0);

    // Raw writes of the whole vector keep them too.
    recorder.log.clear();
    // Changed after the value's last read, so only a fresh read can give the 0xB in the result.
    module().setCell(test_module::kVector, 2, 0xB0);
    EXPECT_TRUE(v->SetEcuData(Raw{0x21, 0x22, 0x23, 0x24}));
    // Only the low four bits of 0x21 to 0x24 are used. Before the write the cells are 0x0A, 0xA5,
    // 0xB0 and 0x0D, so the merge gives 0x01, 0xA2, 0xB3 and 0x04.
    EXPECT_EQ(cells(test_module::kVector, 4), (Raw{0x01, 0xA2, 0xB3, 0x04}));
    EXPECT_EQ(recorder.log, (Log{"OnGetData v", "OnSetData v", "WM_DATACHANGED v"}));

    module().setCell(test_module::kMatrix, 4, 0xC7);
    auto m = matrix(0xF0);
    recorder.log.clear();
    EXPECT_TRUE(m->SetData(0x50, 1, 1));
    // Element (1, 1) is cell 4. Here the upper half belongs to the value: 0x50 joined with the 7
    // of 0xC7 makes 0x57.
    EXPECT_EQ(module().cell(test_module::kMatrix, 4), 0x57);
    EXPECT_EQ(recorder.log, (Log{"OnGetData m", "OnSetData m", "WM_DATACHANGED m"}));
}

// The handler sees the previous value and the element's index, and may change the value or
// abort; whole and row writes offer nothing.
TEST_F(MultiElementWrite, ElementWritesOfferTheirValueBeforeTheTransfer) {
    auto v = vector();
    std::vector<std::string> seen;
    v->BeforeSetData = [&](QObject*, double& value, double previous, int row, int col,
                           bool& abort) {
        seen.push_back(std::to_string(int(value)) + " " + std::to_string(int(previous)) + " " +
                       std::to_string(row) + " " + std::to_string(col));
        // 99 asks for an abort. The value is raised by one in each call, so the cells tell whether
        // the handler's change was used.
        abort = value == 99;
        value += 1;
    };
    // Index 5 lies outside the vector, so the write is refused before the handler is called and
    // seen gets no entry.
    EXPECT_FALSE(v->SetData(-1, 5));
    EXPECT_TRUE(v->SetData(4, 2));
    EXPECT_FALSE(v->SetData(99, 3));
    EXPECT_TRUE(v->SetData(std::vector<double>{1, 2, 3, 4}));
    // An element write passes value, previous value and index, with -1 as column. The whole write
    // still calls the handler, but with zeros and -1 for both places.
    EXPECT_EQ(seen, (std::vector<std::string>{"4 12 2 -1", "99 13 3 -1", "0 0 -1 -1"}));
    ASSERT_EQ(writes().size(), 2u);
    // 4 was raised to 5 by the handler and the aborted 99 sent nothing. In the whole write the
    // change has no effect, and 1 to 4 go out as given.
    EXPECT_EQ(writes()[0].values, Raw{5});
    EXPECT_EQ(writes()[1].values, (Raw{1, 2, 3, 4}));

    auto m = matrix();
    seen.clear();
    // The copied handler still refers to the same seen list, so the matrix's calls are collected
    // there too.
    m->BeforeSetData = v->BeforeSetData;
    EXPECT_TRUE(m->SetData(7, 1, 2));
    EXPECT_TRUE(m->SetData(std::vector<double>{1, 2, 3}, 0));
    // For a matrix both indexes are filled in: (1, 2) is cell 5 with previous value 25, and the 7
    // goes out as 8. The row write looks like a whole write to the handler.
    EXPECT_EQ(seen, (std::vector<std::string>{"7 25 1 2", "0 0 -1 -1"}));
    EXPECT_EQ(module().cell(test_module::kMatrix, 5), 8);
}

TEST_F(MultiElementWrite, ReadOnlyRefusesWritesWithoutANotice) {
    auto v = vector();
    v->SetReadOnly(true);
    EXPECT_FALSE(v->SetData(1, 0));
    EXPECT_FALSE(v->SetData(std::vector<double>{1, 2, 3, 4}));
    EXPECT_FALSE(v->SetEcuData(Raw{1, 2, 3, 4}));
    // SetDataInEcu answers true on a read-only value where the other setters answer false, but it
    // sends nothing either.
    EXPECT_TRUE(v->SetDataInEcu(Raw{1, 2, 3, 4}));
    auto m = matrix();
    m->SetReadOnly(true);
    EXPECT_FALSE(m->SetData(1, 0, 0));
    EXPECT_FALSE(m->SetData(std::vector<double>{1, 2, 3}, 0));
    EXPECT_TRUE(m->SetDataInEcu(Raw{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_TRUE(writes().empty());
    // The refused writes have not entered the cache, which still holds the 10 read at the start.
    EXPECT_EQ(v->RawValues()[0], 10);
}

TEST_F(MultiElementWrite, DefaultsAndDownloadGoToTheModuleWhole) {
    auto v = vector();
    const double defaults[] = {1, 2, 3, 4};
    v->SetDefaultValue(4, defaults);
    // With false the defaults go into the cache and the clients are told, but nothing is sent
    // until Download() passes the cache on.
    EXPECT_TRUE(v->ResetDefault(false));
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(recorder.log, Log{"WM_DATACHANGED v"});
    EXPECT_TRUE(v->Download());
    EXPECT_EQ(cells(test_module::kVector, 4), (Raw{1, 2, 3, 4}));

    auto m = matrix();
    m->SetDefValue(1, 1, 9);
    // With true the write follows at once. Only default (1, 1) was set, so cell 4 becomes 9 and
    // the others are overwritten with 0.
    EXPECT_TRUE(m->ResetDefault(true));
    EXPECT_EQ(cells(test_module::kMatrix, 6), (Raw{0, 0, 0, 0, 9, 0}));
}

// A value without raw form (no table match, zero denominator) and a partial-mask value whose
// module bits could not be read are never sent: the write fails, OnError reports it and the
// clients show the kept values again.
struct RefusalCase {
    const char* name;
    // Each case gets both values and uses one of them, so a single test body can serve vectors and
    // matrices.
    std::function<bool(TZulVector&, TZulMatrix&)> write;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class UnconvertibleWrite : public MultiElementWrite,
                           public testing::WithParamInterface<RefusalCase> {};

TEST_P(UnconvertibleWrite, SendsNothing) {
    auto v = vector();
    auto m = matrix();
    for (TZulSerialData* value :
         {static_cast<TZulSerialData*>(v.get()), static_cast<TZulSerialData*>(m.get())}) {
        value->SetTransformation(ttTabled);
        // Users' 1 to 4 stand for raw 10 to 13. The cases use 7, which has no entry and so no raw
        // form.
        value->setConversionTable({10, 11, 12, 13}, {1, 2, 3, 4});
    }
    // Drops what the set-up may have logged, since exactly two entries are expected below.
    recorder.log.clear();
    EXPECT_FALSE(GetParam().write(*v, *m));
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(cells(test_module::kVector, 4), (Raw{10, 11, 12, 13}));
    EXPECT_EQ(cells(test_module::kMatrix, 6), (Raw{20, 21, 22, 23, 24, 25}));
    // The order matters: the error is reported first, and then the clients are told to show the
    // kept values. The assertion also guards the two index accesses.
    ASSERT_EQ(recorder.log.size(), 2u);
    EXPECT_EQ(recorder.log[0].substr(0, 8), "OnError ");
    EXPECT_EQ(recorder.log[0].substr(recorder.log[0].size() - 5), "write");
    EXPECT_EQ(recorder.log[1].substr(0, 14), "WM_DATACHANGED");
}

// One element without raw form holds back the whole write, even if the rest would convert. The raw
// case passes the failure marker kNoTableMatch directly, so it is refused without any conversion.
INSTANTIATE_TEST_SUITE_P(
    Writes, UnconvertibleWrite,
    testing::Values(
        RefusalCase{"vectorElement", [](TZulVector& v, TZulMatrix&) { return v.SetData(7, 1); }},
        RefusalCase{"vectorWhole",
                    [](TZulVector& v, TZulMatrix&) {
                        return v.SetData(std::vector<double>{1, 2, 7, 4});
                    }},
        RefusalCase{"vectorDefaults",
                    [](TZulVector& v, TZulMatrix&) {
                        v.SetDefValue(0, 7);
                        return v.ResetDefault(true);
                    }},
        RefusalCase{"vectorRaw",
                    [](TZulVector& v, TZulMatrix&) {
                        return v.SetEcuData(Raw{1, TZulSerialData::kNoTableMatch, 3, 4});
                    }},
        RefusalCase{"matrixElement", [](TZulVector&, TZulMatrix& m) { return m.SetData(7, 0, 1); }},
        RefusalCase{"matrixRow",
                    [](TZulVector&, TZulMatrix& m) {
                        return m.SetData(std::vector<double>{1, 7, 2}, 1);
                    }},
        RefusalCase{"matrixWhole",
                    [](TZulVector&, TZulMatrix& m) {
                        return m.SetData(std::vector<double>{1, 2, 3, 4, 7, 1});
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// ttCustom handlers of a vector learn the element and start from its cached raw value; a
// matrix converts with the plain handlers.
TEST_F(MultiElementWrite, VectorsConvertByIndexAndMatricesPlainly) {
    auto v = vector();
    auto m = matrix();
    // Each handler computes something different, and all four are set on both values, so the
    // result tells which one was used.
    const auto plainToUser = [](QObject*, int raw, double& user) { user = raw * 2; };
    const auto indexToUser = [](QObject*, int raw, double& user, int index) {
        user = raw + 1000 * index;
    };
    const auto plainToEcu = [](QObject*, double user, int& raw) { raw = int(user) + 1; };
    const auto indexToEcu = [](QObject*, double, int& raw, int index) { raw += index; };
    for (TZulSerialData* value :
         {static_cast<TZulSerialData*>(v.get()), static_cast<TZulSerialData*>(m.get())}) {
        value->SetTransformation(ttCustom);
        value->OnConvertToUser = plainToUser;
        value->OnConvertToUserIndex = indexToUser;
        value->OnConvertToEcu = plainToEcu;
        value->OnConvertToEcuIndex = indexToEcu;
    }
    // The indexed handler gives 12 + 1000 * 2 = 2012, while the matrix uses the plain one and gets
    // 25 * 2 = 50.
    EXPECT_EQ(v->GetDouble(2), 2012);
    EXPECT_EQ(m->GetDouble(1, 2), 50);
    EXPECT_TRUE(v->SetData(0, 2));
    EXPECT_TRUE(m->SetData(5, 0, 0));
    ASSERT_EQ(writes().size(), 2u);
    // The raw value starts at the cached 12 and index 2 is added, giving 14; the user value 0
    // plays no part. The matrix gets 5 + 1 = 6 from the plain handler.
    EXPECT_EQ(writes()[0].values, Raw{14});
    EXPECT_EQ(writes()[1].values, Raw{6});
}

// Converting the defaults of a partial mask reads the module's other bits; the defaults are
// still not the module's values, so the next read must ask the module.
TEST_F(MultiElementWrite, LoadedDefaultsAreNotTakenForTheModulesValues) {
    TZulVector v(nullptr, test_module::kVector);
    v.SetConnection(&connection);
    v.SetArrayDimension(4);
    v.SetDataMask(0x0F);
    const double defaults[] = {1, 2, 3, 4};
    v.SetDefaultValue(4, defaults);
    // Must be set before ready(), because converting the defaults there already reads the module's
    // upper bits.
    module().setCell(test_module::kVector, 0, 0x3A);
    ready(v);
    EXPECT_FALSE(v.Valid());
    // Default 1 joined with the upper half of 0x3A makes 0x31. The next GetDouble reads the module
    // again and gets its low half, 0x0A.
    EXPECT_EQ(v.RawValues()[0], 0x31);
    EXPECT_EQ(v.GetDouble(0), 0x0A);
}

TEST_F(MultiElementWrite, DefaultsWithoutRawFormAreStillCachedWithoutWriting) {
    auto v = vector();
    v->SetTransformation(ttTabled);
    v->setConversionTable({10, 11}, {1, 2});
    // Only default 1 is set, and the table turns its 2 into raw 11. Default 0 has no match, so its
    // element caches the failure marker.
    v->SetDefValue(1, 2);
    EXPECT_TRUE(v->ResetDefault(false));
    EXPECT_EQ(v->RawValues()[0], TZulSerialData::kNoTableMatch);
    EXPECT_EQ(v->RawValues()[1], 11);
    // The marker in element 0 keeps the whole download back, although element 1 has a proper raw
    // value.
    EXPECT_FALSE(v->Download());
    EXPECT_TRUE(writes().empty());
}

TEST_F(MultiElementWrite, FailedMaskReReadSendsNothing) {
    module().setCell(test_module::kVector, 1, 0xA7);
    auto v = vector(0x0F);
    auto m = matrix(0x0F);
    // Element, whole and row writes are all tried, because each must read the module before it can
    // merge its four bits.
    const std::function<bool()> attempts[] = {
        [&] { return v->SetData(5, 1); },
        [&] {
            return v->SetData(std::vector<double>{1, 2, 3, 4});
        },
        [&] { return m->SetData(5, 1, 1); },
        [&] {
            return m->SetData(std::vector<double>{1, 2, 3}, 1);
        },
    };
    for (const auto& attempt : attempts) {
        // Both parameters are set to fail, whichever value the attempt uses. The faults are
        // cleared after each round so that an unused one does not reach the next.
        module().faults().failCode(test_module::kVector, Direction::Read, 1);
        module().faults().failCode(test_module::kMatrix, Direction::Read, 1);
        recorder.log.clear();
        EXPECT_FALSE(attempt());
        EXPECT_TRUE(writes().empty());
        // back() on an empty vector is undefined, so the test has to stop here if nothing was
        // recorded.
        ASSERT_FALSE(recorder.log.empty());
        EXPECT_EQ(recorder.log.back().substr(0, 14), "WM_DATACHANGED");
        module().faults().clear();
    }
    EXPECT_EQ(module().cell(test_module::kVector, 1), 0xA7);
    EXPECT_EQ(cells(test_module::kMatrix, 6), (Raw{20, 21, 22, 23, 24, 25}));

    // A raw write whose re-read fails answers false and sends nothing either.
    module().faults().failCode(test_module::kVector, Direction::Read, 1);
    // The refusal comes from the read that must precede a masked write; the values themselves
    // would convert.
    EXPECT_FALSE(v->SetEcuData(Raw{1, 2, 3, 4}));
    EXPECT_TRUE(writes().empty());
}

}  // namespace
