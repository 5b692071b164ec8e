/*
 * Tests operations that touch a module's whole list of values: reading everything from the device,
 * announcing a language change, and, apart from these, the program's file version. For a full read
 * the tests watch from outside: ReloadLog collects the notices of the values, a DeviceEventWindow
 * receives progress, and callbacks record the wait panel. Comparing these records shows the order
 * of steps inside ReadAllFromDevice. The serial and the level side offer the same call, so several
 * tests run both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "device/link/DeviceEventCodes.h"
#include "device/modules/BulkOperation.h"
#include "device/values/TZulPacketData.h"
#include "platform/ProgramVersion.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "tests/device/EventRecorder.h"
#include "tests/support/ModuleOnSimulator.h"

namespace {

using namespace std::chrono_literals;

// Firmware is fixed at 12, so type and sub-type alone make the difference between profiles.
protozul::Profile profileOf(std::uint8_t type, std::uint8_t subType) {
    protozul::Identity id;
    id.type = type;
    id.subType = subType;
    id.firmware = 12;
    return protozul::dictionaryProfile(id);
}

// The values whose reads notified their clients, each once, in order.
class ReloadLog {
public:
    // A component need not be a value, and valueAt() then gives null. Watching has to start before
    // the read, or early notices are lost.
    explicit ReloadLog(const ModuleComponents& components) {
        for (int i = 0; i < components.count(); ++i) {
            if (TZulSerialData* value = components.valueAt(i))
                recorder.watch(*value);
        }
    }

    // Takes the name between the message prefix and the next space. Error notices count as well,
    // so a failed read still appears. Just neighbouring repeats are merged: notices for A, A, B
    // give A, B, but A, B, A would give three entries.
    std::vector<std::string> reloaded() const {
        std::vector<std::string> names;
        for (const std::string& line : recorder.log) {
            for (const char* prefix : {"WM_DATACHANGED ", "WM_COMERROR "}) {
                const std::string p(prefix);
                // Searching backwards from position 0 can match only at the start, so this tests
                // for the prefix.
                if (line.rfind(p, 0) != 0)
                    continue;
                std::string name = line.substr(p.size());
                name = name.substr(0, name.find(' '));
                if (names.empty() || names.back() != name)
                    names.push_back(name);
            }
        }
        return names;
    }

    EventRecorder recorder;
};

// The defaulted comparison lets a whole list of calls be compared at once.
struct WaitPanelCall {
    QString text;
    bool progressLabel;
    bool on;
    bool operator==(const WaitPanelCall&) const = default;
};

// reloads is the number of values expected to be read. It may be 0, as for type 99 on the serial
// side, and progress is still reported for each component then.
struct ReadAllRow {
    std::uint8_t type;
    std::uint8_t subType;
    bool levelEmulator;
    std::size_t reloads;
};

TEST(ReadAllFromDevice, ReadsExactlyTheFamilysValuesWithProgressBeforeEachComponent) {
    const ReadAllRow rows[] = {
        {34, 0, false, 17}, {60, 1, false, 66}, {60, 6, false, 76}, {89, 1, false, 16},
        {95, 0, false, 6},  {21, 0, false, 22}, {99, 0, false, 0},  {99, 0, true, 15},
    };
    for (const ReadAllRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + "/" + std::to_string(row.subType) +
                     (row.levelEmulator ? " level emulator" : ""));
        ModuleOnSimulator on(profileOf(row.type, row.subType));
        ASSERT_TRUE(on.connect());
        const ModuleComponents& components =
            row.levelEmulator ? on.level().Components() : on.serial().Components();
        ReloadLog log(components);
        DeviceEventWindow window(false);
        std::vector<std::size_t> readsAtDelivery;
        // Notes how many values had been read when each event arrived. Compared with familyBefore,
        // this proves that progress for a component is sent before its read; sent afterwards, the
        // counts would be one too high at the values that are read.
        window.onEvent = [&](const DeviceEvent&) {
            readsAtDelivery.push_back(log.reloaded().size());
        };
        std::vector<WaitPanelCall> panel;
        auto record = [&](const QString& text, bool label, bool on) {
            panel.push_back({text, label, on});
        };
        // Both sides write into one list, so a panel call from the side that is not reading would
        // show up too.
        on.serial().WaitPanelCallback = record;
        on.level().WaitPanelCallback = record;

        EXPECT_TRUE(row.levelEmulator ? on.level().ReadAllFromDevice(&window)
                                      : on.serial().ReadAllFromDevice(&window));
        ModuleOnSimulator::deliver();

        const std::vector<std::string> reloaded = log.reloaded();
        EXPECT_EQ(reloaded.size(), row.reloads);
        std::vector<std::size_t> familyBefore;
        std::size_t family = 0;
        for (int i = 0; i < components.count(); ++i) {
            // Stored before the component itself is examined, so entry i counts the values read
            // among components 0 to i - 1.
            familyBefore.push_back(family);
            TZulSerialData* value = components.valueAt(i);
            if (!value)
                continue;
            const std::string name = value->objectName().toStdString();
            const bool read = std::find(reloaded.begin(), reloaded.end(), name) != reloaded.end();
            // Packet data and values tagged 255 must stay out of the pass, whatever the family.
            EXPECT_FALSE(read && (IsPacketData(value) || value->Tag() == 255)) << name;
            if (read)
                ++family;
        }
        // On this sub-type the pass has to end with a value tagged 129.
        if (row.type == 60 && row.subType == 6) {
            ASSERT_FALSE(reloaded.empty());
            EXPECT_EQ(components.value(QString::fromStdString(reloaded.back()))->Tag(), 129);
        }

        const int count = components.count();
        std::vector<qint64> expectedProgress;
        for (int i = 0; i < count; ++i)
            expectedProgress.push_back(qint64(i) * 100 / count);
        EXPECT_EQ(window.valuesOf(deReadProgress), expectedProgress);
        EXPECT_EQ(readsAtDelivery, familyBefore);

        const QString text = row.levelEmulator ? QStringLiteral("(1) T52") : QStringLiteral("T52");
        // Exactly two calls: shown with the text, then hidden with an empty one. The level side
        // puts "(1) " in front of the text.
        EXPECT_EQ(panel, (std::vector<WaitPanelCall>{{text, false, true}, {"", false, false}}));
    }
}

// The serial poll is paused during a level read too, and afterwards gets back the state it had, so
// a poll that was off must not be switched on.
TEST(ReadAllFromDevice, GivesBackTheSerialPollsStateAndLeavesTheLevelPollAlone) {
    for (const bool levelEmulator : {false, true}) {
        for (const bool running : {false, true}) {
            SCOPED_TRACE(std::to_string(levelEmulator) + std::to_string(running));
            ModuleOnSimulator on(profileOf(99, 0));
            ASSERT_TRUE(on.connect());
            on.serial().EnableRefresh(running);
            on.level().EnableRefresh(true);
            bool pausedDuringRead = false;
            DeviceEventWindow window(false);
            window.onEvent = [&](const DeviceEvent&) {
                // Checks the flag and the timer itself, as either could change without the other.
                // The variable is overwritten at each event, so the last one decides.
                pausedDuringRead =
                    !on.serial().RefreshEnabled() && !on.modules.serialTimer->isActive();
            };
            if (levelEmulator)
                on.level().ReadAllFromDevice(&window);
            else
                on.serial().ReadAllFromDevice(&window);
            EXPECT_TRUE(pausedDuringRead);
            EXPECT_EQ(on.serial().RefreshEnabled(), running);
            EXPECT_EQ(on.modules.serialTimer->isActive(), running);
            EXPECT_TRUE(on.level().RefreshEnabled());
        }
    }
}

TEST(ReadAllFromDevice, MarksABulkOperationWhileItsProgressIsDelivered) {
    for (const bool levelEmulator : {false, true}) {
        SCOPED_TRACE(levelEmulator);
        ModuleOnSimulator on(profileOf(99, 0));
        ASSERT_TRUE(on.connect());
        int deliveredInBulk = 0;
        int deliveredOutside = 0;
        DeviceEventWindow window(false);
        window.onEvent = [&](const DeviceEvent&) {
            // The conditional picks one of the two counters and increments it. The mark has to be
            // set before the first event and cleared after the last.
            ++(bulkOperationRunning() ? deliveredInBulk : deliveredOutside);
        };
        if (levelEmulator)
            on.level().ReadAllFromDevice(&window);
        else
            on.serial().ReadAllFromDevice(&window);
        // Without this, a read that sends no events would pass the test.
        EXPECT_GT(deliveredInBulk, 0);
        EXPECT_EQ(deliveredOutside, 0);
        EXPECT_FALSE(bulkOperationRunning());
    }
}

TEST(ReadAllFromDevice, AFailedReadCostsTenMillisecondsAndThePassGoesOn) {
    ModuleOnSimulator on(profileOf(89, 1));
    ASSERT_TRUE(on.connect());
    ReloadLog log(on.serial().Components());
    on.module().faults().failCode(on.serial().Value(u"SottoVersioneSW")->SerialCode(),
                                  protozul::Direction::Read);
    // Connecting may already have slept, so just the sleeps added after this point are compared.
    const auto sleepsBefore = on.modules.clock.sleeps().size();
    on.serial().ReadAllFromDevice(nullptr);
    const auto& sleeps = on.modules.clock.sleeps();
    EXPECT_EQ(std::vector<std::chrono::milliseconds>(sleeps.begin() + std::ptrdiff_t(sleepsBefore),
                                                     sleeps.end()),
              std::vector<std::chrono::milliseconds>{10ms});
    // The same 16 as in the table for 89/1: the failed value is not dropped, and those after it
    // are still read.
    EXPECT_EQ(log.reloaded().size(), 16u);
}

TEST(BroadcastToParameters, GivesEveryValuesClientsOneNoticeWithoutSourceInListOrder) {
    DataModulesUnderTest modules;
    modules.create();
    // Every client writes into one log, so that the log shows the order across values.
    using Notice = std::tuple<std::string, int, quintptr, qint64>;
    std::vector<Notice> log;
    struct Client : platform::DataClient {
        Client(std::vector<Notice>& log, std::string name) : log(log), name(std::move(name)) {}
        void dataMessage(int message, quintptr wParam, qint64 lParam) override {
            log.emplace_back(name, message, wParam, lParam);
        }
        // Held by reference, so the log has to outlive its clients.
        std::vector<Notice>& log;
        std::string name;
    };
    // Registered against the values' order in the module.
    const char* names[] = {"NUMERO_CILINDRI", "MappaAnticipi", "GiriAttuali"};
    std::vector<Client> clients;
    clients.reserve(std::size(names));
    for (const char* name : names)
        clients.emplace_back(log, name);
    // The addresses are handed out after the vector has been filled. Growing it later could move
    // the clients and leave the values with dangling pointers.
    for (Client& client : clients)
        modules.serial->Value(QString::fromLatin1(client.name.c_str()))->AddClient(&client);

    // Without a language library nothing is announced and the language name stays empty.
    modules.serial->UpdateLanguage();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(modules.serial->LanguageName().isEmpty());

    modules.translator.setDllName(QStringLiteral("Languages.dll"));
    modules.serial->UpdateLanguage();
    EXPECT_EQ(modules.serial->LanguageName(), QStringLiteral("T26"));
    // Built by walking the module's own list, so the expected order does not depend on the order
    // of registration. Both parameters are 0, which means that no source is given.
    std::vector<Notice> expected;
    const ModuleComponents& components = modules.serial->Components();
    for (int i = 0; i < components.count(); ++i) {
        const std::string name = components.at(i).name.toStdString();
        if (std::ranges::find(names, name) != std::end(names))
            expected.emplace_back(name, platform::WM_DATACHANGED, 0, 0);
    }
    // Makes sure all three names were found; a misspelt one would otherwise shorten the
    // expectation.
    ASSERT_EQ(expected.size(), std::size(names));
    EXPECT_EQ(log, expected);
    // The clients are declared after modules and so destroyed first. Removing them keeps the
    // values from holding pointers to dead objects.
    for (Client& client : clients)
        modules.serial->Value(QString::fromLatin1(client.name.c_str()))->RemoveClient(&client);
}

// An empty path stands for the program itself and gives the same four-part version as its full
// path. Another path gives an empty text.
TEST(GetFileVersion, IsTheProgramsVersionForTheProgramFileOnly) {
    DataModulesUnderTest modules;
    modules.create();
    const QString version = modules.serial->GetFileVersion(QString());
    EXPECT_EQ(version, QStringLiteral("%1.%2.%3.%4")
                           .arg(platform::kProgramVersionMajor)
                           .arg(platform::kProgramVersionMinor)
                           .arg(platform::kProgramVersionPatch)
                           .arg(platform::kProgramVersionBuild));
    EXPECT_EQ(modules.serial->GetFileVersion(modules.serial->ProgramFilePath()), version);
    EXPECT_TRUE(modules.serial->GetFileVersion(QStringLiteral("/elsewhere/other")).isEmpty());
}

}  // namespace
