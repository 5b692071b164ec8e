/*
 * Loads built shared libraries from temporary folders through TZulConnection and checks which ones
 * are accepted, what the user is told when a load fails, and how the ProtoZul library answers once
 * loaded. Tests copy a library in as an .so file but name it to the connection with .dll, leaving
 * the loader to match the two. A test puts the library and any scenario file in place before
 * LoadDll, because both are used during the load. ScriptedDialogs supplies the answers to message
 * boxes and records what they showed.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <string>

#include "device/link/ZulConnection.h"
#include "device/link/protocol/CommandWord.h"
#include "runtime/protozul/scenario/ScenarioFile.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDataFolder.h"

namespace {

using platform::MessageAnswer;
using platform::MessageIcon;
using testing_support::ScriptedDialogs;
using testing_support::TempDataFolder;

// Puts a built library into the data folder under the name the loader will look for.
void install(const TempDataFolder& data, const char* builtFile, const QString& name) {
    const QString target = data.filePath(name);
    // QFile::copy refuses to overwrite, so an older file of that name has to go first.
    QFile::remove(target);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(builtFile), target)) << builtFile;
}

// The same text is expected for every cause of failure, whether the file is missing, too old or
// without a usable instance.
void expectLoadFailureMessage(const ScriptedDialogs::Shown& shown) {
    EXPECT_EQ(shown.caption, QStringLiteral("Connection"));
    EXPECT_EQ(shown.text, QStringLiteral("SER dll not found or out of date!"));
    EXPECT_EQ(shown.icon, MessageIcon::Stop);
}

// The required major version depends on the name as given. Under the bare SerZulDL.dll the major 4
// build is refused and 5 and 6 are accepted, but with the folder in front even the major 1 build
// passes.
TEST(ProtocolPlugin, TheSerialLibraryNeedsMajorFiveAndOtherNamesMajorOne) {
    struct Case {
        const char* plugin;
        const char* file;
        bool fullPath;
        const char* dllName;
        bool accepted;
    } cases[] = {
        {VELMOR_TEST_PLUGIN_MAJOR4, "SerZulDL.so", false, "SerZulDL.dll", false},
        {VELMOR_TEST_PLUGIN_MAJOR5, "SerZulDL.so", false, "SerZulDL.dll", true},
        {VELMOR_TEST_PLUGIN_MAJOR6, "SerZulDL.so", false, "SerZulDL.dll", true},
        {VELMOR_TEST_PLUGIN_MAJOR1, "SerZulDL.so", true, "SerZulDL.dll", true},
        {VELMOR_TEST_PLUGIN_MAJOR0_MINOR99, "ProtoZul.so", false, "ProtoZul.dll", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        // A new folder for each case keeps the library of the case before from being found.
        TempDataFolder data;
        install(data, c.plugin, QString::fromLatin1(c.file));
        TZulConnection connection;
        const QString name = QString::fromLatin1(c.dllName);
        connection.SetDllName(c.fullPath ? data.path() + name : name);
        ScriptedDialogs dialogs;
        // Only a refused library gets an answer to its message, so a message in an accepted case
        // fails the test.
        if (!c.accepted)
            dialogs.answerMessage(MessageAnswer::Ok);
        EXPECT_EQ(connection.LoadDll(), c.accepted);
        EXPECT_EQ(connection.instance() != nullptr, c.accepted);
        for (const auto& shown : dialogs.shown())
            expectLoadFailureMessage(shown);
    }
}

TEST(ProtocolPlugin, AFailedLoadShowsItsMessageAtEveryAttemptAndLeavesTheLockAlone) {
    struct Case {
        const char* name;
        // Null installs nothing, which makes the missing file case.
        const char* plugin;
    } cases[] = {
        {"missing file", nullptr},
        {"missing export", VELMOR_TEST_PLUGIN_WITHOUT_DESTROY},
        {"no instance", VELMOR_TEST_PLUGIN_NULL_INSTANCE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataFolder data;
        if (c.plugin)
            install(data, c.plugin, QStringLiteral("ProtoZul.so"));
        TZulConnection connection;
        connection.SetDllName(QStringLiteral("ProtoZul.dll"));
        ScriptedDialogs dialogs;
        // One answer for each of the two attempts: a failure is not remembered, so the second
        // LoadDll tries and reports again.
        dialogs.answerMessage(MessageAnswer::Ok).answerMessage(MessageAnswer::Ok);
        EXPECT_FALSE(connection.LoadDll());
        EXPECT_FALSE(connection.LoadDll());
        ASSERT_EQ(dialogs.shown().size(), 2u);
        for (const auto& shown : dialogs.shown())
            expectLoadFailureMessage(shown);
        EXPECT_FALSE(connection.libLoaded());
        EXPECT_EQ(connection.instance(), nullptr);
        {
            // A failed load must not leave the lock taken or unusable, so it is taken and released
            // once here.
            TZulConnection::LockGuard hold(connection);
            EXPECT_TRUE(connection.isLockHeld());
        }
        EXPECT_FALSE(connection.isLockHeld());
    }
}

TEST(ProtocolPlugin, AnEmptyNameLoadsNothingAndSaysNothing) {
    TZulConnection connection;
    // With no answers scripted, any message fails the test.
    ScriptedDialogs dialogs;
    EXPECT_FALSE(connection.LoadDll());
    EXPECT_FALSE(connection.LoadDll());
    EXPECT_FALSE(connection.libLoaded());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(ProtocolPlugin, ANewNameIsIgnoredWhileLoadedAndTakesEffectAfterUnloading) {
    TempDataFolder data;
    install(data, VELMOR_TEST_PLUGIN_MAJOR1, QStringLiteral("ProtoZul.so"));
    TZulConnection connection;
    const QString loaded = data.path() + QStringLiteral("ProtoZul.dll");
    const QString missing = data.path() + QStringLiteral("Missing.dll");
    connection.SetDllName(loaded);
    ASSERT_TRUE(connection.LoadDll());

    // Ignored because a library is loaded. The reload below succeeds only if this name was dropped
    // and not kept for later.
    connection.SetDllName(missing);
    EXPECT_EQ(connection.DllName(), loaded);
    connection.UnloadDll();
    ASSERT_TRUE(connection.LoadDll());
    connection.UnloadDll();

    // With nothing loaded the name is taken at once, and the next load fails on the missing file.
    connection.SetDllName(missing);
    EXPECT_EQ(connection.DllName(), missing);
    ScriptedDialogs dialogs;
    dialogs.answerMessage(MessageAnswer::Ok);
    EXPECT_FALSE(connection.LoadDll());
}

// The real protocol library, loaded from a data folder of its own.
class ProtoZulPlugin : public testing::Test {
protected:
    void SetUp() override {
        install(data, VELMOR_PROTOZUL_PLUGIN, QStringLiteral("ProtoZul.so"));
        connection.SetDllName(data.path() + QStringLiteral("ProtoZul.dll"));
    }

    // Call this before LoadDll, since the library reads the file while it is being loaded.
    void writeScenario(const QByteArray& text) {
        data.writeFile(QStringLiteral("ProtoZulSim.json"), text);
    }

    // Needs a loaded library. The instance is fetched on every call because unloading and loading
    // again replaces it. Gives nullopt when no module answers at this baud setting.
    std::optional<DeviceIdentification> identifyAt(int baud) {
        ProtocolInstance* instance = connection.instance();
        instance->SetBaudRate(baud);
        DeviceIdentification id{};
        if (!instance->Identify(id))
            return std::nullopt;
        return id;
    }

    // Declared before the connection, so the folder is destroyed only after the connection that
    // uses the library in it.
    TempDataFolder data;
    TZulConnection connection;
};

TEST_F(ProtoZulPlugin, LoadsAnswersAsTheBuiltInModuleAndLoadsAgainAfterUnloading) {
    ASSERT_TRUE(connection.LoadDll());
    FILE_VERSION_DATA version;
    ASSERT_TRUE(connection.GetDllVersion(&version));
    EXPECT_EQ(version.Major, 1u);
    EXPECT_EQ(version.Minor, 0u);

    // The first four numbers are customer, type, subtype and firmware, as the scenario test below
    // shows with 5, 99, 2 and 7.
    EXPECT_EQ(identifyAt(5), (DeviceIdentification{0, 60, 1, 12, 0, 0}));
    ProtocolInstance* instance = connection.instance();
    EXPECT_EQ(instance->GetPort(), 2);
    ASSERT_TRUE(instance->OpenLink());
    std::int32_t value = 0;
    {
        TZulConnection::LockGuard hold(connection);
        ASSERT_TRUE(instance->WriteSingle(40, 77));
        ASSERT_TRUE(instance->ReadSingle(40, std::span(&value, 1)));
        EXPECT_EQ(instance->GetLastStatus(), 0);
    }
    EXPECT_EQ(value, 77);

    // Unloads while the link is still open. The instance pointer above must not be used after
    // this; identifyAt fetches the new one.
    connection.UnloadDll();
    EXPECT_FALSE(connection.libLoaded());
    ASSERT_TRUE(connection.LoadDll());
    EXPECT_EQ(identifyAt(5), (DeviceIdentification{0, 60, 1, 12, 0, 0}));
}

TEST_F(ProtoZulPlugin, AScenarioFileBesideTheLibraryChoosesTheModule) {
    writeScenario(R"({"identity": {"customer": 5, "type": 99, "subType": 2, "firmware": 7},
                      "bauds": [3], "ports": 1, "modulePort": 0})");
    ASSERT_TRUE(connection.LoadDll());
    // The scenario lists only baud 3, so the setting that finds the default module finds nothing
    // here.
    EXPECT_EQ(identifyAt(5), std::nullopt);
    EXPECT_EQ(identifyAt(3), (DeviceIdentification{5, 99, 2, 7, 0, 0}));
}

TEST_F(ProtoZulPlugin, WithoutAScenarioFileTheDefaultModuleAnswersOnlyAtBaudFive) {
    ASSERT_TRUE(connection.LoadDll());
    for (int baud : {0, 4, 7, 9})
        EXPECT_EQ(identifyAt(baud), std::nullopt) << baud;
    ASSERT_EQ(identifyAt(5), (DeviceIdentification{0, 60, 1, 12, 0, 0}));
    ProtocolInstance* instance = connection.instance();
    ASSERT_TRUE(instance->OpenLink());
    std::int32_t name[40] = {};
    {
        TZulConnection::LockGuard hold(connection);
        // The command word carries the element count, which has to match the 40 elements of the
        // array passed to ReadSingle.
        const std::uint32_t nameVector =
            33 | protocol::kMultiElementBit | 40u << protocol::kCountShift;
        ASSERT_TRUE(instance->ReadSingle(nameVector, name));
    }
    // Each element holds one character and the text ends at the first zero. Without a zero, find
    // gives the end of the array and all 40 are taken.
    EXPECT_EQ(std::string(name, std::find(name, name + 40, 0)), "Demo 313");
}

TEST_F(ProtoZulPlugin, AScenarioFileChoosesADictionaryModule) {
    writeScenario(R"({"module": {"type": 89, "customer": 17}, "bauds": [4],
                      "values": {"ResistenzaAttuale": 1500}})");
    ASSERT_TRUE(connection.LoadDll());
    // Subtype and firmware are zero because the scenario names only type and customer.
    ASSERT_EQ(identifyAt(4), (DeviceIdentification{17, 89, 0, 0, 0, 0}));
    ProtocolInstance* instance = connection.instance();
    ASSERT_TRUE(instance->OpenLink());
    std::uint8_t packet[60] = {};
    // Goes in as the room in the packet and comes back as the length read, here 5.
    std::int32_t count = 60;
    {
        TZulConnection::LockGuard hold(connection);
        ASSERT_TRUE(instance->ReadPacket(0, packet, count));
    }
    EXPECT_EQ(count, 5);
    // The value lies low byte first after the first byte: 1500 is 0x05DC, so packet[1] is 0xDC and
    // packet[2] is 0x05.
    EXPECT_EQ(packet[1] | packet[2] << 8, 1500);
}

TEST_F(ProtoZulPlugin, AMalformedScenarioSaysWhyOnceAndNoModuleAnswers) {
    writeScenario(R"({"ports": 0})");
    testing::internal::CaptureStderr();
    const bool loaded = connection.LoadDll();
    // The capture is ended before the first ASSERT, so a failed load cannot leave stderr
    // redirected.
    const std::string printed = testing::internal::GetCapturedStderr();
    // A bad scenario does not fail the load. The library loads, prints one line and then behaves
    // as if no module were attached.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find(data.filePath(QStringLiteral("ProtoZulSim.json")).toStdString()),
              std::string::npos)
        << printed;
    // Offsets count from zero: in {"ports": 0} the rejected 0 is the character at 10.
    EXPECT_NE(printed.find("offset 10"), std::string::npos) << printed;
    EXPECT_NE(printed.find("expected a whole number"), std::string::npos) << printed;

    for (int baud = 0; baud <= 9; ++baud)
        EXPECT_EQ(identifyAt(baud), std::nullopt) << baud;
    DeviceIdentification id{};
    EXPECT_FALSE(connection.instance()->IdentifyOnPort(id, 2, 2));
    EXPECT_FALSE(connection.instance()->OpenLink());
}

TEST(ProtoZulPluginFiles, ASpecialOrHugeScenarioFileIsRefusedWithoutHangingTheLoad) {
    TempDataFolder data;
    // Every file lies in a folder that also gets its own copy of the library, because the scenario
    // is looked for beside the library. The size limit is passed in so that the huge file can be
    // made to exceed it.
    for (const auto& file : testing_support::makeHostileFiles(
             data.path(), QStringLiteral("ProtoZulSim.json"), protozul::kMaxScenarioFileSize)) {
        SCOPED_TRACE(file.kind);
        // QFileInfo::path gives the folder without a closing slash.
        const QString folder = QFileInfo(file.path).path() + u'/';
        const QString library = folder + QStringLiteral("ProtoZul.so");
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(VELMOR_PROTOZUL_PLUGIN), library));
        TZulConnection connection;
        connection.SetDllName(folder + QStringLiteral("ProtoZul.dll"));
        testing::internal::CaptureStderr();
        const bool loaded = connection.LoadDll();
        const std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded);
        EXPECT_NE(printed.find(file.path.toStdString()), std::string::npos) << printed;
        ProtocolInstance* instance = connection.instance();
        for (int baud = 0; baud <= 9; ++baud) {
            instance->SetBaudRate(baud);
            DeviceIdentification id{};
            EXPECT_FALSE(instance->Identify(id)) << baud;
        }
    }
}

}  // namespace
