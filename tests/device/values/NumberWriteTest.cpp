/*
 * Drives the write paths of TZulNumber against a simulated module and compares the module's byte,
 * the library's transfers and the recorded events. A test usually takes its number from
 * byteNumber(), which leaves the cache current and the logs empty, and then writes through
 * SetData, SetEcuData, ResetDefault or Download. What was sent is read back through writes() and
 * transfers(), what arrived through moduleByte(), and what listeners heard through recorder. The
 * byte starts as 0xA7, so bits outside a mask can be recognised in the results.
 */
#include <gtest/gtest.h>

#include <limits>

#include "device/link/protocol/ProtocolInstance.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/device/EventRecorder.h"
#include "tests/support/NumberOnModule.h"

namespace {

using protozul::Call;
using protozul::Direction;
using protozul::Operation;
using Log = std::vector<std::string>;
using Values = std::vector<std::int32_t>;

class NumberWrite : public NumberOnModule {
protected:
    // A connected number on the 0xA7 byte whose cache is current, watched by `recorder`.
    std::unique_ptr<TZulNumber> byteNumber(int mask = 0xFF) {
        auto n = number(test_module::kByte);
        // A changed mask drops the cached value, so it has to be set before the GetDouble that
        // fills the cache.
        n->SetDataMask(mask);
        ready(*n);
        n->GetDouble();
        // Forget the transfer of that read, and watch only afterwards, so that a test sees nothing
        // but its own traffic and events.
        library.log().clear();
        recorder.watch(*n);
        return n;
    }

    std::vector<Values> writes() {
        std::vector<Values> result;
        for (const Call& call : transfers()) {
            if (call.operation == Operation::WriteSingle)
                result.push_back(call.values);
        }
        return result;
    }

    // -1 lies outside the range of a byte, so an absent cell cannot pass for an expected value.
    int moduleByte() { return module().cell(test_module::kByte, 0).value_or(-1); }

