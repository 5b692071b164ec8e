/*
 * Checks when a TZulNumber answers from its cache and when it goes to the simulated module, which
 * events it raises, and which protocol operation each kind of number uses. A read with a valid
 * cache makes no transfer; ForceReload reads again at once, while Invalidate leaves that to the
 * next read. The library log shows the transfers and the recorder log their announcements. Without
 * a usable library or with a closed link, reads answer from the cache and report success.
 */
#include <gtest/gtest.h>

#include "device/link/protocol/ProtocolInstance.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/device/EventRecorder.h"
#include "tests/support/NumberOnModule.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using protozul::Call;
using protozul::Direction;
using protozul::Operation;
using Log = std::vector<std::string>;

using NumberRead = NumberOnModule;

TEST_F(NumberRead, ServesRepeatedReadsFromTheCacheUntilForcedToReload) {
    auto n = number(test_module::kByte);
    ready(*n);
    EXPECT_EQ(n->GetDouble(), 0xA7);
    // Changes the module without telling the number, so a second 0xA7 can only come from the
    // cache.
    module().setCell(test_module::kByte, 0, 0x11);
    EXPECT_EQ(n->GetDouble(), 0xA7);
    ASSERT_EQ(transfers().size(), 1u);
    EXPECT_EQ(transfers()[0].operation, Operation::ReadSingle);
    EXPECT_EQ(transfers()[0].cmd, 0x40u);

    // ForceReload makes the transfer itself and the GetDouble after it is served from the cache,
    // which is why the total is 2 and not 3.
    n->ForceReload();
    EXPECT_EQ(n->GetDouble(), 0x11);
    EXPECT_EQ(transfers().size(), 2u);
}

TEST_F(NumberRead, AnnouncesTheValueAfterTheTransferAndOutsideTheLock) {
    auto n = number(test_module::kByte);
    ready(*n);
    // The recorder gets the connection so that it can count messages sent while the lock is held.
    // Transfers need the lock, but the announcements have to come after its release.
    EventRecorder recorder(&connection);
    recorder.watch(*n);
    n->BeforeGetData = [&](QObject*) { recorder.log.push_back("BeforeGetData"); };
    EXPECT_EQ(n->GetDouble(), 0xA7);
    EXPECT_EQ(recorder.log, (Log{"BeforeGetData", "OnGetData n", "WM_DATACHANGED n"}));
    EXPECT_EQ(recorder.messagesUnderLock, 0);
    for (const Call& call : library.log().calls())
        EXPECT_TRUE(call.lockHeld) << call.operation;
}

// An undefined code is an answer, not a failed read: GetData returns true and the value is
// announced as usual, with WM_COMERROR 4 in addition. Callers who need to know whether the module
// has the code must ask Defined(), not Valid().
TEST_F(NumberRead, UndefinedCodeCountsAsValidButNotDefined) {
    auto n = number(test_module::kUndefined);
    ready(*n);
    EventRecorder recorder(&connection);
    recorder.watch(*n);
    double value = -1;
    EXPECT_TRUE(n->GetData(value));
    EXPECT_EQ(recorder.log, (Log{"OnGetData n", "WM_DATACHANGED n", "WM_COMERROR n 4"}));
    EXPECT_TRUE(n->Valid());
    EXPECT_FALSE(n->Defined());

    // The undefined state is not permanent: once the module has the parameter, one reload clears
    // it and brings the value 9.
    protozul::Profile defined = module().profile();
    defined.parameters[test_module::kUndefined] = protozul::Parameter::scalar(1, 9);
    module().setProfile(defined);
    EXPECT_TRUE(n->ForceReload());
    EXPECT_TRUE(n->Defined());
    EXPECT_EQ(n->GetDouble(), 9);
}

// The out parameter receives the cached 0x21 even though the read failed, so the return value and
// Valid() have to be checked. The error events replace OnGetData and WM_DATACHANGED.
TEST_F(NumberRead, FailedReadReportsTheStatusAndKeepsThePreviousValue) {
    auto n = number(test_module::kByte);
    n->SetDefaultValue(0x21);
    ready(*n);
    EventRecorder recorder(&connection);
    recorder.watch(*n);
    module().faults().failCode(test_module::kByte, Direction::Read, 1,
                               {false, protocol::kStatusNoAnswer});
    double value = 0;
    EXPECT_FALSE(n->GetData(value));
    EXPECT_EQ(value, 0x21);
    EXPECT_EQ(n->Raw(), 0x21);
    EXPECT_FALSE(n->Valid());
    EXPECT_EQ(recorder.log, (Log{"OnError n 1 read", "WM_COMERROR n 1"}));
}

