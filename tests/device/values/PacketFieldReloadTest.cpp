/*
 * Checks TZulPacketData::Reload, a direct packet read made outside the refresher's passes, against
 * a simulated module. The field reaches the library through its refresher and that refresher's
 * connection; where a part of this chain is missing, Reload answers false without an event.
 * Otherwise it asks whether the link is open, reads the packet and fetches the status, and fires
 * its events after the lock is released. A true result means that the read succeeded, not that the
 * field took a new value.
 */
#include <gtest/gtest.h>

#include <optional>

#include "device/values/TZulPacketData.h"
#include "tests/device/EventRecorder.h"
#include "tests/device/RefresherOnModule.h"

namespace {

using protozul::Call;
using protozul::Operation;
using Log = std::vector<std::string>;

constexpr std::uint8_t kCode = 0x10;
constexpr int kKept = 77;

class PacketReload : public RefresherOnModule {
protected:
    void SetUp() override {
        RefresherOnModule::SetUp();
        // The packet is longer than what a read delivers. Byte i holds i + 1, so a raw value tells
        // which offset it came from: offset 2 gives 3.
        std::vector<std::uint8_t> bytes(300);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = std::uint8_t(i + 1);
        module().setPacket(kCode, bytes);
        field.setObjectName(QStringLiteral("p"));
        field.loaded();
        field.InitData(kKept);
        field.SetDataRefresher(refresher.get());
        // Watching and clearing the log come last, so that the events and calls of the setup do
        // not count in the tests.
        recorder.watch(field);
        library.log().clear();
    }

    // Declared here, the field is destroyed before the inherited refresher it is attached to.
    TZulPacketData field{nullptr, kCode};
    EventRecorder recorder{&connection};
};

enum class Missing { Refresher, Connection, Library, Link };

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one of the fixture.
class PacketReloadSilently : public PacketReload, public testing::WithParamInterface<Missing> {};

TEST_P(PacketReloadSilently, AnswersFalseWithoutReadingOrFiring) {
    TZulConnection unloadable;
    switch (GetParam()) {
        case Missing::Refresher:
            field.SetDataRefresher(nullptr);
            break;
        case Missing::Connection:
            refresher->SetConnection(nullptr);
            break;
        case Missing::Library:
            refresher->SetConnection(&unloadable);
            break;
        case Missing::Link:
            connection.instance()->CloseLink();
            break;
    }
    // Cleared after the switch, since closing the link may leave entries of its own.
    library.log().clear();
    EXPECT_FALSE(field.Reload());
    EXPECT_FALSE(field.Valid());
    EXPECT_TRUE(recorder.log.empty());
    // Only packet reads are ruled out, because asking whether the link is open is itself a library
    // call.
    EXPECT_TRUE(library.log().of(Operation::ReadPacket).empty());
    EXPECT_EQ(field.Raw(), kKept);
}

INSTANTIATE_TEST_SUITE_P(Cases, PacketReloadSilently,
                         testing::Values(Missing::Refresher, Missing::Connection, Missing::Library,
                                         Missing::Link));

TEST_F(PacketReload, LoadsTheLibraryItself) {
    connection.UnloadDll();
    library.log().clear();
    field.SetOffset(2);
    EXPECT_FALSE(field.Reload()) << "a freshly loaded library has no open link";
    EXPECT_TRUE(connection.libLoaded());
    ASSERT_FALSE(library.log().calls().empty());
    EXPECT_EQ(library.log().calls().front().operation, Operation::Create);
}

struct ReloadCase {
    const char* name;
    int offset;
    std::optional<protozul::InjectedAnswer> fault;
    std::optional<std::int32_t> claimedCount;
    bool result;
    int raw;
    Log log;
};

void PrintTo(const ReloadCase& c, std::ostream* os) {
    *os << c.name;
}

class PacketReloadRead : public PacketReload, public testing::WithParamInterface<ReloadCase> {};

TEST_P(PacketReloadRead, DecodesAfterTheLockAndReportsFailuresAndStatus) {
    const ReloadCase& c = GetParam();
    field.SetOffset(c.offset);
    if (c.fault)
        module().faults().failPacket(kCode, 1, *c.fault);
    module().claimPacketCount(c.claimedCount);
    EXPECT_EQ(field.Reload(), c.result);
    EXPECT_EQ(field.Valid(), c.result);
    EXPECT_EQ(field.Raw(), c.raw);
    EXPECT_EQ(recorder.log, c.log);
    EXPECT_EQ(recorder.messagesUnderLock, 0);

    const std::vector<Call> calls = library.log().calls();
    // Stops the test before the indexing below if a call is missing.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].operation, Operation::IsLinkOpen);
    EXPECT_EQ(calls[1].operation, Operation::ReadPacket);
    // Reload sends the plain code, whereas a refresher pass asks with the packet bit set.
    EXPECT_EQ(calls[1].cmd, kCode);
    EXPECT_TRUE(calls[1].lockHeld);
    EXPECT_EQ(calls[2].operation, Operation::GetLastStatus);
    EXPECT_TRUE(calls[2].lockHeld);
}

// A read delivers 251 bytes: offset 250 gives 251, offset 251 finds nothing, and a claimed count
// of 1000 does not extend the reach. The result is separate from decoding, so a negative count or
// a status without data answers true and keeps 77; only the failed read fires OnError.
INSTANTIATE_TEST_SUITE_P(
    Cases, PacketReloadRead,
    testing::Values(
        ReloadCase{"success", 2, {}, {}, true, 3, {"OnGetData p", "WM_DATACHANGED p"}},
        ReloadCase{
            "last byte of the span", 250, {}, {}, true, 251, {"OnGetData p", "WM_DATACHANGED p"}},
        ReloadCase{"beyond the span", 251, {}, {}, true, kKept, {}},
        ReloadCase{"count claimed beyond the span",
                   250,
                   {},
                   1000,
                   true,
                   251,
                   {"OnGetData p", "WM_DATACHANGED p"}},
        ReloadCase{"negative count claimed", 0, {}, -5, true, kKept, {}},
        ReloadCase{"failed read",
                   2,
                   protozul::InjectedAnswer{false, protocol::kStatusNoAnswer},
                   {},
                   false,
                   kKept,
                   {"OnError p -1 read", "WM_COMERROR p 1"}},
        ReloadCase{"status on a read that brought nothing",
                   2,
                   protozul::InjectedAnswer{true, protocol::kStatusNotDefined},
                   {},
                   true,
                   kKept,
                   {"WM_COMERROR p 4"}}));

TEST_F(PacketReload, GetDoubleNeverReadsTheModule) {
    field.SetOffset(2);
    ASSERT_FALSE(field.Valid());
    // An invalid number would ask the module here; a packet field hands out its cached 77 and
    // leaves reading to Reload and the refresher.
    EXPECT_EQ(field.GetDouble(), kKept);
    EXPECT_EQ(field.GetInt(), kKept);
    EXPECT_TRUE(library.log().calls().empty());
}

}  // namespace