    EventRecorder recorder{&connection};
};

TEST_F(NumberWrite, PartialMaskKeepsTheModulesOtherBitsReadSilently) {
    auto n = byteNumber(0x0F);
    // The read gives 0xA7; 0xA0 outside the mask is kept and 5 put inside it, so the whole byte
    // 0xA5 goes out.
    EXPECT_TRUE(n->SetData(5));
    ASSERT_EQ(transfers().size(), 2u);
    EXPECT_EQ(transfers()[0].operation, Operation::ReadSingle);
    EXPECT_EQ(writes(), std::vector<Values>{{0xA5}});
    EXPECT_EQ(moduleByte(), 0xA5);
    EXPECT_EQ(n->GetDouble(), 5);
    // The re-read still fires OnGetData; only the clients hear nothing of it.
    EXPECT_EQ(recorder.log, (Log{"OnGetData n", "OnSetData n", "WM_DATACHANGED n"}));
    EXPECT_EQ(recorder.messagesUnderLock, 0);
}

TEST_F(NumberWrite, RawWritesAndDownloadsMergeOnlyTheOwnBits) {
    auto n = byteNumber(0x0C);
    EXPECT_TRUE(n->SetEcuData(0x0F));
    // 0xA7 without the mask bits is 0xA3, and 0x0F & 0x0C adds 0x0C, giving 0xAF. The raw value is
    // taken in place, not shifted to the mask.
    EXPECT_EQ(moduleByte(), 0xAF);

    // Changed without the number knowing, so Download reaches 0x34 only by reading afresh: 0x30
    // stays outside the mask, and 0x07 & 0x0C adds 0x04.
    module().setCell(test_module::kByte, 0, 0x30);
    int cached = 0x07;
    n->InitData(cached);
    EXPECT_TRUE(n->Download());
    EXPECT_EQ(moduleByte(), 0x34);
}

TEST_F(NumberWrite, FullMaskWritesWithoutReading) {
    auto n = byteNumber();
    EXPECT_TRUE(n->SetData(0x42));
    EXPECT_EQ(transfers().size(), 1u);
    EXPECT_EQ(writes(), std::vector<Values>{{0x42}});
    EXPECT_EQ(n->Raw(), 0x42);
    EXPECT_TRUE(n->Valid());
}

// Loading a configuration file offline goes through the same writes: with the link closed they
// still reach the library, whose answer decides, and the module stays as it was.
TEST_F(NumberWrite, WithTheLinkClosedWritesStillGoToTheLibrary) {
    auto n = byteNumber();
    connection.instance()->CloseLink();
    library.log().clear();
    EXPECT_TRUE(n->SetData(0x42));
    EXPECT_EQ(writes(), std::vector<Values>{{0x42}});
    EXPECT_TRUE(transfers().front().lockHeld);
    EXPECT_EQ(n->Raw(), 0x42);
    EXPECT_TRUE(n->Valid());
    EXPECT_EQ(moduleByte(), 0xA7);
    EXPECT_EQ(recorder.log, (Log{"OnSetData n", "WM_DATACHANGED n"}));
    EXPECT_EQ(recorder.messagesUnderLock, 0);
}

TEST_F(NumberWrite, LimitsClampBeforeConversion) {
    auto n = number(test_module::kByte);
    n->SetTransformation(ttFormula);
    n->setCoeffs(1, 0, 0, 1);
    n->SetValueMin(1);
    n->SetValueMax(8);
    ready(*n);
    n->GetDouble();
    library.log().clear();
    EXPECT_TRUE(n->SetData(12));
    // With these coefficients user and raw value are equal, so the 8 sent is the upper limit
    // itself and not a scaled 12.
    EXPECT_EQ(writes(), std::vector<Values>{{8}});
}

TEST_F(NumberWrite, FailedWriteReportsTheStatusAndKeepsTheCache) {
    auto n = byteNumber();
    module().faults().failCode(test_module::kByte, Direction::Write, 1,
                               {false, protocol::kStatusRefused});
    EXPECT_FALSE(n->SetData(3));
    EXPECT_EQ(n->Raw(), 0xA7);
    EXPECT_FALSE(n->Valid());
    EXPECT_EQ(moduleByte(), 0xA7);
    // A write that fails at the module only reports its status; unlike a refusal decided before
    // the write, it brings no WM_DATACHANGED.
    EXPECT_EQ(recorder.log, Log{"OnError n 2 write"});
}

TEST_F(NumberWrite, ReadOnlyRefusesEveryWriteWithoutTouchingTheModule) {
    auto n = byteNumber();
    n->SetReadOnly(true);
    EXPECT_FALSE(n->SetData(3));
    EXPECT_EQ(recorder.log, Log{"WM_DATACHANGED n"});
    recorder.log.clear();
    EXPECT_FALSE(n->SetEcuData(3));
    // SetDataInEcu answers true although nothing is transferred, so its result does not tell
    // whether the module was written.
    EXPECT_TRUE(n->SetDataInEcu(3));
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_TRUE(transfers().empty());
    EXPECT_EQ(n->Raw(), 0xA7);
}

TEST_F(NumberWrite, BeforeSetDataMayChangeTheUserValueOrAbort) {
    auto n = byteNumber();
    std::vector<double> previous;
    // The value comes by reference before it is converted: 4 is raised to 5 and written as 5. For
    // 99 the abort wins over the change made after it, and nothing is sent.
    n->BeforeSetData = [&](QObject*, double& value, double prev, int row, int col, bool& abort) {
        EXPECT_EQ(row, -1);
        EXPECT_EQ(col, -1);
        EXPECT_FALSE(abort);
        previous.push_back(prev);
        if (value == 99)
            abort = true;
        value += 1;
    };
    EXPECT_TRUE(n->SetData(4));
    EXPECT_FALSE(n->SetData(99));
    // A raw write offers 0.0 and ignores a change.
    EXPECT_TRUE(n->SetEcuData(7));
    EXPECT_EQ(previous, (std::vector<double>{0xA7, 5, 0.0}));
    EXPECT_EQ(writes(), (std::vector<Values>{{5}, {7}}));
}

TEST_F(NumberWrite, ResetDefaultAnnouncesOnlyWhatTookAndLeavesValidityToTheWrite) {
    auto n = byteNumber();
    n->SetDefaultValue(3);
    EXPECT_TRUE(n->ResetDefault(false));
    EXPECT_EQ(n->Raw(), 3);
    EXPECT_TRUE(n->Valid());
    EXPECT_TRUE(transfers().empty());

    EXPECT_TRUE(n->ResetDefault(true));
    EXPECT_EQ(moduleByte(), 3);
    module().faults().failCode(test_module::kByte, Direction::Write, 1);
    n->SetDefaultValue(4);
    recorder.log.clear();
    EXPECT_FALSE(n->ResetDefault(true));
    // The default 4 did not reach the module, so there is no WM_DATACHANGED beside the error.
    EXPECT_EQ(recorder.log, Log{"OnError n 1 write"});
    EXPECT_EQ(moduleByte(), 3);
}

// The default only fills the cache: with a partial mask the module's other bits are read to
// merge it, but the value still has to come from the module when it is asked for.
TEST_F(NumberWrite, PartialMaskDefaultIsNotTakenForTheModulesValue) {
    auto n = number(test_module::kByte);
    n->SetDataMask(0x0F);
    n->SetDefaultValue(3);
    ready(*n);
    // 0xA0 from the module joined with the default 3. GetDouble then gives 7, the low nibble of
    // 0xA7, which shows that the cached 3 was passed over.
    EXPECT_EQ(n->Raw(), 0xA3);
    EXPECT_FALSE(n->Valid());
    EXPECT_EQ(n->GetDouble(), 7);
    EXPECT_EQ(transfers().size(), 1u);
}

TEST(NumberWithoutConnection, WritesKeepTheValueAndReportMinusOne) {
    TZulNumber n(nullptr, 0x40);
    n.setObjectName(QStringLiteral("n"));
    n.loaded();
    EventRecorder recorder;
    recorder.watch(n);
    // Without a connection the write still answers true and fills the cache; only OnError with
    // status -1 and Valid tell that nothing was sent.
    EXPECT_TRUE(n.SetData(5));
    EXPECT_EQ(n.Raw(), 5);
    EXPECT_FALSE(n.Valid());
    EXPECT_EQ(recorder.log, Log{"OnError n -1 write"});
}

// A failed re-read of a partial mask must not write: the result would clear the bits of the
// neighbouring values that share the byte.
TEST_F(NumberWrite, FailedMaskReReadRefusesTheWrite) {
    auto n = byteNumber(0x0C);
    n->SetDefaultValue(4);
    // Each lambda has a type of its own, so std::function gives the four write paths a common one
    // to loop over.
    for (auto write : {std::function<bool()>([&] { return n->SetData(3); }),
                       std::function<bool()>([&] { return n->ResetDefault(true); }),
                       std::function<bool()>([&] { return n->SetEcuData(3); }),
                       std::function<bool()>([&] { return n->Download(); })}) {
        module().faults().failCode(test_module::kByte, Direction::Read, 1);
        library.log().clear();
        recorder.log.clear();
        EXPECT_FALSE(write());
        EXPECT_TRUE(writes().empty());
        EXPECT_EQ(moduleByte(), 0xA7);
        EXPECT_EQ(recorder.log.front(), "OnError n 1 read");
    }
    // SetData and ResetDefault also show the kept value again.
    n->GetDouble();
    // Armed only after GetDouble has refreshed the cache, because a read made there could meet the
    // fault meant for the re-read.
    module().faults().failCode(test_module::kByte, Direction::Read, 1);
    recorder.log.clear();
    EXPECT_FALSE(n->SetData(3));
    EXPECT_EQ(recorder.log, (Log{"OnError n 1 read", "OnError n 1 write", "WM_DATACHANGED n"}));
}

// No conversion result that is not a value, and no user value without a 32-bit raw value,
// reaches the module.
TEST_F(NumberWrite, UnconvertibleValuesAreRefused) {
    auto n = number(test_module::kByte);
    n->SetTransformation(ttTabled);
    n->setConversionTable({0, 1, 2, 3, 4, 5, 6, 7}, {6, 1, 2, 3, 4, 5, 6, 7});
    ready(*n);
    // The default 0 does not occur in the user column, which starts with 6, so the cache holds the
    // marker for no match instead of a raw value.
    EXPECT_EQ(n->Raw(), TZulSerialData::kNoTableMatch);
    n->GetDouble();
    library.log().clear();
    recorder.watch(*n);

    EXPECT_FALSE(n->SetData(0));
    EXPECT_EQ(recorder.log, (Log{"OnError n 0 write", "WM_DATACHANGED n"}));
    EXPECT_FALSE(n->ResetDefault(true));
    EXPECT_FALSE(n->SetEcuData(TZulSerialData::kNoConversion));
    // 6 stands in rows 0 and 6 of the user column; the first match wins, so raw 0 is written.
    EXPECT_TRUE(n->SetData(6));
    EXPECT_EQ(writes(), std::vector<Values>{{0}});

    EXPECT_TRUE(n->ResetDefault(false));
    EXPECT_EQ(n->Raw(), TZulSerialData::kNoTableMatch);
    EXPECT_FALSE(n->Download());

    n->SetTransformation(ttNone);
    // 1e12 is beyond the 32-bit limit of 2147483647, and NaN has no integer at all. The one write
    // counted below is still that of the 6.
    EXPECT_FALSE(n->SetData(1e12));
    EXPECT_FALSE(n->SetData(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(writes().size(), 1u);
    EXPECT_EQ(moduleByte(), 0);
}

}  // namespace
