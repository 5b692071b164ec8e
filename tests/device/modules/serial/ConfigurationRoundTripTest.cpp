#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "device/files/encrypted/EncryptedFile.h"
#include "runtime/protozul/parameters/HeldEntries.h"
#include "runtime/protozul/scenario/Scenario.h"
#include "tests/device/ModulesOnSimulator.h"

namespace {

struct Setting {
    std::string_view entry;
    std::vector<std::int32_t> raw;
};

struct ModuleRow {
    std::uint8_t type;
    std::uint8_t subType;
    // What a module that has been set up holds where an empty one holds raw 0 that shows no
    // value (a period of 0, no teeth) or advance steps of 0, which a file gives as an older
    // file's.
    std::vector<Setting> setUp;
};

// One module of every family.
const ModuleRow kModules[] = {
    {34, 1, {}},
    {40, 1, {{"NUMERO_DENTI", {1}}, {"MASSIMI_GIRI_IMPOSTABILI", {126}}}},
    {60,
     1,
     {{"RifGiri", {9333, 4667, 3111, 2333, 1556, 1167, 933, 778}},
      {"GiriAbilitaAnticipo", {7778, 778}},
      {"RifGiriEccitaRele", {4667}},
      {"GradiTraModificaAnticipo", {40, 150, 10, 1}}}},
    {89, 1, {}},
    {95, 1, {}},
    {99, 1, {}},
};

// The file's lines, so that a difference names its keys.
std::vector<std::string> linesOf(const QString& path) {
    DataBlock block;
    EXPECT_TRUE(DecryptFileToMemory(path, block)) << path.toStdString();
    std::vector<std::string> lines;
    for (const QByteArray& line : block.plain().toByteArray().split('\n'))
        lines.push_back(line.trimmed().toStdString());
    return lines;
}

// The lines whose value is a conversion's failure code rather than a value: such a file cannot
// be loaded back.
std::vector<std::string> sentinelLines(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        const std::string value = line.substr(line.find('=') + 1);
        if (value == "-10000001" || value == "-10000002" || value == "-1e+07")
            found.push_back(line);
    }
    return found;
}

class ConfigurationRoundTrip : public testing::TestWithParam<ModuleRow> {
protected:
    QString target(const char* name) const { return QDir(folder.path()).filePath(name); }

    QTemporaryDir folder;
};

// What a connection leaves: the module identified and its family read.
void connect(ModulesOnSimulator& on, const ModuleRow& row) {
    for (const Setting& setting : row.setUp)
        ASSERT_EQ(on.module().setEntryValues(setting.entry, setting.raw), std::nullopt);
    ASSERT_TRUE(on.openLink());
    EXPECT_TRUE(on.serial().ReadAllFromDevice(nullptr));
    if (row.type == 99) {
        EXPECT_TRUE(on.level().ReadAllFromDevice(nullptr));
    }
}

TEST_P(ConfigurationRoundTrip, SavingALoadedFileGivesItBackAndLeavesTheModuleAlone) {
    const ModuleRow row = GetParam();
    ModulesOnSimulator on(row.type, row.subType);
    connect(on, row);
    DeviceEventWindow mainWindow(false);

    // Saving names the module after the file: a file saved before holds its own name.
    ASSERT_TRUE(on.serial().SaveConfigurationFile(target("Setup.tap"), &mainWindow));
    ASSERT_TRUE(on.serial().SaveConfigurationFile(target("Setup.tap"), &mainWindow));
    const auto memory = memoryOf(on, row.type, row.subType);
    const std::vector<std::string> first = linesOf(target("Setup.tap"));
    EXPECT_TRUE(on.serial().LoadConfiguration(&mainWindow, target("Setup.tap"), false));
    EXPECT_EQ(memoryOf(on, row.type, row.subType), memory);
    ASSERT_TRUE(on.serial().SaveConfigurationFile(target("Setup.tap"), &mainWindow));

    EXPECT_EQ(sentinelLines(first), std::vector<std::string>{});
    const std::vector<std::string> second = linesOf(target("Setup.tap"));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(on.modules.dialogs.shown().empty());
}

// Files that no module filled: the one the build makes and one saved before any connection.
TEST_P(ConfigurationRoundTrip, FilesMadeWithoutAModuleLoadOnIt) {
    const ModuleRow row = GetParam();
    QString offline;
    {
        ModulesOnSimulator before(row.type, row.subType);
        offline = target("offline.tap");
        ASSERT_TRUE(before.serial().SaveConfigurationFile(offline, nullptr));
        EXPECT_EQ(sentinelLines(linesOf(offline)), std::vector<std::string>{});
    }
    const QString built = QStringLiteral(VELMOR_CONFIGURATION_ARCHIVE_DIR "/Standard.tap");
    EXPECT_EQ(sentinelLines(linesOf(built)), std::vector<std::string>{});
    for (const QString& file : {built, offline}) {
        SCOPED_TRACE(file.toStdString());
        ModulesOnSimulator on(row.type, row.subType);
        connect(on, row);
        EXPECT_TRUE(on.serial().LoadConfiguration(nullptr, file, false));
        EXPECT_TRUE(on.modules.dialogs.shown().empty());
    }
}

