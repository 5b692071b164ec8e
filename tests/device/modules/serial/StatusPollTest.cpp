/*
 * Drives the periodic status polls of the serial and the level module against a simulated device.
 * A tick reads one packet under the connection's lock, passes its bytes to the packet fields, and
 * these notify their clients, the live display and, for the serial module, an acquisition hook.
 * The first tests cover when a tick reads and whether its timer keeps running, the next ones what
 * the buffer and the handlers make of the bytes. The last tests cover side effects of parameter
 * reads and writes: events to the windows, a pause, and the flag for pending changes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "device/link/DeviceEventCodes.h"
#include "device/values/TZulNumber.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulVector.h"
#include "platform/text/FormatSettings.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "tests/device/EventRecorder.h"
#include "tests/support/AcquisitionHookRecorder.h"
#include "tests/support/LiveValueWindowRecorder.h"
#include "tests/support/ModuleOnSimulator.h"

namespace {

using namespace std::chrono_literals;
using protozul::Operation;

// The firmware number is the same for all profiles here, so tests differ just in type and subtype.
protozul::Profile profileOf(std::uint8_t type, std::uint8_t subType = 0) {
    protozul::Identity id;
    id.type = type;
    id.subType = subType;
    id.firmware = 12;
    return protozul::dictionaryProfile(id);
}

// Unloaded means that nothing was connected at all, Closed that the connection was prepared
// without opening the link, and ReadFails that the link is open but packet reads return errors.
enum class Link { Closed, Unloaded, Open, ReadFails };

// One tick and its expected traces. A failed read still counts in packetReads, because the attempt
// is logged; runningAfter stands for both the timer and the module's own enabled flag.
struct TickRow {
    const char* name;
    bool levelEmulator;
    Link link;
    std::size_t packetReads;
    bool runningAfter;
    int hookSteps;
    bool fieldsNotified;
};

// The two modules differ when there is no open link: the serial poll keeps its timer running and
// tries again, while the level poll switches itself off. After a failed read both go on, but no
// field is notified and the hook isn't called.
TEST(StatusPoll, ATickOfEitherModuleReadsOnePacketUnderTheLockOnlyWhileTheLinkIsOpen) {
    const TickRow rows[] = {
        {"serial, link closed", false, Link::Closed, 0, true, 0, false},
        {"serial, library unloaded", false, Link::Unloaded, 0, true, 0, false},
        {"serial, link open", false, Link::Open, 1, true, 1, true},
        {"serial, read fails", false, Link::ReadFails, 1, true, 0, false},
        {"level, link closed", true, Link::Closed, 0, false, 0, false},
        {"level, library unloaded", true, Link::Unloaded, 0, false, 0, false},
        {"level, link open", true, Link::Open, 1, true, 0, true},
        {"level, read fails", true, Link::ReadFails, 1, true, 0, false},
    };
    for (const TickRow& row : rows) {
        SCOPED_TRACE(row.name);
        ModuleOnSimulator on(profileOf(99));
        if (row.link == Link::Closed) {
            // This succeeds without opening the link; the link opens with a later
            // ReadIdentification, as the next test shows.
            ASSERT_TRUE(on.serial().ConnectAndIdentify(5, nullptr));
        } else if (row.link != Link::Unloaded) {
            ASSERT_TRUE(on.connect());
        }
        if (row.link == Link::ReadFails)
            on.module().failPacketReads(true);
        testing_support::AcquisitionHookRecorder hook;
        // The recorder must see the fields of one packet, so the lock has to be still held when
        // the hook runs.
        hook.onStep = [&] { EXPECT_TRUE(on.serial().ZulConnection().isLockHeld()); };
        on.serial().setAcquisitionHook(&hook);
        const std::vector<TZulPacketData*>& fields =
            row.levelEmulator ? on.level().PacketList() : on.serial().PacketList();
        EventRecorder notices;
        for (TZulPacketData* field : fields)
            notices.watch(*field);
        // Connecting makes calls of its own, so the log is emptied just before the tick.
        on.log().clear();

        if (row.levelEmulator) {
            on.level().EnableRefresh(true);
            // The tick handler is called directly, so exactly one tick runs whatever the timer's
            // interval is.
            on.level().TimerRefreshDataTimer();
        } else {
            on.serial().EnableRefresh(true);
            on.serial().TimerRefreshTimer();
        }

        const std::vector<protozul::Call> reads = on.log().of(Operation::ReadPacket);
        // Asserted and not merely expected: the row's remaining checks make sense only with the
        // right number of reads.
        ASSERT_EQ(reads.size(), row.packetReads);
        for (const protozul::Call& read : reads)
            EXPECT_TRUE(read.lockHeld);
        ManualTimer& timer = row.levelEmulator ? *on.modules.levelTimer : *on.modules.serialTimer;
        EXPECT_EQ(timer.isActive(), row.runningAfter);
        EXPECT_EQ(row.levelEmulator ? on.level().RefreshEnabled() : on.serial().RefreshEnabled(),
                  row.runningAfter);
        EXPECT_EQ(hook.steps, row.hookSteps);
        EXPECT_EQ(!notices.log.empty(), row.fieldsNotified);
        // A tick must not load the library as a side effect of asking for the link.
        if (row.link == Link::Unloaded) {
            EXPECT_FALSE(on.serial().ZulConnection().libLoaded());
        }
        // The hook is destroyed before the module, which was declared earlier, so it is detached
        // first.
        on.serial().setAcquisitionHook(nullptr);
    }
}

// Opening the link doesn't revive a level poll that stopped itself. It needs another
// EnableRefresh(true), after which one firing gives one packet read and the timer stays active.
TEST(StatusPoll, TheLevelPollStaysStoppedAfterAClosedTickUntilEnabled) {
    ModuleOnSimulator on(profileOf(99));
    ASSERT_TRUE(on.serial().ConnectAndIdentify(5, nullptr));
    on.level().EnableRefresh(true);
    on.modules.levelTimer->fire();
    EXPECT_FALSE(on.modules.levelTimer->isActive());
    ASSERT_EQ(on.serial().ReadIdentification(), 0);
    EXPECT_FALSE(on.modules.levelTimer->isActive());
    on.level().EnableRefresh(true);
    on.modules.levelTimer->fire();
    EXPECT_EQ(on.log().of(Operation::ReadPacket).size(), 1u);
    EXPECT_TRUE(on.modules.levelTimer->isActive());
}

// Builds a packet of equal bytes, so that a decoded value tells which packet it came from.
std::vector<std::uint8_t> packet(std::size_t size, std::uint8_t fill) {
    return std::vector<std::uint8_t>(size, fill);
}

// The hook runs after the last field decoded; a short packet neither shrinks the next read nor
// keeps a field from decoding what the buffer holds.
TEST(StatusPoll, RecordsAfterEveryFieldAndReadsTheWholeBufferAfterAShortPacket) {
    ModuleOnSimulator on(profileOf(60, 1));
    ASSERT_TRUE(on.connect());
    testing_support::AcquisitionHookRecorder hook;
    std::vector<int> lastFieldAtStep;
    hook.onStep = [&] {
        EXPECT_TRUE(on.serial().ZulConnection().isLockHeld());
        // Notes the low byte of the last field in the list at the moment the hook runs. If the
        // hook ran before that field was decoded, the value would belong to the previous packet.
        lastFieldAtStep.push_back(on.serial().PacketList().back()->Raw() & 0xFF);
    };
    on.serial().setAcquisitionHook(&hook);
    std::vector<int> statusBytes;
    on.serial().StatusByteCallback = [&](int value) { statusBytes.push_back(value); };

    // Each byte is its offset plus one, so a field at offset n decodes n + 1 and the last byte of
    // the packet is 60.
    std::vector<std::uint8_t> full(60);
    for (std::size_t i = 0; i < full.size(); ++i)
        full[i] = std::uint8_t(i + 1);
    // The packets are handed out one per tick: a full one of 0x21, a short one of four bytes 0x33,
    // and the numbered one. The short one must not reduce the length asked for next, or byte 59
    // would never arrive.
    on.module().scriptPackets(0, {packet(60, 0x21), packet(4, 0x33), full});
    on.serial().TimerRefreshTimer();
    on.serial().TimerRefreshTimer();
    EXPECT_EQ(on.serial().Packet.PacketLength, 4);
    // StatoSwitch lies beyond the short packet and decodes the byte the buffer kept.
    EXPECT_EQ(statusBytes, std::vector<int>(8, 0x21));
    on.serial().TimerRefreshTimer();
    EXPECT_EQ(on.serial().Packet.PacketLength, 60);
    EXPECT_EQ(on.serial().Packet.PacketBuffer[59], 60);
    // The offset is taken from the profile, so the expectation holds wherever the last field lies.
    // On the second tick it shows 0x33 if it falls inside the four bytes received, otherwise the
    // 0x21 left from the first.
    const int lastOffset = on.serial().PacketList().back()->Offset();
    EXPECT_EQ(lastFieldAtStep,
              (std::vector<int>{0x21, lastOffset < 4 ? 0x33 : 0x21, lastOffset + 1}));

    // Without a hook the poll must go on as before; the count stays at three although a fourth
    // tick runs.
    on.serial().setAcquisitionHook(nullptr);
    on.serial().TimerRefreshTimer();
    EXPECT_EQ(hook.steps, 3);
    EXPECT_TRUE(on.modules.serialTimer->isActive());
}

// Raw packet values and what the display should show for them. The trimmer text is given twice,
// once for each decimal separator.
struct HandlerRow {
    const char* name;
    int rpmRaw, tpsRaw, trimmerRaw;
    int gauge;
    int bar;
    const char* trimmerPoint;
    const char* trimmerComma;
};

// The speed shows 0 in the 499 rpm row and for raw 0, but 2000 in the last one. The throttle bar
// is a percentage of 255: raw 52 gives 20.39 and shows 20. The trimmer spreads 5 V over 255 steps:
// raw 128 gives 2.5098 and shows 2.51, and a whole 5 has no decimals.
TEST(StatusPoll, LiveHandlersShowWhatTheirValuesSay) {
    const HandlerRow rows[] = {
        {"499 rpm", 9352, 52, 128, 0, 20, "2.51 V", "2,51 V"},
        {"raw 0 rpm", 0, 100, 255, 0, 39, "5 V", "5 V"},
        {"2000 rpm", 2333, 200, 3, 2000, 78, "0.06 V", "0,06 V"},
    };
    // Each row runs under both separators, since the trimmer text follows the current format
    // settings. The pinned object keeps them in force until the end of the loop body.
    for (const platform::FormatSettings& format :
         {platform::FormatSettings{u'.', u','}, platform::FormatSettings{u',', u'.'}}) {
        const platform::ScopedFormatSettings pinned(format);
        for (const HandlerRow& row : rows) {
            SCOPED_TRACE(row.name);
            ModuleOnSimulator on(profileOf(60, 1));
            ASSERT_TRUE(on.connect());
            // Read before the tick, so that this parameter is already held when the packet is
            // decoded.
            ASSERT_TRUE(on.serial().ValueAs<TZulNumber>(u"RisoluzioneGiri")->ForceReload());
            testing_support::LiveValueWindowRecorder live;
            on.serial().setLiveValueWindow(&live);
            std::vector<std::uint8_t> bytes(60);
            // The speed takes two bytes, low byte first: 9352 is 0x2488, so byte 0 is 0x88 and
            // byte 1 is 0x24.
            bytes[0] = std::uint8_t(row.rpmRaw);
            bytes[1] = std::uint8_t(row.rpmRaw >> 8);
            bytes[4] = std::uint8_t(row.tpsRaw);
            bytes[5] = std::uint8_t(row.trimmerRaw);
            on.module().setPacket(0, bytes);
            on.serial().TimerRefreshTimer();
            EXPECT_EQ(live.gaugeGiri, row.gauge);
            EXPECT_EQ(live.gaugeGiriOld, row.gauge);
            EXPECT_EQ(live.labelGiri, QString::number(row.gauge));
            EXPECT_EQ(live.progressBarTPS, row.bar);
            // The trimmer gauge runs the other way from its label: raw 128 puts it at 127, raw 255
            // at 0.
            EXPECT_EQ(live.gaugeTrimmer, 255 - row.trimmerRaw);
            EXPECT_EQ(live.labelTrimmer,
                      QString::fromLatin1(format.decimalSeparator == u'.' ? row.trimmerPoint
                                                                          : row.trimmerComma));
        }
    }
}

// Both windows must receive the same events in the same order, with no registration by the test
// beyond creating them.
TEST(StatusPoll, CylinderCountAndTimeAdvanceModeTellEveryForm) {
    ModuleOnSimulator on(profileOf(34));
    DeviceEventWindow first;
    DeviceEventWindow second;
    ASSERT_TRUE(on.connect());
    auto* cylinders = on.serial().ValueAs<TZulNumber>(u"NUMERO_CILINDRI");
    // Delivers what connecting has posted and then forgets it, so that the lists start empty for
    // the steps below.
    ModuleOnSimulator::deliver();
    first.events.clear();
    second.events.clear();
    ASSERT_TRUE(cylinders->SetInt(6));
    ASSERT_TRUE(cylinders->ForceReload());
    // With this family the same stored count of 6 is announced as 1000, which is the last expected
    // event.
    on.serial().Identity.ParameterFamily = 1;
    ASSERT_TRUE(cylinders->ForceReload());
    ModuleOnSimulator::deliver();
    // The write's mask merge reads the old count first; then the write, and two reads.
    const std::vector<DeviceEvent> expected = {
        {deCylinderCount, 0}, {deCylinderCount, 6}, {deCylinderCount, 6}, {deCylinderCount, 1000}};
    EXPECT_EQ(first.events, expected);
    EXPECT_EQ(second.events, expected);

    // A second module of another type posts to the same windows; filtering by event code keeps its
    // other events out of the comparison.
    ModuleOnSimulator on60(profileOf(60, 1));
    ASSERT_TRUE(on60.connect());
    auto* mode = on60.serial().ValueAs<TZulNumber>(u"ModificaAnticipoConTempo");
    ModuleOnSimulator::deliver();
    first.events.clear();
    // The event carries a yes or no, not the raw value: 4 is announced as 1 and 0 as 0.
    for (const std::int32_t raw : {4, 0}) {
        const std::int32_t cells[] = {raw};
        ASSERT_EQ(on60.module().setEntryValues("ModificaAnticipoConTempo", cells), std::nullopt);
        ASSERT_TRUE(mode->ForceReload());
    }
    ModuleOnSimulator::deliver();
    EXPECT_EQ(first.valuesOf(deTimeAdvanceMode), (std::vector<qint64>{1, 0}));
}

// The pause must come from the write alone. The number of sleeps recorded before it is therefore
// noted, and just the later ones are compared.
TEST(StatusPoll, AnAcceptedVariatorTypeWritePausesTenMilliseconds) {
    ModuleOnSimulator on(profileOf(34));
    ASSERT_TRUE(on.connect());
    const auto before = on.modules.clock.sleeps().size();
    ASSERT_TRUE(on.serial().ValueAs<TZulNumber>(u"TIPO_VARIATORE")->SetInt(1));
    const auto& sleeps = on.modules.clock.sleeps();
    EXPECT_EQ(std::vector<std::chrono::milliseconds>(sleeps.begin() + std::ptrdiff_t(before),
                                                     sleeps.end()),
              std::vector<std::chrono::milliseconds>{10ms});
}

// Changing a marked parameter also sets flags in VettorePC. With the link closed that write is
// still attempted but no state is posted; while a configuration loads neither happens.
TEST(StatusPoll, AMarkedWriteFlagsPendingChangesUnlessAConfigurationLoads) {
    struct Row {
        const char* name;
        bool open;
        bool loading;
        bool vettoreWritten;
        std::vector<qint64> posted;
    };
    const Row rows[] = {
        {"link open", true, false, true, {3}},
        {"link closed", false, false, true, {}},
        {"configuration loading", true, true, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ModuleOnSimulator on(profileOf(60, 1));
        if (row.open) {
            ASSERT_TRUE(on.connect());
        } else {
            ASSERT_TRUE(on.serial().ConnectAndIdentify(5, nullptr));
        }
        DeviceEventWindow window;
        ModuleOnSimulator::deliver();
        window.events.clear();
        on.serial().LoadingConfiguration = row.loading;
        on.log().clear();
        // Succeeds in all three rows, also without a link, so the rows differ only in how the
        // change is flagged.
        ASSERT_TRUE(on.serial().ValueAs<TZulNumber>(u"NumeroDenti")->SetInt(30));
        ModuleOnSimulator::deliver();
        EXPECT_EQ(window.valuesOf(dePendingState), row.posted);
        const int vettore = on.serial().Value(u"VettorePC")->SerialCode();
        bool written = false;
        // Any kind of write to VettorePC's code counts. The range test relies on the write
        // operations lying next to each other in the enumeration, from WriteBlock to
        // WriteByAddress.
        for (const protozul::Call& call : on.log().calls())
            written |= call.code == vettore && call.operation >= Operation::WriteBlock &&
                       call.operation <= Operation::WriteByAddress;
        EXPECT_EQ(written, row.vettoreWritten);
        // Bits 0 and 1 must both be set in the module itself, which matches the posted value 3.
        if (row.open && !row.loading) {
            EXPECT_EQ((*on.module().entryValues("VettorePC"))[0] & 3, 3);
        }
    }
}

}  // namespace