TEST_F(NumberRead, InvalidateLeavesTheNextReadToTheModuleAndKeepsTheCacheWhenItFails) {
    auto n = number(test_module::kByte);
    ready(*n);
    ASSERT_EQ(n->GetDouble(), 0xA7);
    library.log().clear();

    // Makes no transfer and keeps the cached value, ending just its validity. The next GetData
    // therefore goes to the module and, when that fails, hands out the old 0xA7 with a false
    // result.
    n->Invalidate();
    EXPECT_FALSE(n->Valid());
    EXPECT_TRUE(transfers().empty());

    module().faults().failCode(test_module::kByte, Direction::Read, 1,
                               {false, protocol::kStatusNoAnswer});
    double value = 0;
    EXPECT_FALSE(n->GetData(value));
    EXPECT_EQ(value, 0xA7);
    EXPECT_EQ(transfers().size(), 1u);
}

// No transfer is made, yet the read marks the cached 0x33 valid and raises the same events as a
// successful one.
TEST_F(NumberRead, ClosedLinkMakesTheCachedValueCurrent) {
    auto n = number(test_module::kByte);
    n->SetDefaultValue(0x33);
    ready(*n);
    connection.instance()->CloseLink();
    library.log().clear();
    EventRecorder recorder(&connection);
    recorder.watch(*n);
    EXPECT_EQ(n->GetDouble(), 0x33);
    EXPECT_TRUE(n->Valid());
    EXPECT_TRUE(transfers().empty());
    EXPECT_EQ(recorder.log, (Log{"OnGetData n", "WM_DATACHANGED n"}));
}

// Differs from the closed link: the read also returns true, but the value stays invalid and no
// event is raised.
TEST(NumberWithoutLibrary, ReadsAnswerTrueFromTheUntouchedCacheWithoutEvents) {
    TZulNumber n(nullptr, 0x40);
    n.setObjectName(QStringLiteral("n"));
    n.loaded();
    EventRecorder recorder;
    recorder.watch(n);
    int cached = 0x12;
    n.InitData(cached);
    n.ForceReload();
    double value = 0;
    EXPECT_TRUE(n.GetData(value));
    EXPECT_EQ(value, 0x12);
    EXPECT_FALSE(n.Valid());
    EXPECT_TRUE(recorder.log.empty());
}

TEST(NumberWithoutLibrary, AFailingLibraryIsAnnouncedAtEachAttempt) {
    testing_support::SimulatedProtocolLibrary library;
    library.setVersion({0, 9, 0, 0});
    TZulConnection connection;
    library.attachTo(connection);
    connection.SetDllName(QStringLiteral("ProtoZul.dll"));
    TZulNumber n(nullptr, 0x40);
    n.SetConnection(&connection);
    n.loaded();
    EventRecorder recorder;
    recorder.watch(n);

    // Each ForceReload tries the library again and shows the message again, hence two scripted
    // answers. The result is true all the same, so the failure shows in the dialog and not in the
    // return value.
    testing_support::ScriptedDialogs dialogs;
    dialogs.answerMessage(platform::MessageAnswer::Ok).answerMessage(platform::MessageAnswer::Ok);
    EXPECT_TRUE(n.ForceReload());
    EXPECT_TRUE(n.ForceReload());
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("SER dll not found or out of date!"));
    EXPECT_EQ(dialogs.shown()[0].icon, platform::MessageIcon::Stop);
    EXPECT_TRUE(recorder.log.empty());
}

TEST(NumberWithoutLibrary, ADestroyedConnectionReadsAsNone) {
    auto connection = std::make_unique<TZulConnection>();
    TZulNumber n(nullptr, 0x40);
    n.SetConnection(connection.get());
    // The number outlives its connection here and must not keep a pointer to it, which ForceReload
    // would otherwise follow.
    connection.reset();
    EXPECT_EQ(n.Connection(), nullptr);
    EXPECT_TRUE(n.ForceReload());
}

