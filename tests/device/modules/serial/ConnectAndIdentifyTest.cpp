/*
 * Follows a connection to a simulated module from the port search to the closing of the link.
 * ConnectAndIdentify finds the module and fills Identity, ReadIdentification then opens the link
 * and reads the few values that identify the module's family, and Disconnect undoes this. The
 * tests set up a profile first, build the simulator from it, and compare the library's call log,
 * the delivered events and the Identity fields. The log is cleared between steps, so that an
 * expected list covers one step only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "device/link/DeviceEventCodes.h"
#include "device/values/TZulNumber.h"
#include "device/values/arrays/TZulVector.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "tests/device/EventRecorder.h"
#include "tests/support/ModuleOnSimulator.h"

namespace {

using protozul::Operation;

// Customer 7 and firmware 12 are fixed, which lets the tests expect them as constants. Without a
// boot loader number the module counts as running its normal firmware.
protozul::Identity identity(std::uint8_t type, std::uint8_t subType,
                            std::optional<std::uint8_t> bootLoader = std::nullopt) {
    protozul::Identity id;
    id.customer = 7;
    id.type = type;
    id.subType = subType;
    id.firmware = 12;
    id.bootLoader = bootLoader;
    return id;
}

// Swaps only the identity of the built-in profile. That is enough for the port search; the tests
// that read parameters start from dictionaryProfile instead.
protozul::Profile profileOf(const protozul::Identity& id) {
    protozul::Profile profile = protozul::builtInProfile();
    profile.identity = id;
    return profile;
}

// The module's identity bytes as input, followed by the fields expected from them. Rows are filled
// by position, so a new field must be added at the same place in every row.
struct IdentityRow {
    std::string name;
    protozul::Identity module;
    int type, subType, firmware;
    bool bootLoader;
    int bootLoaderType, family;
    bool highVariant, bit6;
    int variant, kind, programmingType, programmingParameter, loader;
    bool selector;
};

TEST(ConnectAndIdentify, TurnsTheIdentificationBytesIntoTheWholeIdentity) {
    // The sub type is split: 0x45 is 64 + 5, so the row expects sub type 5 with bit6 set, and
    // programming parameter 58 where 60/1 has 32. A boot loader row expects firmware -1, although
    // the identity carries 12. A variant of -1 stands for no matching model, as for 60/3, and the
    // unknown type 200 still gets kind 2, programming type 4 and parameter 2.
    const IdentityRow rows[] = {
        {"60/1", identity(60, 1), 60, 1, 12, false, 0, 1, false, false, 3, 2, 5, 32, 0, true},
        {"60/3", identity(60, 3), 60, 3, 12, false, 0, 1, false, false, -1, 2, 5, 32, 0, true},
        {"60/0x45", identity(60, 0x45), 60, 5, 12, false, 0, 1, false, true, 7, 2, 5, 58, 0, true},
        {"60/0x46", identity(60, 0x46), 60, 6, 12, false, 0, 1, true, true, 8, 2, 7, 58, 0, true},
        {"boot loader", identity(60, 6, 5), 60, 6, -1, true, 5, 1, true, false, 8, 2, 7, 32, 0,
         true},
        {"89/1", identity(89, 1), 89, 1, 12, false, 0, 3, false, false, 0, 3, 5, 2, 0, true},
        {"89/2", identity(89, 2), 89, 2, 12, false, 0, 3, false, false, 1, 3, 5, 2, 0, true},
        {"89/3", identity(89, 3), 89, 3, 12, false, 0, 3, false, false, -1, 3, 5, 2, 0, true},
        {"34", identity(34, 0), 34, 0, 12, false, 0, 0, false, false, 2, 2, 4, 2, 0, false},
        {"21", identity(21, 0), 21, 0, 12, false, 0, 2, false, false, 1, 2, 4, 2, 19998, true},
        {"40", identity(40, 0), 40, 0, 12, false, 0, 2, false, false, 0, 2, 4, 2, 19998, true},
        {"76", identity(76, 0), 76, 0, 12, false, 0, 2, false, false, 1, 2, 4, 2, 0, true},
        {"11", identity(11, 0), 11, 0, 12, false, 0, 0, false, false, -1, 1, 4, 2, 19997, false},
        {"81", identity(81, 0), 81, 0, 12, false, 0, 0, false, false, -1, 1, 4, 2, 0, true},
        {"95", identity(95, 0), 95, 0, 12, false, 0, 4, false, false, -1, 4, 5, 2, 19995, true},
        {"99", identity(99, 0), 99, 0, 12, false, 0, 5, false, false, -1, 4, 5, 2, 0, true},
        {"unknown", identity(200, 9), 200, 9, 12, false, 0, 0, false, false, -1, 2, 4, 2, 0, false},
    };
    for (const IdentityRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new simulator for each row, so that no identity or known port carries over from the
        // row before.
        ModuleOnSimulator on(profileOf(row.module));
        ASSERT_TRUE(on.serial().ConnectAndIdentify(5, nullptr));
        const DeviceIdentity& id = on.serial().Identity;
        EXPECT_EQ(on.serial().DeviceIdentification, row.module.bytes());
        EXPECT_EQ(id.DeviceCustomerCode, 7);
        EXPECT_EQ(id.DeviceType, row.type);
        EXPECT_EQ(id.DeviceSubType, row.subType);
        EXPECT_EQ(id.FirmwareVersion, row.firmware);
        EXPECT_EQ(id.BootloaderMode, row.bootLoader);
        EXPECT_EQ(id.BootLoaderType, row.bootLoaderType);
        EXPECT_EQ(id.ParameterFamily, row.family);
        EXPECT_EQ(id.FamilyHighVariant, row.highVariant);
        EXPECT_EQ(id.SubTypeBit6, row.bit6);
        EXPECT_EQ(id.DeviceModelIndex, row.variant);
        EXPECT_EQ(id.DeviceCatalogKind, row.kind);
        EXPECT_EQ(id.ProgrammingType, row.programmingType);
        EXPECT_EQ(id.ProgrammingParameter, row.programmingParameter);
        EXPECT_EQ(id.LoaderResource, row.loader);
        EXPECT_EQ(id.ProgramOperationSelector, row.selector);
        EXPECT_EQ(id.BaudIndex, 5);
        EXPECT_EQ(id.PortNumber, 2);
    }
}

// Keeps the two kinds of port search in call order and drops everything else, so a test can
// compare which search ran first and whether a second one followed.
std::vector<Operation> searches(protozul::CallLog& log) {
    std::vector<Operation> found;
    for (const protozul::Call& call : log.calls()) {
        if (call.operation == Operation::Identify || call.operation == Operation::IdentifyOnPort)
            found.push_back(call.operation);
    }
    return found;
}

TEST(ConnectAndIdentify, SetsTheLibraryUpOnEveryCallAndSearchesTheKnownPortFirst) {
    ModuleOnSimulator on(profileOf(identity(60, 1)));
    DeviceEventWindow window(false);
    ASSERT_TRUE(on.serial().ConnectAndIdentify(5, &window));
    // No port is known yet, so the general search runs at once.
    EXPECT_EQ(searches(on.log()), std::vector<Operation>{Operation::Identify});
    EXPECT_EQ(on.module().timeout(), 1000);
    EXPECT_EQ(on.log().of(Operation::SetNotifyWindow).size(), 1u);

    on.log().clear();
    ASSERT_TRUE(on.serial().ConnectAndIdentify(5, nullptr));
    // The port found by the first call is tried alone, and since the module answers there, the
    // general search is left out. Normal mode, startup option and timeout are still set again,
    // once each.
    EXPECT_EQ(searches(on.log()), std::vector<Operation>{Operation::IdentifyOnPort});
    EXPECT_EQ(on.log().of(Operation::IdentifyOnPort)[0].indices, (std::vector<std::int32_t>{2, 2}));
    EXPECT_EQ(on.log().of(Operation::EnterNormalMode).size(), 1u);
    EXPECT_EQ(on.log().of(Operation::SetStartupOption).size(), 1u);
    EXPECT_EQ(on.log().of(Operation::SetTimeout).size(), 1u);
    // No window was passed this time, so none is registered.
    EXPECT_TRUE(on.log().of(Operation::SetNotifyWindow).empty());
    ModuleOnSimulator::deliver();
    EXPECT_FALSE(window.valuesOf(deScanningPort).empty());

    // No answer at another speed: the known port, then every port, and the identity is reset.
    on.log().clear();
    EXPECT_FALSE(on.serial().ConnectAndIdentify(3, nullptr));
    EXPECT_EQ(searches(on.log()),
              (std::vector<Operation>{Operation::IdentifyOnPort, Operation::Identify}));
    // A failed search puts the fields back to their starting values instead of leaving those of
    // the last module. Port -1 matters most: it is what makes the next call skip the known port.
    const DeviceIdentity& id = on.serial().Identity;
    EXPECT_EQ(id.PortNumber, -1);
    EXPECT_EQ(id.DeviceType, 0);
    EXPECT_EQ(id.FirmwareVersion, -1);
    EXPECT_EQ(id.DeviceModelIndex, -1);
    EXPECT_EQ(id.DeviceCatalogKind, 0);
    EXPECT_EQ(id.ProgrammingType, 4);
    EXPECT_EQ(id.ProgrammingParameter, 2);
    EXPECT_FALSE(id.ProgramOperationSelector);

    on.log().clear();
    // At the right speed again, but with the port forgotten, so only the general search is
    // expected.
    ASSERT_TRUE(on.serial().ConnectAndIdentify(5, nullptr));
    EXPECT_EQ(searches(on.log()), std::vector<Operation>{Operation::Identify});
}

TEST(ConnectAndIdentify, WithoutTheProtocolLibraryShowsTheConnectionsMessageAndFails) {
    DataModulesUnderTest modules;
    modules.create();
    // One answer is queued per message: opening the library shows one, and ConnectAndIdentify,
    // which fails for the same reason, shows another. No simulated library is attached here.
    modules.dialogs.answerMessage(platform::MessageAnswer::Ok);
    EXPECT_EQ(modules.serial->OpenProtocolLibrary(nullptr), deviceResult::kProtocolLibraryMissing);
    modules.dialogs.answerMessage(platform::MessageAnswer::Ok);
    EXPECT_FALSE(modules.serial->ConnectAndIdentify(5, nullptr));
    EXPECT_EQ(modules.dialogs.shown().size(), 2u);
    EXPECT_EQ(modules.serial->Identity.DeviceCatalogKind, 0);
}

// The reads of parameters, by code, with a vector's reads of one code counted once.
std::vector<int> readCodes(protozul::CallLog& log) {
    std::vector<int> codes;
    for (const protozul::Call& call : log.calls()) {
        const bool read = call.operation == Operation::ReadSingle ||
                          call.operation == Operation::ReadElement ||
                          call.operation == Operation::ReadMatrixElement ||
                          call.operation == Operation::ReadByAddress;
        // Only neighbouring repeats are merged. Codes 10, 10, 20, 10 give 10, 20, 10, so a value
        // read again later still shows up, which the order checks rely on.
        if (read && (codes.empty() || codes.back() != call.code))
            codes.push_back(call.code);
    }
    return codes;
}

int codeOf(TZulSerialData* value) {
    return value->SerialCode();
}

std::vector<std::int32_t> textCells(const char* text) {
    std::vector<std::int32_t> cells;
    // The cast keeps characters above 127 positive: where char is signed, 0xE9 would otherwise
    // become -23 instead of 233. The terminating zero isn't added.
    for (const char* c = text; *c; ++c)
        cells.push_back(std::uint8_t(*c));
    return cells;
}

TEST(ReadIdentification, ReadsTheIdentifyingValuesOfType60InOrderAndAnnouncesTheStoredDate) {
    protozul::Profile profile = protozul::dictionaryProfile(identity(60, 1));
    const std::vector<std::int32_t> name = textCells("Caf\xE9");
    ASSERT_EQ(protozul::setEntryValues(profile, "NomeConfigurazione", name), std::nullopt);
    // The last four bytes hold the stored date, lowest byte first: 0x10, 0x2E, 0x01, 0x00 make
    // 0x12E10, the value expected with the configuration name event.
    const std::vector<std::int32_t> pending = {0x06, 0, 0, 0, 0x10, 0x2E, 0x01, 0x00};
    ASSERT_EQ(protozul::setEntryValues(profile, "VettorePC", pending), std::nullopt);
    const std::vector<std::int32_t> sub = {9};
    ASSERT_EQ(protozul::setEntryValues(profile, "SottoVersioneFW", sub), std::nullopt);
    ModuleOnSimulator on(profile);
    // Two windows, to show that the events go to all open ones and not just to one.
    DeviceEventWindow first;
    DeviceEventWindow second;
    ASSERT_TRUE(on.serial().ConnectAndIdentify(5, nullptr));
    on.log().clear();

    EXPECT_EQ(on.serial().ReadIdentification(), 0);
    EXPECT_TRUE(on.serial().Identity.DeviceOnline);
    TSerialDataModule& s = on.serial();
    const int vettore = codeOf(s.Value(u"VettorePC"));
    // VettorePC is expected twice, before and after the name. The name's reads lie between, so
    // readCodes keeps both.
    EXPECT_EQ(
        readCodes(on.log()),
        (std::vector<int>{codeOf(s.Value(u"Cliente313N")), codeOf(s.Value(u"SottoVersioneFW")),
                          codeOf(s.Value(u"PersonalizzazioneFW")),
                          codeOf(s.Value(u"MinimaVersioneSoftwarePC")), vettore,
                          codeOf(s.Value(u"NomeConfigurazione")), vettore}));
    EXPECT_EQ(s.Identity.FirmwareSubVersion, 9);
    EXPECT_EQ(s.ConfigurationName, QStringLiteral("Café"));
    // The clock of the test modules records sleeps, so the single pause of one millisecond can be
    // checked exactly.
    EXPECT_EQ(on.modules.clock.sleeps(),
              std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1)});
    ModuleOnSimulator::deliver();
    // Order counts as well as content: the pending state comes before the name with its date.
    const std::vector<DeviceEvent> expected = {{dePendingState, 2}, {deConfigurationName, 0x12E10}};
    EXPECT_EQ(first.events, expected);
    EXPECT_EQ(second.events, expected);

    // Already open: nothing is read.
    on.log().clear();
    EXPECT_EQ(s.ReadIdentification(), 0);
    EXPECT_TRUE(readCodes(on.log()).empty());
    EXPECT_TRUE(on.log().of(Operation::OpenLink).empty());

    // With the link closed the name is announced without a date, and closing fires no flags.
    s.Disconnect(false);
    first.events.clear();
    // The name read earlier is kept, so it can be announced again without the module. The date
    // isn't available and 0 is sent in its place.
    s.ReadConfigurationName();
    ModuleOnSimulator::deliver();
    EXPECT_EQ(first.events, (std::vector<DeviceEvent>{{deConfigurationName, 0}}));
    EXPECT_EQ(s.ConfigurationName, QStringLiteral("Café"));

    // What opening read survives the next identification; the firmware checks compare it.
    ASSERT_TRUE(s.ConnectAndIdentify(5, nullptr));
    EXPECT_EQ(s.Identity.FirmwareSubVersion, 9);
}

// Covers the families that read little when the link opens. Type 34 reads nothing at all, yet
// opening must still succeed.
TEST(ReadIdentification, ReadsTheIdentifyingValuesOfEachFamilyInOrder) {
    struct Row {
        std::uint8_t type;
        std::vector<const char16_t*> reads;
        int subVersion;
    };
    const std::vector<const char16_t*> customer = {u"ClienteMicrochip"};
    const Row rows[] = {
        {21, customer, 0},
        {40, customer, 0},
        {47, customer, 0},
        {70, customer, 0},
        {76, customer, 0},
        {89, {u"SottoVersioneSW", u"NomeConfigurazioneEmuPress"}, 5},
        {95, {u"NomeConfEmuLivelloUSA"}, 0},
        {34, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.type));
        protozul::Profile profile = protozul::dictionaryProfile(identity(row.type, 1));
        // A sub version of 0 means the row leaves the profile alone and expects Identity to show
        // 0. Only type 89 sets one, and it must be in the profile before the simulator is built.
        if (row.subVersion) {
            const std::vector<std::int32_t> sub = {row.subVersion};
            ASSERT_EQ(protozul::setEntryValues(profile, "SottoVersioneSW", sub), std::nullopt);
        }
        ModuleOnSimulator on(profile);
        ASSERT_TRUE(on.serial().ConnectAndIdentify(5, nullptr));
        on.log().clear();

        EXPECT_EQ(on.serial().ReadIdentification(), 0);
        std::vector<int> expected;
        for (const char16_t* name : row.reads) {
            TZulSerialData* value = on.serial().Value(name);
            // Stops here if a name in the table is unknown, since codeOf uses the pointer without
            // checking it.
            ASSERT_NE(value, nullptr);
            expected.push_back(codeOf(value));
        }
        EXPECT_EQ(readCodes(on.log()), expected);
        EXPECT_EQ(on.serial().Identity.FirmwareSubVersion, row.subVersion);
    }
}

TEST(ReadIdentification, RefusedBootLoaderAndFailedReadsEndAsSpecified) {
    {
        SCOPED_TRACE("refused");
        ModuleOnSimulator on(protozul::dictionaryProfile(identity(60, 1)));
        ASSERT_TRUE(on.serial().ConnectAndIdentify(5, nullptr));
        // The refusal is switched on after the search, so identification succeeds and only the
        // opening of the link fails.
        on.module().refuseOpenLink(true);
        EXPECT_EQ(on.serial().ReadIdentification(), deviceResult::kCommunicationRefused);
        EXPECT_FALSE(on.serial().Identity.DeviceOnline);
    }
    {
        SCOPED_TRACE("boot loader");
        ModuleOnSimulator on(protozul::dictionaryProfile(identity(60, 6, 5)));
        ASSERT_TRUE(on.serial().ConnectAndIdentify(5, nullptr));
        // Identification already shows the boot loader, so the function returns before any attempt
        // to open the link.
        EXPECT_EQ(on.serial().ReadIdentification(), deviceResult::kBootLoader);
        EXPECT_TRUE(on.log().of(Operation::OpenLink).empty());
    }
    {
        SCOPED_TRACE("failing read");
        ModuleOnSimulator on(protozul::dictionaryProfile(identity(89, 1)));
        ASSERT_TRUE(on.serial().ConnectAndIdentify(5, nullptr));
        // Only reads of this one code fail. The failure goes to the value's OnError, once, while
        // ReadIdentification still returns 0 and the module counts as online.
        on.module().faults().failCode(codeOf(on.serial().Value(u"SottoVersioneSW")),
                                      protozul::Direction::Read);
        int errors = 0;
        on.serial().Value(u"SottoVersioneSW")->OnError = [&](QObject*, int, bool) { ++errors; };
        EXPECT_EQ(on.serial().ReadIdentification(), 0);
        EXPECT_EQ(errors, 1);
        EXPECT_TRUE(on.serial().Identity.DeviceOnline);
    }
}

TEST(ReadIdentification, EmulatorsAnnounceANonEmptyNameOnly) {
    struct Row {
        std::uint8_t type;
        const char* entry;
        const char* name;
        std::vector<DeviceEvent> events;
    };
    // The two rows for type 99 differ only in the name: with text there is one event, with an
    // empty name none. The event value is 0, as no date goes with these names.
    const Row rows[] = {
        {89, "NomeConfigurazioneEmuPress", "Press", {{deConfigurationName, 0}}},
        {95, "NomeConfEmuLivelloUSA", "USA", {{deConfigurationName, 0}}},
        {99, "NomeConfigurazioneEmuLiv", "Livello", {{deConfigurationName, 0}}},
        {99, "NomeConfigurazioneEmuLiv", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " \"" + row.name + "\"");
        protozul::Profile profile = protozul::dictionaryProfile(identity(row.type, 0));
        // For the empty row the profile keeps its own entry, and the check at the end expects that
        // to read as an empty name.
        if (*row.name) {
            ASSERT_EQ(protozul::setEntryValues(profile, row.entry, textCells(row.name)),
                      std::nullopt);
        }
        ModuleOnSimulator on(profile);
        DeviceEventWindow window;
        ASSERT_TRUE(on.connect());
        ModuleOnSimulator::deliver();
        EXPECT_EQ(window.events, row.events);
        EXPECT_EQ(on.serial().ConfigurationName, QString::fromLatin1(row.name));
    }
}

// Both values belong to the level module, not the serial one. The order is also the reverse of
// type 89, which reads its sub version before the name.
TEST(ReadIdentification, Type99ReadsTheLevelEmulatorsSubVersionAfterTheName) {
    protozul::Profile profile = protozul::dictionaryProfile(identity(99, 0));
    const std::vector<std::int32_t> sub = {4};
    ASSERT_EQ(protozul::setEntryValues(profile, "SottoVersioneSW", sub), std::nullopt);
    ModuleOnSimulator on(profile);
    ASSERT_TRUE(on.serial().ConnectAndIdentify(5, nullptr));
    on.log().clear();
    EXPECT_EQ(on.serial().ReadIdentification(), 0);
    EXPECT_EQ(readCodes(on.log()),
              (std::vector<int>{codeOf(on.level().Value(u"NomeConfigurazioneEmuLiv")),
                                codeOf(on.level().Value(u"SottoVersioneSW"))}));
    EXPECT_EQ(on.serial().Identity.FirmwareSubVersion, 4);
}

TEST(Reconnect, AnswersOnlyWhileTheLinkIsOpenAndTheModuleIsThere) {
    ModuleOnSimulator on(protozul::dictionaryProfile(identity(60, 1)));
    ASSERT_TRUE(on.serial().ConnectAndIdentify(5, nullptr));
    // Finding the module isn't enough: ReadIdentification opens the link, and until then Reconnect
    // returns false.
    EXPECT_FALSE(on.serial().Reconnect());
    ASSERT_EQ(on.serial().ReadIdentification(), 0);
    EXPECT_TRUE(on.serial().Reconnect());
    // The link was opened and never closed, so this shows that Reconnect also needs an answer from
    // the module itself.
    on.module().setUnplugged(true);
    EXPECT_FALSE(on.serial().Reconnect());
}

TEST(Disconnect, KeepsTheLibraryUnlessToldAndTheDeviceType) {
    ModuleOnSimulator on(protozul::dictionaryProfile(identity(60, 1)));
    ASSERT_TRUE(on.connect());
    // The poll is started so that the check below can show that Disconnect stops it.
    on.serial().EnableRefresh(true);
    on.serial().Disconnect(false);
    EXPECT_TRUE(on.serial().ZulConnection().libLoaded());
    EXPECT_FALSE(on.serial().Identity.DeviceOnline);
    EXPECT_FALSE(on.serial().RefreshEnabled());
    // The type outlives the connection, although the module is no longer online.
    EXPECT_EQ(on.serial().Identity.DeviceType, 60);
    EXPECT_FALSE(on.module().IsLinkOpen());
}

// Clearing the configuration copy must not bring the library back nor reach the module.
TEST(Disconnect, ClearsTheConfigurationCopyWithoutLoadingTheLibraryOrTransferring) {
    ModuleOnSimulator on(protozul::dictionaryProfile(identity(60, 1)));
    ASSERT_TRUE(on.connect());
    auto* copy = on.serial().ValueAs<TZulNumber>(u"CopiaConfigurazione");
    // Set to something other than 0 so that the clearing can be seen. This comes before the
    // recorder starts watching and the log is emptied, so neither holds traces of it.
    ASSERT_TRUE(copy->SetInt(1));
    EventRecorder clients;
    clients.watch(*copy);
    on.log().clear();

    on.serial().Disconnect(true);
    EXPECT_FALSE(on.serial().ZulConnection().libLoaded());
    // The connection closes the port on unloading; no library comes back, nothing is sent.
    const std::vector<Operation> expected = {Operation::CloseLink, Operation::IsLinkOpen,
                                             Operation::ClosePort, Operation::Destroy};
    EXPECT_EQ(on.log().operations(), expected);
    EXPECT_EQ(copy->Raw(), 0);
    // Clearing without a transfer must still tell the value's clients, or they would go on showing
    // the old content.
    EXPECT_NE(
        std::find(clients.log.begin(), clients.log.end(), "WM_DATACHANGED CopiaConfigurazione"),
        clients.log.end());
}

TEST(Disconnect, ADestroyedModuleThatNeverConnectedLoadsNoLibrary) {
    protozul::Profile profile = protozul::dictionaryProfile(identity(60, 1));
    testing_support::SimulatedProtocolLibrary library(profile);
    {
        // The inner block destroys the modules before the log is checked, because their
        // destruction is what is tested. The library stands outside it, so the log is still there
        // afterwards.
        DataModulesUnderTest modules;
        modules.create();
        library.attachTo(modules.serial->ZulConnection());
    }
    EXPECT_TRUE(library.log().calls().empty());
}

}  // namespace
