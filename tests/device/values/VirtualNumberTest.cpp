/*
 * Checks a number whose value is held outside the object and reached through a read handler and a
 * write handler. The fixture plays the outside store: `elsewhere` holds the value, while `reads`
 * and `writes` note what the handlers were asked. The recorder logs the events that clients see,
 * so tests can compare results, cached value and event order. Each test installs the handlers it
 * needs, because a missing handler is a case of its own.
 */
#include <gtest/gtest.h>

#include "device/values/TVirtualZulNumber.h"
#include "tests/device/EventRecorder.h"

namespace {

using Log = std::vector<std::string>;

// A value that lives elsewhere, reached through the number's two handlers.
class VirtualNumber : public testing::Test {
protected:
    // Log entries carry the object name, as in "OnGetData v", so it is set first. Watching starts
    // after loaded(), which keeps events raised during loading out of the log.
    VirtualNumber() {
        number.setObjectName(QStringLiteral("v"));
        number.loaded();
        recorder.watch(number);
    }

    void handleReads(int status = 0, bool loads = true) {
        // `status` and `loads` are copied because the handler outlives this call. `elsewhere` is
        // reached through `this`, so a later change to it shows in the next read.
        number.OnReloadFromECU = [=, this](QObject* sender, int x, int y, int& ecuValue,
                                           bool& loaded) {
            EXPECT_EQ(sender, &number);
            reads.push_back({x, y});
            if (loads)
                ecuValue = elsewhere;
            loaded = loads;
            return status;
        };
    }

    void handleWrites(bool handles, bool loads) {
        number.OnSetDatainEcu = [=, this](QObject*, int ecuValue, bool& dataLoaded) {
            writes.push_back(ecuValue);
            if (loads)
                elsewhere = ecuValue;
            dataLoaded = loads;
            return handles;
        };
    }

    // The handler is passed 5 and then 2, the reverse of their order here.
    TVirtualZulNumber number{nullptr, 0x40, 2, 5};
    EventRecorder recorder;
    int elsewhere = 0xA7;
    std::vector<std::pair<int, int>> reads;
    std::vector<int> writes;
};

TEST_F(VirtualNumber, EveryReadAsksTheHandlerAtColumnAndRow) {
    handleReads();
    EXPECT_EQ(number.GetDouble(), 0xA7);
    elsewhere = 0x11;
    EXPECT_EQ(number.GetDouble(), 0x11);
    EXPECT_EQ(reads, (std::vector<std::pair<int, int>>{{5, 2}, {5, 2}}));
    EXPECT_EQ(recorder.log,
              (Log{"OnGetData v", "WM_DATACHANGED v", "OnGetData v", "WM_DATACHANGED v"}));
}

TEST_F(VirtualNumber, AnUndefinedValueThatDidNotLoadCountsAsValidButNotDefined) {
    // Status 4 without loaded data still makes Reload answer true, whereas status 1 in the next
    // test makes the read fail. The later good read makes the number defined again.
    handleReads(4, false);
    EXPECT_TRUE(number.Reload());
    EXPECT_EQ(recorder.log, (Log{"OnError v -1 read", "WM_COMERROR v 4"}));
    EXPECT_TRUE(number.Valid());
    EXPECT_FALSE(number.Defined());

    handleReads();
    EXPECT_TRUE(number.Reload());
    EXPECT_TRUE(number.Defined());
}

TEST_F(VirtualNumber, AFailedReadKeepsThePreviousValue) {
    int cached = 9;
    // Puts 9 into the cache without a read, so GetData can answer false and still hand out 9.
    number.InitData(cached);
    handleReads(1, false);
    double value = 0;
    EXPECT_FALSE(number.GetData(value));
    EXPECT_EQ(value, 9);
    EXPECT_EQ(recorder.log, (Log{"OnError v -1 read", "WM_COMERROR v 1"}));
}

TEST_F(VirtualNumber, WithoutAReadHandlerAReadFailsSilently) {
    EXPECT_FALSE(number.Reload());
    EXPECT_FALSE(number.Valid());
    EXPECT_TRUE(recorder.log.empty());
}

struct WriteCase {
    const char* name;
    bool handler;
    bool handles;
    bool loads;
    bool result;
    // The raw value expected after writing 0x33 over a cached 0xA7.
    int cached;
    Log log;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class VirtualWrite : public VirtualNumber, public testing::WithParamInterface<WriteCase> {};

TEST_P(VirtualWrite, CachesWhatTheHandlerLoadedOrWhatNobodyHandled) {
    const WriteCase& c = GetParam();
    handleReads();
    // Brings 0xA7 into the cache, so that Raw() later shows whether 0x33 replaced it.
    number.GetDouble();
    recorder.log.clear();
    if (c.handler)
        handleWrites(c.handles, c.loads);
    EXPECT_EQ(number.SetEcuData(0x33), c.result);
    EXPECT_EQ(number.Raw(), c.cached);
    EXPECT_EQ(recorder.log, c.log);
    EXPECT_EQ(writes.size(), c.handler ? 1u : 0u);
}

// The one refused write is the one a handler took on without loading the data. If no handler takes
// it, 0x33 is cached and the result is true, yet clients still get an error event.
INSTANTIATE_TEST_SUITE_P(
    Cases, VirtualWrite,
    testing::Values(
        WriteCase{"loaded", true, true, true, true, 0x33, {"OnSetData v", "WM_DATACHANGED v"}},
        WriteCase{"handled, not loaded", true, true, false, false, 0xA7, {"OnError v -1 write"}},
        WriteCase{"not handled", true, false, false, true, 0x33, {"OnError v -1 write"}},
        WriteCase{"no handler", false, false, false, true, 0x33, {"OnError v -1 write"}}));

TEST_F(VirtualNumber, APartialMaskWriteMergesWithAFreshReadThroughBothHandlers) {
    // Only the upper four bits may change: the low bits of 0xA7 give 0x07, and together with 0x50
    // the handler receives 0x57.
    number.SetDataMask(0xF0);
    number.loaded();
    handleReads();
    handleWrites(true, true);
    EXPECT_TRUE(number.SetData(0x50));
    EXPECT_EQ(reads.size(), 2u) << "the previous value, then the silent re-read of the merge";
    EXPECT_EQ(writes, std::vector{0x57});
    EXPECT_EQ(elsewhere, 0x57);
}

TEST_F(VirtualNumber, AReadOnlyNumberAnswersTrueWithoutWriting) {
    // With a handler installed, an empty `writes` proves that it was not called.
    handleWrites(true, true);
    number.SetReadOnly(true);
    EXPECT_TRUE(number.SetDataInEcu(0x33));
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(recorder.log.empty());
}

}  // namespace
