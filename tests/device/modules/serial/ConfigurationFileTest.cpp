/*
 * Tests saving a module's configuration to an encrypted file and loading it back, on simulated
 * modules of several types. A load has two halves: ObtainConfigurationBlock decrypts the file and
 * refuses a damaged, incomplete or foreign one, then ApplyConfiguration passes its values to the
 * serial and level modules; LoadConfiguration runs both. Most tests save or edit a text, load it,
 * and compare the module's memory, the library's call log, the dialogs and the recorded pauses.
 * The log and the dialogs grow over a test, so a check clears the log or notes the earlier count
 * first.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "device/files/configuration/ConfigurationMigrations.h"
#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "device/files/encrypted/EncryptedFileWriter.h"
#include "device/files/ini/MemIniData.h"
#include "device/link/DeviceEventCodes.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/dictionary/SerialModuleEntries.h"
#include "device/values/TZulNumber.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"
#include "runtime/protozul/parameters/HeldEntries.h"
#include "tests/device/ModulesOnSimulator.h"
#include "tests/support/HostileFiles.h"

namespace {

using namespace texts::dataModules;
using platform::MessageAnswer;
using protozul::Operation;

// The texts appear as "T" and their number here, so a message can be checked without depending on
// a language.
QString t(int number) {
    return QStringLiteral("T%1").arg(number);
}

DataBlock plainBlock(const char* text) {
    return DataBlock::fromPlain(QByteArray(text));
}

QByteArray decryptedFile(const QString& path) {
    DataBlock block;
    EXPECT_TRUE(DecryptFileToMemory(path, block)) << path.toStdString();
    return block.plain().toByteArray();
}

// Lists the kinds of call that change the module's memory; a new kind of write has to be added
// here, or the tests that expect no writes would miss it.
bool isWrite(Operation op) {
    return op == Operation::WriteBlock || op == Operation::WriteSingle ||
           op == Operation::WriteElement || op == Operation::WriteMatrixElement ||
           op == Operation::WriteRow || op == Operation::WriteByAddress;
}

// Keeps the calls in the order they were made, failed ones included, so an index can be compared
// with a number of writes allowed to pass.
std::vector<protozul::Call> writes(protozul::CallLog& log) {
    std::vector<protozul::Call> found;
    for (const protozul::Call& call : log.calls()) {
        if (isWrite(call.operation))
            found.push_back(call);
    }
    return found;
}

std::size_t sleepsOf(const testing_support::FakeClock& clock, std::chrono::milliseconds length) {
    return std::size_t(std::ranges::count(clock.sleeps(), length));
}

// Every section and key that `value` writes.
std::set<std::pair<QString, QString>> keysOf(TZulSerialData& value) {
    DataBlock block;
    TMemIniData ini(block);
    // The value itself writes into an empty text, so the expected keys follow the code that saves
    // them and not a list kept by hand.
    value.WriteToFile(ini);
    std::set<std::pair<QString, QString>> keys;
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString& section : sections) {
        QStringList names;
        ini.ReadSection(section, names);
        for (const QString& name : names)
            keys.emplace(section, name);
    }
    return keys;
}

// The type-60 module's writable values of its family, each one raw step away from `memory`.
void changeEveryWritableValue(ModulesOnSimulator& on,
                              const std::map<std::string_view, std::vector<std::int32_t>>& memory) {
    for (const dictionary::Entry* e : protozul::heldEntries(60, 1)) {
        if (e->Tag != 1 || e->ReadOnly || e->kind == dictionary::ValueKind::TZulPacketData)
            continue;
        // at() throws for a name that isn't there, so `memory` has to be taken from a module of
        // the same type and sub-type.
        std::vector<std::int32_t> other = memory.at(e->name);
        for (std::int32_t& cell : other)
            cell = (cell + 1) & e->DataMask;
        ASSERT_EQ(on.module().setEntryValues(e->name, other), std::nullopt) << e->name;
    }
}

class ConfigurationFile : public testing::Test {
protected:
    // The default name holds a dot of its own, so the tests also see that just the last extension
    // is dropped from the configuration's name.
    QString target(const QString& name = QStringLiteral("My.Setup.tap")) const {
        return QDir(folder.path()).filePath(name);
    }
    // The load of target() into a module set up to fail on the way ends with the one message, and
    // notes the failed write; the call log then holds only what the load did.
    void expectLoadToFailOnce(ModulesOnSimulator& on) const {
        on.library.log().clear();
        on.modules.dialogs.answerMessage(MessageAnswer::Ok);

        EXPECT_FALSE(on.serial().LoadConfiguration(nullptr, target(), false));

        ASSERT_EQ(on.modules.dialogs.shown().size(), 1u);
        EXPECT_EQ(on.modules.dialogs.shown()[0].text, t(kFileNotWrittenOrRead));
        EXPECT_TRUE(on.serial().LoadWriteFailed);
    }

    QTemporaryDir folder;
};

TEST_F(ConfigurationFile, TheSavedTextHoldsEveryKeyOnceAndTheInstallationsCustomer) {
    ModulesOnSimulator on(60, 1);
    on.customerCode = 17;
    // The module's own customer entry says otherwise; the file must not.
    on.serial().ValueAs<TZulNumber>(u"Cliente313N")->SetEcuData(5);
    DeviceEventWindow mainWindow(false);

    ASSERT_TRUE(on.serial().SaveConfigurationFile(target(), &mainWindow));

    const QByteArray text = decryptedFile(target());
    // Equal counts mean that each line feed has its carriage return.
    EXPECT_EQ(text.count("\n"), text.count("\r\n"));
    DataBlock block = DataBlock::fromPlain(text);
    TMemIniData ini(block);
    // The default of -1 makes a missing key fail the check as surely as a wrong customer does.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Customer"), QStringLiteral("CLIENTE"), -1), 17);
    std::set<std::pair<QString, QString>> expected;
    // One file holds the values of both modules, so the expected keys are gathered from both
    // lists.
    for (const ModuleComponents* list : {&on.serial().Components(), &on.level().Components()}) {
        for (int i = 0; i < list->count(); ++i) {
            TZulSerialData* value = list->valueAt(i);
            if (value && !qobject_cast<TZulPacketData*>(value))
                expected.merge(keysOf(*value));
        }
    }
    QStringList sections;
    ini.ReadSections(sections);
    // A multiset keeps a key that appears twice, which the set comparison below would hide; the
    // sizes then differ.
    std::multiset<std::pair<QString, QString>> written;
    for (const QString& section : sections) {
        QStringList names;
        ini.ReadSection(section, names);
        for (const QString& name : names)
            written.emplace(section, name);
    }
    EXPECT_EQ(std::set(written.begin(), written.end()), expected);
    EXPECT_EQ(written.size(), expected.size()) << "a key written twice";
    // Guards the expectation itself: without the level emulator's keys in it, the comparison could
    // pass on the serial module alone.
    EXPECT_TRUE(expected.contains({QStringLiteral("EmuLivello"), QStringLiteral("Cliente")}));
    // The progress events are posted, so they reach the window only when the queue is delivered.
    ModulesOnSimulator::deliverPosted();
    ASSERT_FALSE(mainWindow.events.empty());
    EXPECT_EQ(mainWindow.events.front(), (DeviceEvent{deReadProgress, 0}));
}

TEST_F(ConfigurationFile, SavingThenLoadingPutsTheModuleBackAsItWas) {
    ModulesOnSimulator on(60, 1);
    ASSERT_TRUE(on.openLink());
    // Steps of 0 would read as a file older than the steps, which loads their defaults; speeds
    // of raw 0 have no value in rpm to write.
    const std::int32_t steps[] = {41, 151, 11, 2};
    ASSERT_EQ(on.module().setEntryValues("GradiTraModificaAnticipo", steps), std::nullopt);
    const std::int32_t speeds[] = {9333, 4667, 3111, 2333, 1556, 1167, 933, 778};
    ASSERT_EQ(on.module().setEntryValues("RifGiri", speeds), std::nullopt);
    const std::int32_t enabling[] = {7778, 778};
    ASSERT_EQ(on.module().setEntryValues("GiriAbilitaAnticipo", enabling), std::nullopt);
    const std::int32_t relay[] = {4667};
    ASSERT_EQ(on.module().setEntryValues("RifGiriEccitaRele", relay), std::nullopt);
    const auto held = protozul::heldEntries(60, 1);
    // The entries were set directly in the module after the link was opened, so the values have to
    // fetch them again before the save writes what they hold.
    for (const dictionary::Entry* e : held) {
        TZulSerialData* value =
            on.serial().Value(QString::fromLatin1(e->name.data(), qsizetype(e->name.size())));
        if (value && e->kind != dictionary::ValueKind::TZulPacketData)
            value->ForceReload();
    }
    DeviceEventWindow mainWindow(false);
    ASSERT_TRUE(on.serial().SaveConfigurationFile(target(), &mainWindow));
    // Taken after the save, so the comparison at the end is with the memory the file was made
    // from.
    const auto snapshot = memoryOf(on, 60, 1);

    // Moves the writable cells away from the file's values; a value that the load forgot to write
    // would stay one step off.
    changeEveryWritableValue(on, snapshot);
    EXPECT_TRUE(on.serial().LoadConfiguration(&mainWindow, target(), false));

    for (const auto& [name, cells] : snapshot)
        EXPECT_EQ(*on.module().entryValues(name), cells) << name;
    EXPECT_TRUE(on.modules.dialogs.shown().empty());
}

TEST_F(ConfigurationFile, AFileWithoutTheModulesFamilyIsRefusedBeforeAnythingChanges) {
    // A pressure emulator's section alone, as no save leaves it, whatever the module.
    ASSERT_TRUE(saveEncryptedFile("[EMU_PRESS]\r\nTempoRitardo=4\r\n", target()));
    // The refusal must not depend on the link: with it closed there are no writes to stop, but the
    // message, the name and the memory must be the same.
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "link open" : "link closed");
        ModulesOnSimulator on(60, 1);
        if (open) {
            ASSERT_TRUE(on.openLink());
        }
        const QString name = on.serial().ConfigurationName;
        const auto memory = memoryOf(on, 60, 1);
        on.library.log().clear();
        on.modules.dialogs.answerMessage(MessageAnswer::Ok);

        EXPECT_FALSE(on.serial().LoadConfiguration(nullptr, target(), false));

        ASSERT_EQ(on.modules.dialogs.shown().size(), 1u);
        EXPECT_EQ(on.modules.dialogs.shown()[0].text, t(kFileNotWrittenOrRead));
        EXPECT_EQ(on.modules.dialogs.shown()[0].caption, t(kFileErrorTitle));
        // Reads are allowed here; only a write would mean that the refused file had got through.
        EXPECT_TRUE(writes(on.library.log()).empty());
        EXPECT_EQ(memoryOf(on, 60, 1), memory);
        EXPECT_EQ(on.serial().ConfigurationName, name);
    }
}

// Where a save's text can be cut: every kilobyte, and just ahead of each section's header.
std::vector<qsizetype> cutsOf(const QByteArray& text) {
    std::vector<qsizetype> cuts;
    // Starts at 0, so an empty text is among the cuts.
    for (qsizetype at = 0; at < text.size(); at += 1024)
        cuts.push_back(at);
    // The search finds the line feed before a header, and the 1 added puts the cut behind it. What
    // remains ends in a complete line with whole sections, which is the cut hardest to notice.
    for (qsizetype at = text.indexOf("\n["); at >= 0; at = text.indexOf("\n[", at + 1))
        cuts.push_back(at + 1);
    // Behind the last key's line, and inside its line end.
    cuts.push_back(text.size() - 2);
    cuts.push_back(text.size() - 3);
    return cuts;
}

TEST_F(ConfigurationFile, AFileCutShortIsRefusedBeforeAnythingReachesTheModule) {
    ModulesOnSimulator on(60, 1);
    ASSERT_TRUE(on.openLink());
    ASSERT_TRUE(on.serial().SaveConfigurationFile(target(), nullptr));
    const QByteArray text = decryptedFile(target());
    // A text this long gives at least 20 cuts by the kilobyte, from 0 to 19456, so the loop can't
    // pass on a nearly empty save.
    ASSERT_GT(text.size(), 20000);
    const QString name = on.serial().ConfigurationName;
    const auto memory = memoryOf(on, 60, 1);
    const QString cutFile = target(QStringLiteral("Cut.tap"));
    for (const qsizetype cut : cutsOf(text)) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(saveEncryptedFile(text.first(cut), cutFile));
        on.library.log().clear();
        // One module serves all the cuts and its messages pile up, so the new one is found at the
        // count noted before the load.
        const std::size_t earlier = on.modules.dialogs.shown().size();
        on.modules.dialogs.answerMessage(MessageAnswer::Ok);

        EXPECT_FALSE(on.serial().LoadConfiguration(nullptr, cutFile, false));

        ASSERT_EQ(on.modules.dialogs.shown().size(), earlier + 1);
        EXPECT_EQ(on.modules.dialogs.shown()[earlier].text, t(kFileNotWrittenOrRead));
        EXPECT_TRUE(writes(on.library.log()).empty());
    }
    // Checked once after all the cuts, since a change made by one of them would still be there.
    EXPECT_EQ(memoryOf(on, 60, 1), memory);
    EXPECT_EQ(on.serial().ConfigurationName, name);

    // The whole file still loads on the same module, so the refusals came from the cuts and not
    // from the file or the module.
    EXPECT_TRUE(on.serial().LoadConfiguration(nullptr, target(), false));
    EXPECT_EQ(on.serial().ConfigurationName, QStringLiteral("My.Setup"));
}

TEST_F(ConfigurationFile, AModuleThatStopsAnsweringEndsTheLoadAndShowsWhatItHolds) {
    // The failure comes once near the start of the load and once far into it.
    for (const int passing : {5, 300}) {
        SCOPED_TRACE(passing);
        ModulesOnSimulator on(60, 1);
        ASSERT_TRUE(on.openLink());
        ASSERT_TRUE(on.serial().SaveConfigurationFile(target(), nullptr));
        const QString name = on.serial().ConfigurationName;
        // Makes the module differ from the file, and the read that follows lets the values show
        // it, so the load starts from values that are known to be out of step with the file.
        changeEveryWritableValue(on, memoryOf(on, 60, 1));
        ASSERT_TRUE(on.serial().ReadAllFromDevice(nullptr));
        on.module().faults().failEveryAfter(protozul::Direction::Write, passing);
        ASSERT_NO_FATAL_FAILURE(expectLoadToFailOnce(on));
        const std::vector<protozul::Call> tried = writes(on.library.log());
        // The value whose write failed may try its other elements; no other value follows.
        ASSERT_GT(tried.size(), std::size_t(passing));
        // With 5 passing, indexes 0 to 4 are the good writes and index 5 is the first refused one.
        // Each later attempt must have failed with the same code, so it belongs to the same value.
        for (std::size_t i = std::size_t(passing); i < tried.size(); ++i) {
            EXPECT_FALSE(tried[i].result) << i;
            EXPECT_EQ(tried[i].code, tried[std::size_t(passing)].code) << i;
        }
        EXPECT_EQ(on.serial().ConfigurationName, name);
        // What the values show is what a fresh read of the module finds.
        const QByteArray shown = savedText(on).plain().toByteArray();
        on.module().faults().clear();
        ASSERT_TRUE(on.serial().ReadAllFromDevice(nullptr));
        EXPECT_EQ(savedText(on).plain().toByteArray(), shown);
    }
}

bool isParameterRead(Operation op) {
    return op == Operation::ReadSingle || op == Operation::ReadElement ||
           op == Operation::ReadMatrixElement || op == Operation::ReadByAddress;
}

// With the library's timeout every failed read costs a second behind the busy panel.
TEST_F(ConfigurationFile, AModuleThatFallsSilentMidLoadIsAskedAtMostOnceMoreForAValue) {
    ModulesOnSimulator on(60, 1);
    ASSERT_TRUE(on.openLink());
    ASSERT_TRUE(on.serial().SaveConfigurationFile(target(), nullptr));
    changeEveryWritableValue(on, memoryOf(on, 60, 1));
    ASSERT_TRUE(on.serial().ReadAllFromDevice(nullptr));
    // Ten writes are answered and then the module goes quiet, which costs a timeout for each call
    // and not just a refusal.
    on.module().faults().fallSilentAfter(protozul::Direction::Write, 10);
    ASSERT_NO_FATAL_FAILURE(expectLoadToFailOnce(on));
    const std::vector<protozul::Call>& calls = on.library.log().calls();
    // The first failed write marks the moment of silence and splits the log in two.
    const auto silent = std::ranges::find_if(
        calls, [](const protozul::Call& call) { return isWrite(call.operation) && !call.result; });
    ASSERT_NE(silent, calls.end());
    // Exactly ten writes before that point show that the load went on normally until then.
    EXPECT_EQ(std::count_if(calls.begin(), silent,
                            [](const protozul::Call& call) { return isWrite(call.operation); }),
              10);
    // One failed read is allowed after the silence, for the value whose write was lost. A second
    // would mean that the load went on asking a module that no longer answers.
    EXPECT_LE(std::count_if(silent, calls.end(),
                            [](const protozul::Call& call) {
                                return isParameterRead(call.operation) && !call.result;
                            }),
              1);
}

// A file whose every value is 1e308: where that has no raw form the module shows, the key is
// skipped as an unreadable one is, and the module and the page keep the module's own value.
TEST_F(ConfigurationFile, AValueWithoutARawFormIsRefusedAndTheModuleKeepsItsOwn) {
    ModulesOnSimulator on(60, 1);
    const std::int32_t speeds[] = {9333, 4667, 3111, 2333, 1556, 1167, 933, 778};
    const std::int32_t relay[] = {4667};
    const std::int32_t enable[] = {7778, 778};
    ASSERT_EQ(on.module().setEntryValues("RifGiri", speeds), std::nullopt);
    ASSERT_EQ(on.module().setEntryValues("RifGiriEccitaRele", relay), std::nullopt);
    ASSERT_EQ(on.module().setEntryValues("GiriAbilitaAnticipo", enable), std::nullopt);
    ASSERT_TRUE(on.openLink());
    ASSERT_TRUE(on.serial().ReadAllFromDevice(nullptr));
    auto* rifGiri = on.serial().ValueAs<TZulVector>(u"RifGiri");
    auto* enabling = on.serial().ValueAs<TZulMatrix>(u"GiriAbilitaAnticipo");
    auto* relayValue = on.serial().ValueAs<TZulNumber>(u"RifGiriEccitaRele");
    // Collects 8 speeds, 2 enabling values and the relay's, 11 numbers in all. The span from index
    // 8 is filled before push_back, which may move the vector's storage.
    const auto shown = [&] {
        std::vector<double> values(std::size(speeds) + std::size(enable));
        for (std::size_t i = 0; i < std::size(speeds); ++i)
            rifGiri->GetData(values[i], int(i));
        enabling->GetData(std::span(values).subspan(std::size(speeds)));
        values.push_back(relayValue->GetDouble());
        return values;
    };
    const std::vector<double> before = shown();
    DataBlock block = savedText(on, [](TMemIniData& ini) {
        QStringList sections;
        ini.ReadSections(sections);
        for (const QString& section : sections) {
            QStringList keys;
            ini.ReadSection(section, keys);
            for (const QString& key : keys) {
                // The customer's section keeps its saved content, so the file isn't turned away
                // for its customer before its values are tried.
                if (section != QLatin1String("Customer"))
                    ini.WriteString(section, key, QStringLiteral("1e308"));
            }
        }
    });
    ASSERT_TRUE(saveEncryptedFile(block.plain(), target()));

    // The result isn't checked, because the test is about what the module and the values hold
    // afterwards.
    on.serial().LoadConfiguration(nullptr, target(), false);

    EXPECT_EQ(*on.module().entryValues("RifGiri"),
              std::vector<std::int32_t>(std::begin(speeds), std::end(speeds)));
    EXPECT_EQ(*on.module().entryValues("RifGiriEccitaRele"), std::vector<std::int32_t>{4667});
    EXPECT_EQ(*on.module().entryValues("GiriAbilitaAnticipo"),
              std::vector<std::int32_t>(std::begin(enable), std::end(enable)));
    // The numbers come from the same unchanged raw values, so an exact comparison of doubles
    // holds.
    EXPECT_EQ(shown(), before);
}

// Whole files of every kind load on every module: a save of each module type, the built standard
// configuration and the texts earlier builds saved.
TEST_F(ConfigurationFile, EveryWholeFileIsTakenAsWhole) {
    const std::uint8_t types[] = {34, 40, 60, 89, 95, 99};
    // The list grows to 13 files: this one, one save for each of the 6 types and the 6 earlier
    // texts. Each of them is offered to each type.
    QStringList files = {QStringLiteral(VELMOR_CONFIGURATION_ARCHIVE_DIR "/Standard.tap")};
    for (const std::uint8_t type : types) {
        ModulesOnSimulator source(type, 1);
        ASSERT_TRUE(source.openLink());
        files << target(QStringLiteral("type%1.tap").arg(type));
        ASSERT_TRUE(source.serial().SaveConfigurationFile(files.back(), nullptr));
    }
    const QDir earlier(QStringLiteral(VELMOR_SAVED_CONFIGURATIONS));
    const QStringList saved = earlier.entryList({QStringLiteral("saved-*.ini")}, QDir::Files);
    // An empty folder or a wrong pattern would otherwise drop these texts from the test unnoticed.
    ASSERT_EQ(saved.size(), 6);
    for (const QString& ini : saved) {
        QFile plain(earlier.filePath(ini));
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
        files << target(ini + QStringLiteral(".tap"));
        ASSERT_TRUE(saveEncryptedFile(plain.readAll(), files.back()));
    }
    for (const std::uint8_t type : types) {
        ModulesOnSimulator on(type, 1);
        ASSERT_TRUE(on.openLink());
        for (const QString& file : files) {
            SCOPED_TRACE(std::to_string(type) + " " + file.toStdString());
            // Stops at the first half of the load, which judges whether a file is whole; nothing
            // is applied to the module.
            ASSERT_TRUE(on.serial().ObtainConfigurationBlock(file, false).has_value());
        }
        EXPECT_TRUE(on.modules.dialogs.shown().empty());
    }
}

TEST_F(ConfigurationFile, ASpecialOrHugeFileIsRefusedWithoutHangingOrChangingTheModule) {
    ModulesOnSimulator on(60, 1);
    ASSERT_TRUE(on.openLink());
    const auto memory = memoryOf(on, 60, 1);
    // The size passed on is the largest an encrypted file can have, its data offset plus the
    // longest plain text, so that the files can be made to exceed it.
    for (const auto& file :
         testing_support::makeHostileFiles(folder.path(), QStringLiteral("My.tap"),
                                           kEncryptedFileDataOffset + DataBlock::kMaxPlainSize)) {
        SCOPED_TRACE(file.kind);
        on.library.log().clear();
        const std::size_t earlier = on.modules.dialogs.shown().size();
        on.modules.dialogs.answerMessage(MessageAnswer::Ok);

        EXPECT_FALSE(on.serial().LoadConfiguration(nullptr, file.path, false));

        ASSERT_EQ(on.modules.dialogs.shown().size(), earlier + 1);
        EXPECT_EQ(on.modules.dialogs.shown()[earlier].text, t(kFileNotWrittenOrRead));
        EXPECT_TRUE(writes(on.library.log()).empty());
        EXPECT_EQ(memoryOf(on, 60, 1), memory);
    }
}

struct CustomerCase {
    const char* name;
    // Empty means that the file has no CLIENTE key at all, which is accepted.
    std::optional<int> fileCustomer;
    bool accepted;
};

// An installation with code 17 takes files marked 17 or 255 and files without a customer, but not
// one marked 5.
TEST_F(ConfigurationFile, AFileOfAnotherCustomerIsRefusedBeforeAnythingChanges) {
    const CustomerCase cases[] = {{"own", 17, true},
                                  {"any customer", 255, true},
                                  {"missing", std::nullopt, true},
                                  {"other", 5, false}};
    for (const CustomerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModulesOnSimulator on(60, 1);
        on.customerCode = 17;
        int panelCalls = 0;
        on.serial().WaitPanelCallback = [&](const QString&, bool, bool) { ++panelCalls; };
        auto* value = on.serial().ValueAs<TZulNumber>(u"TempoPerDurataLivelloCostante");
        const int before = value->Raw();
        DataBlock block = savedText(on, [&](TMemIniData& ini) {
            // Puts the file's value 3 away from the module's, so a load that was applied can be
            // told from one that wasn't.
            ini.WriteInteger(QStringLiteral("CONFIGURAZIONE FONICA"),
                             QStringLiteral("TempoPerDurataLivelloCostante"), before + 3);
            if (c.fileCustomer)
                ini.WriteInteger(QStringLiteral("Customer"), QStringLiteral("CLIENTE"),
                                 *c.fileCustomer);
            else
                ini.DeleteKey(QStringLiteral("Customer"), QStringLiteral("CLIENTE"));
        });
        ASSERT_TRUE(saveEncryptedFile(block.plain(), target()));
        if (!c.accepted)
            on.modules.dialogs.answerMessage(MessageAnswer::Ok).answerMessage(MessageAnswer::Ok);

        // The first half refuses it, so that no caller goes on to apply or store anything.
        EXPECT_EQ(on.serial().ObtainConfigurationBlock(target(), false).has_value(), c.accepted);
        EXPECT_EQ(on.serial().LoadConfiguration(nullptr, target(), false), c.accepted);

        EXPECT_EQ(value->Raw() != before, c.accepted);
        // An accepted load calls the panel twice, to show it and to hide it. The earlier
        // ObtainConfigurationBlock adds no call, and a refused file never gets that far.
        EXPECT_EQ(panelCalls, c.accepted ? 2 : 0);
        if (!c.accepted) {
            ASSERT_EQ(on.modules.dialogs.shown().size(), 2u);
            EXPECT_EQ(on.modules.dialogs.shown()[0].text, t(kOtherCustomersFile));
            EXPECT_EQ(on.modules.dialogs.shown()[0].caption, t(kWarningTitle));
            EXPECT_TRUE(on.modules.clock.sleeps().empty());
        }
    }
}

struct MigrationCase {
    const char* name;
    const char* text;
    // The place looked up after the migration, which can differ from the place where the text has
    // its key.
    const char* section;
    const char* key;
    const char* expected;  // null: absent
};

// The old duration is copied only from the section spelt with a blank, and not when it is empty.
// For the advance steps, element 0 in the section with the underscore decides: missing, 0 or "x"
// brings in the defaults 40, 150, 10 and 1, while 25 leaves the missing elements absent.
TEST(ConfigurationMigrations, OlderKeysAreBroughtToTodaysNamesAndDefaults) {
    const MigrationCase cases[] = {
        {"old duration copied", "[CONFIGURAZIONE FONICA]\r\nTEMPO_DURATA_LIVELLO_COSTANTE=12\r\n",
         "CONFIGURAZIONE FONICA", "TempoPerDurataLivelloCostante", "12"},
        {"old duration empty", "[CONFIGURAZIONE FONICA]\r\nTEMPO_DURATA_LIVELLO_COSTANTE=\r\n",
         "CONFIGURAZIONE FONICA", "TempoPerDurataLivelloCostante", nullptr},
        {"old duration under the underscore",
         "[CONFIGURAZIONE_FONICA]\r\nTEMPO_DURATA_LIVELLO_COSTANTE=12\r\n", "CONFIGURAZIONE FONICA",
         "TempoPerDurataLivelloCostante", nullptr},
        {"advance missing", "", "CONFIGURAZIONE_ANTICIPO", "GradiTraModificaAnticipo1", "150"},
        {"advance zero", "[CONFIGURAZIONE_ANTICIPO]\r\nGradiTraModificaAnticipo0=0\r\n",
         "CONFIGURAZIONE_ANTICIPO", "GradiTraModificaAnticipo0", "40"},
        {"advance not a number", "[CONFIGURAZIONE_ANTICIPO]\r\nGradiTraModificaAnticipo0=x\r\n",
         "CONFIGURAZIONE_ANTICIPO", "GradiTraModificaAnticipo3", "1"},
        {"advance set", "[CONFIGURAZIONE_ANTICIPO]\r\nGradiTraModificaAnticipo0=25\r\n",
         "CONFIGURAZIONE_ANTICIPO", "GradiTraModificaAnticipo2", nullptr},
        {"advance under the blank", "[CONFIGURAZIONE ANTICIPO]\r\nGradiTraModificaAnticipo0=25\r\n",
         "CONFIGURAZIONE_ANTICIPO", "GradiTraModificaAnticipo2", "10"},
    };
    for (const MigrationCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataBlock block = plainBlock(c.text);
        TMemIniData ini(block);
        migrateConfigurationKeys(ini);
        // The marker tells an absent key from one that is present but empty, which an empty
        // default would not.
        const QString value = ini.ReadString(QLatin1String(c.section), QLatin1String(c.key),
                                             QStringLiteral("<absent>"));
        EXPECT_EQ(value, c.expected ? QLatin1String(c.expected) : QStringLiteral("<absent>"));
    }
}

TEST_F(ConfigurationFile, AnOlderFileWithoutAdvanceStepsLoadsTheirDefaults) {
    ModulesOnSimulator on(60, 1);
    // All four steps are deleted, as in a file saved before they existed; element 0 is then
    // missing and the defaults are filled in.
    DataBlock block = savedText(on, [](TMemIniData& ini) {
        for (int i = 0; i < 4; ++i)
            ini.DeleteKey(QStringLiteral("CONFIGURAZIONE_ANTICIPO"),
                          QStringLiteral("GradiTraModificaAnticipo%1").arg(i));
    });
    EXPECT_TRUE(on.serial().ApplyConfiguration(nullptr, block, QStringLiteral("old.tap")));
    auto* steps = on.serial().ValueAs<TZulMatrix>(u"GradiTraModificaAnticipo");
    const int expected[] = {40, 150, 10, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(steps->GetInt(i, 0), expected[i]) << i;
}

// Every Tag of the dictionary's entries that use the code.
std::set<int> tagsOfCode(int code) {
    // A set, because several entries with different tags can share one code.
    std::set<int> tags;
    for (const dictionary::Entry& e : dictionary::kSerialModuleEntries) {
        if (e.SerialCode == code && !e.ByAddress)
            tags.insert(e.Tag);
    }
    return tags;
}

// The same file from a module of sub-type 6 is loaded with the link closed and then open. Closed,
// the pauses count the values taken and the memory must not change; open, the codes written show
// which tags were let through.
TEST_F(ConfigurationFile, OfflineEveryValueIsTakenWithoutWritesAndOnlineOnlyTheFamily) {
    QString file;
    {
        ModulesOnSimulator source(60, 6);
        ASSERT_TRUE(source.serial().SaveConfigurationFile(target(), nullptr));
        file = target();
    }
    {
        SCOPED_TRACE("link closed");
        ModulesOnSimulator on(60, 6);
        auto* learned = on.serial().Value(u"PeriodoDentiAppresi");
        ASSERT_TRUE(learned->ReadOnly());
        const auto memory = memoryOf(on, 60, 6);
        EXPECT_TRUE(on.serial().LoadConfiguration(nullptr, file, false));
        int taken = 3;
        for (int i = 0; i < on.serial().Components().count(); ++i) {
            TZulSerialData* value = on.serial().Components().valueAt(i);
            if (value && !value->ReadOnly())
                ++taken;
        }
        // The level emulator's 16 values pause as well, and TIPO_VARIATORE after its write.
        EXPECT_EQ(sleepsOf(on.modules.clock, std::chrono::milliseconds(10)),
                  std::size_t(taken + 16 + 1));
        EXPECT_EQ(memoryOf(on, 60, 6), memory);
        // Loading must not leave a read-only value writable.
        EXPECT_TRUE(learned->ReadOnly());
        EXPECT_FALSE(on.serial().LoadingConfiguration);
    }
    for (const std::uint8_t subType : {std::uint8_t(6), std::uint8_t(1)}) {
        SCOPED_TRACE("link open, sub-type " + std::to_string(subType));
        ModulesOnSimulator on(60, subType);
        ASSERT_TRUE(on.openLink());
        on.library.log().clear();
        on.serial().LoadConfiguration(nullptr, file, false);
        bool highVariantWritten = false;
        for (const protozul::Call& call : writes(on.library.log())) {
            const std::set<int> tags = tagsOfCode(call.code);
            EXPECT_TRUE(tags.contains(1) || tags.contains(129)) << "code " << call.code;
            // A code shared with Tag 1 proves nothing, so just a code found under 129 and not
            // under 1 counts as the higher variant.
            highVariantWritten |= !tags.contains(1) && tags.contains(129);
        }
        EXPECT_EQ(highVariantWritten, subType == 6);
        // Without this an online load that wrote nothing would pass the loop above with no code
        // checked.
        EXPECT_FALSE(writes(on.library.log()).empty());
    }
}

// The same missing key is forgiven on type 60 and reported as a failure on type 34, but in both
// cases the value must not keep what it held before.
TEST_F(ConfigurationFile, MissingKeysFailTheLoadExceptOnType60AndResetTheValue) {
    for (const std::uint8_t type : {std::uint8_t(60), std::uint8_t(34)}) {
        SCOPED_TRACE(int(type));
        ModulesOnSimulator on(type, 1);
        auto* value = on.serial().ValueAs<TZulNumber>(u"TempoPerDurataLivelloCostante");
        DataBlock block = savedText(on, [](TMemIniData& ini) {
            ini.DeleteKey(QStringLiteral("CONFIGURAZIONE FONICA"),
                          QStringLiteral("TempoPerDurataLivelloCostante"));
        });
        // Done after the text was saved, so the value differs from its starting point and a load
        // that left it untouched would be caught.
        value->SetEcuData(value->Raw() + 1);
        const int changed = value->Raw();
        EXPECT_EQ(on.serial().ApplyConfiguration(nullptr, block, QStringLiteral("a.tap")),
                  type == 60);
        EXPECT_NE(value->Raw(), changed);
    }
}

TEST_F(ConfigurationFile, FileValuesPassTheLimitsExceptThePhaseTeeth) {
    ModulesOnSimulator on(60, 1);
    DataBlock block = savedText(on, [](TMemIniData& ini) {
        ini.WriteInteger(QStringLiteral("CONFIGURAZIONE FONICA"),
                         QStringLiteral("NumeroDentiRuotaFonica"), 80);
        ini.WriteInteger(QStringLiteral("NON CONFIGURAZIONE"), QStringLiteral("NumeroDentiFase1"),
                         30);
    });
    on.serial().ApplyConfiguration(nullptr, block, QStringLiteral("a.tap"));

    // The key NumeroDentiRuotaFonica in the file belongs to the value named NumeroDenti.
    auto* teeth = on.serial().ValueAs<TZulNumber>(u"NumeroDenti");
    auto* phaseTeeth = on.serial().ValueAs<TZulNumber>(u"NumeroDentiFase1");
    EXPECT_EQ(teeth->GetInt(), 80);
    // The file asks for 30, and the limit must hold this one at 20 or less, while the 80 above
    // goes through as written.
    EXPECT_LE(phaseTeeth->GetInt(), 20);
    // The limits are lifted for the load alone and must be back on for both values afterwards.
    EXPECT_FALSE(teeth->DisableLimits());
    EXPECT_FALSE(phaseTeeth->DisableLimits());
}

TEST_F(ConfigurationFile, TheBusyPanelAndProgressFollowTheLoad) {
    ModulesOnSimulator on(60, 1);
    // Starts the periodic refresh, so the test can see that the load stops it and then restores
    // it.
    on.serial().EnableRefresh(true);
    std::vector<std::pair<QString, bool>> panel;
    std::vector<bool> pollRunning;
    on.serial().WaitPanelCallback = [&](const QString& text, bool, bool show) {
        panel.emplace_back(text, show);
        // Noted at each panel call, which gives the order of the steps: the first call comes while
        // the refresh still runs, the later two after it has stopped.
        pollRunning.push_back(on.serial().RefreshEnabled());
    };
    // Both modules report to the same callback, so their calls land in one list in the order they
    // happen.
    on.level().WaitPanelCallback = on.serial().WaitPanelCallback;
    DeviceEventWindow mainWindow(false);
    // A text with nothing but a customer would be refused as a file, but ApplyConfiguration takes
    // the block directly, and the panel and the progress run their course even though no value is
    // found.
    DataBlock block = plainBlock("[Customer]\r\nCLIENTE=255\r\n");
    on.serial().ApplyConfiguration(&mainWindow, block, QStringLiteral("a.tap"));
    ModulesOnSimulator::deliverPosted();

    const std::vector<std::pair<QString, bool>> expected = {
        {t(kTransferringAllParameters), true},
        {QStringLiteral("(1) ") + t(kTransferringAllParameters), true},
        {QString(), false}};
    EXPECT_EQ(panel, expected);
    EXPECT_EQ(pollRunning, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(on.serial().RefreshEnabled());
    EXPECT_FALSE(on.serial().LoadingConfiguration);
    std::vector<qint64> percents;
    for (const auto& [code, value] : mainWindow.events) {
        EXPECT_EQ(code, deReadProgress);
        percents.push_back(value);
    }
    ASSERT_FALSE(percents.empty());
    // The last event is left out of the range: 100 may be reported once, at the very end, and not
    // before the work is done.
    EXPECT_LT(*std::max_element(percents.begin(), percents.end() - 1), 100);
    EXPECT_EQ(percents.back(), 100) << "the level emulator's closing progress";
    const auto& sleeps = on.modules.clock.sleeps();
    ASSERT_GE(sleeps.size(), 100u);
    // The load ends in the 100 pauses of 4 ms, 400 ms together, so nothing else may pause after
    // them.
    EXPECT_TRUE(std::all_of(sleeps.end() - 100, sleeps.end(),
                            [](auto s) { return s == std::chrono::milliseconds(4); }));
}

}  // namespace