// Each kind of number reaches the module through its own operations; the paged protocol takes
// codes as a page and a code byte, except by address, which has no paged form.
struct RouteCase {
    const char* name = "";
    int code = 0;
    int row = -1;
    int col = -1;
    bool byAddress = false;
    int address = 0;
    Operation read = Operation::ReadSingle;
    Operation write = Operation::WriteSingle;
    bool paged = false;
    std::uint32_t cmd = 0;
    std::uint8_t page = 0;
    // Expected index arguments: none for a single value, the row for an element, row and column
    // for a cell, the address for access by address.
    std::vector<std::int32_t> indices{};
    double value = 0;
};

void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberRoute : public NumberOnModule, public testing::WithParamInterface<RouteCase> {
protected:
    // GoogleTest creates fixtures without arguments, so a derived class passes the protocol
    // version on; version 2 selects the paged protocol.
    explicit NumberRoute(int protocolVersion = 1) : NumberOnModule(protocolVersion) {}

    // Expects three transfers: the first read, the write of the value plus one, and the forced
    // read that fetches it back from the module instead of the cache. For kByte these are 0xA7
    // read, 0xA8 written and 0xA8 read.
    void readWriteAndCheck() {
        const RouteCase& c = GetParam();
        auto n = number(c.code, c.row, c.col);
        n->SetByAddress(c.byAddress);
        n->SetAddress(c.address);
        ready(*n);
        EXPECT_EQ(n->GetDouble(), c.value);
        EXPECT_TRUE(n->SetData(c.value + 1));
        n->ForceReload();
        EXPECT_EQ(n->GetDouble(), c.value + 1);
        const std::vector<Call> calls = transfers();
        ASSERT_EQ(calls.size(), 3u);
        for (const Call& call : calls) {
            EXPECT_EQ(call.paged, c.paged) << call.operation;
            EXPECT_EQ(call.cmd, c.cmd) << std::hex << call.cmd;
            EXPECT_EQ(call.page, c.page);
            EXPECT_EQ(call.indices, c.indices);
        }
        EXPECT_EQ(calls[0].operation, c.read);
        EXPECT_EQ(calls[1].operation, c.write);
        EXPECT_EQ(calls[1].values, std::vector<std::int32_t>{std::int32_t(c.value) + 1});
    }
};

class UnpagedRoute : public NumberRoute {};
class PagedRoute : public NumberRoute {
protected:
    PagedRoute() : NumberRoute(2) {}
};

TEST_P(UnpagedRoute, TransfersThroughTheOperationsOfItsKind) {
    readWriteAndCheck();
}

TEST_P(PagedRoute, TransfersThroughTheOperationsOfItsKind) {
    readWriteAndCheck();
}

using test_module::kByte;
using test_module::kHighCode;
using test_module::kImageCode;
using test_module::kMatrix;
using test_module::kVector;

constexpr auto kElementRead = Operation::ReadElement;
constexpr auto kElementWrite = Operation::WriteElement;
constexpr auto kCellRead = Operation::ReadMatrixElement;
constexpr auto kCellWrite = Operation::WriteMatrixElement;
constexpr auto kAddressRead = Operation::ReadByAddress;
constexpr auto kAddressWrite = Operation::WriteByAddress;

// The byAddress case also sets a row and a column, and still just the address 0x21 is expected:
// access by address takes precedence over the indices.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UnpagedRoute,
    testing::Values(RouteCase{.name = "single", .code = kByte, .cmd = 0x40, .value = 0xA7},
                    RouteCase{
                        .name = "highCode", .code = kHighCode, .cmd = 0x1000002D, .value = 0x3C},
                    RouteCase{.name = "vectorElement",
                              .code = kVector,
                              .row = 2,
                              .read = kElementRead,
                              .write = kElementWrite,
                              .cmd = 0x50,
                              .indices = {2},
                              .value = 12},
                    RouteCase{.name = "matrixElement",
                              .code = kMatrix,
                              .row = 1,
                              .col = 2,
                              .read = kCellRead,
                              .write = kCellWrite,
                              .cmd = 0x51,
                              .indices = {1, 2},
                              .value = 25},
                    RouteCase{.name = "byAddress",
                              .code = kImageCode,
                              .row = 4,
                              .col = 1,
                              .byAddress = true,
                              .address = 0x21,
                              .read = kAddressRead,
                              .write = kAddressWrite,
                              .cmd = 0x60,
                              .indices = {0x21},
                              .value = 0x21}),
    [](const auto& info) { return std::string(info.param.name); });