// Without a module the defaults are what a file carries, and a load takes every value.
TEST(ConfigurationRoundTripOffline, SavingALoadedFileGivesItBack) {
    ModulesOnSimulator on(60, 1);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Setup.tap"));
    ASSERT_TRUE(on.serial().SaveConfigurationFile(path, nullptr));
    const std::vector<std::string> first = linesOf(path);
    EXPECT_TRUE(on.serial().LoadConfiguration(nullptr, path, false));
    ASSERT_TRUE(on.serial().SaveConfigurationFile(path, nullptr));
    EXPECT_EQ(linesOf(path), first);
}

// A module as a user meets it: a shipped scenario, or a module of one type that holds raw 0
// everywhere, as one never set up does. Nothing is preset and no key is exempt.
struct AsShipped {
    std::string name;
    QString scenario;
    std::uint8_t zeroType = 0;
};

std::vector<AsShipped> shippedModules() {
    std::vector<AsShipped> rows{{"Default", QStringLiteral(VELMOR_DEFAULT_SCENARIO_FILE)}};
    const QDir folder(QStringLiteral(VELMOR_SCENARIO_DIR));
    for (const QString& file : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        std::string name = file.chopped(5).toStdString();
        std::erase(name, '-');
        rows.push_back({name, folder.filePath(file)});
    }
    for (const std::uint8_t type : {34, 40, 60, 89, 95, 99})
        rows.push_back({"AllZeroType" + std::to_string(type), {}, type});
    return rows;
}

protozul::Profile profileOf(const AsShipped& row) {
    if (row.zeroType != 0)
        return testing_support::profileOfType(row.zeroType, 1);
    QFile file(row.scenario);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << row.scenario.toStdString();
    auto parsed = protozul::parseScenario(file.readAll().toStdString());
    EXPECT_TRUE(std::holds_alternative<protozul::Profile>(parsed)) << row.name;
    return std::holds_alternative<protozul::Profile>(parsed) ? std::get<protozul::Profile>(parsed)
                                                             : protozul::Profile{};
}

class ConfigurationRoundTripAsShipped : public testing::TestWithParam<AsShipped> {
protected:
    QTemporaryDir folder;
};

TEST_P(ConfigurationRoundTripAsShipped, ASavedFileHoldsNoFailureCodeAndGivesTheModuleBack) {
    const AsShipped& row = GetParam();
    ModulesOnSimulator on(profileOf(row));
    const std::uint8_t type = on.profile.identity.type;
    const std::uint8_t subType = on.profile.identity.subType;
    if (row.zeroType != 0) {
        for (const dictionary::Entry* e : protozul::heldEntries(type, subType)) {
            if (e->kind == dictionary::ValueKind::TZulPacketData)
                continue;
            std::vector<std::int32_t> zeros(on.module().entryValues(e->name)->size(), 0);
            // Advance steps of 0 are how a load knows an older file, and it gives them their
            // first values: a module holding 0 there cannot have them back.
            if (e->name == "GradiTraModificaAnticipo")
                zeros = {40, 150, 10, 1};
            ASSERT_EQ(on.module().setEntryValues(e->name, zeros), std::nullopt) << e->name;
        }
    }
    connect(on, {type, subType, {}});
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Setup.tap"));
    // The first save names the module after the file, which the file then holds.
    ASSERT_TRUE(on.serial().SaveConfigurationFile(path, nullptr));
    ASSERT_TRUE(on.serial().SaveConfigurationFile(path, nullptr));
    const auto memory = memoryOf(on, type, subType);
    const std::vector<std::string> first = linesOf(path);
    EXPECT_EQ(sentinelLines(first), std::vector<std::string>{});

    EXPECT_TRUE(on.serial().LoadConfiguration(nullptr, path, false));
    EXPECT_EQ(memoryOf(on, type, subType), memory);
    ASSERT_TRUE(on.serial().SaveConfigurationFile(path, nullptr));
    EXPECT_EQ(linesOf(path), first);
    EXPECT_TRUE(on.modules.dialogs.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryScenario, ConfigurationRoundTripAsShipped,
                         testing::ValuesIn(shippedModules()),
                         [](const testing::TestParamInfo<AsShipped>& info) {
                             return info.param.name;
                         });

INSTANTIATE_TEST_SUITE_P(EveryFamily, ConfigurationRoundTrip, testing::ValuesIn(kModules),
                         [](const testing::TestParamInfo<ModuleRow>& info) {
                             return "Type" + std::to_string(info.param.type);
                         });

}  // namespace