// Of these codes only kHighCode lies on another page: it goes out as page 1 with 0x1000002C, where
// the unpaged call carries 0x1000002D.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PagedRoute,
    testing::Values(
        RouteCase{.name = "single", .code = kByte, .paged = true, .cmd = 0x40, .value = 0xA7},
        RouteCase{.name = "highCode",
                  .code = kHighCode,
                  .paged = true,
                  .cmd = 0x1000002C,
                  .page = 1,
                  .value = 0x3C},
        RouteCase{.name = "vectorElement",
                  .code = kVector,
                  .row = 2,
                  .read = kElementRead,
                  .write = kElementWrite,
                  .paged = true,
                  .cmd = 0x50,
                  .indices = {2},
                  .value = 12},
        RouteCase{.name = "matrixElement",
                  .code = kMatrix,
                  .row = 1,
                  .col = 2,
                  .read = kCellRead,
                  .write = kCellWrite,
                  .paged = true,
                  .cmd = 0x51,
                  .indices = {1, 2},
                  .value = 25},
        RouteCase{.name = "byAddressIsNeverPaged",
                  .code = kImageCode,
                  .byAddress = true,
                  .address = 0x21,
                  .read = kAddressRead,
                  .write = kAddressWrite,
                  .cmd = 0x60,
                  .indices = {0x21},
                  .value = 0x21}),
    [](const auto& info) { return std::string(info.param.name); });

// The coefficients divide by 10: raw 25 is 2.5 and becomes 3, raw -25 becomes -3, while 24 and -24
// go to 2 and -2. Rounding halves to even would give 2 and -2 for the first pair.
TEST_F(NumberRead, GetIntRoundsHalvesAwayFromZero) {
    auto n = number(test_module::kSignedWord);
    n->SetDataLength(2);
    n->SetSigned(true);
    n->SetTransformation(ttFormula);
    n->setCoeffs(1, 0, 0, 10);
    ready(*n);
    for (const auto& [raw, expected] : {std::pair{25, 3}, {-25, -3}, {24, 2}, {-24, -2}}) {
        int cached = raw;
        n->InitData(cached);
        EXPECT_EQ(n->GetInt(), expected) << raw;
    }
    // The module holds raw -2, which is -0.2: GetInt rounds it to 0 while GetDouble keeps the
    // fraction.
    n->ForceReload();
    EXPECT_EQ(n->GetInt(), 0);
    EXPECT_EQ(n->GetDouble(), -0.2);
}

TEST_F(NumberRead, UpdateDataTakesTheBufferStartAndIgnoresAShortOne) {
    auto n = number(test_module::kSignedWord);
    n->SetDataLength(2);
    n->SetSigned(true);
    ready(*n);
    EventRecorder recorder;
    recorder.watch(*n);
    // The low byte comes first, so FE FF is 0xFFFE: -2 as a signed word, 65534 as an unsigned one.
    // The third byte lies beyond the data length and is ignored.
    const std::uint8_t word[] = {0xFE, 0xFF, 0x99};
    n->UpdateData(word);
    EXPECT_EQ(n->Raw(), -2);
    EXPECT_EQ(recorder.log, (Log{"OnGetData n", "WM_DATACHANGED n"}));

    recorder.log.clear();
    // One byte is too few for a two-byte number, so the buffer is dropped whole: the value stays
    // and no event is raised.
    n->UpdateData(std::span(word, 1));
    EXPECT_EQ(n->Raw(), -2);
    EXPECT_TRUE(recorder.log.empty());

    n->SetSigned(false);
    n->UpdateData(word);
    EXPECT_EQ(n->Raw(), 0xFFFE);
    EXPECT_TRUE(transfers().empty());
}

}  // namespace
