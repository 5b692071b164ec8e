/*
 * Checks how a TZulConnection loads, vets and unloads the protocol library, and what its lock
 * guarantees. An in-process simulated library stands behind the connection and logs the calls that
 * reach the module, noting whether the lock was held. The tests load with LoadDll, talk to the
 * module through instance(), which is null while nothing is loaded, and then compare the log.
 * Refused loads show a message, so those tests script its answer beforehand.
 */
#include <gtest/gtest.h>

#include <thread>

#include "device/link/ZulConnection.h"
#include "device/link/protocol/CommandWord.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SimulatedProtocolLibrary.h"

namespace {

using protozul::Operation;
using testing_support::ScriptedDialogs;
using testing_support::SimulatedProtocolLibrary;

// A connection that loads the in-process simulated module.
struct SimulatedConnection {
    // Declared before the connection and therefore destroyed after it, because the connection
    // still calls the library when its destructor unloads it.
    SimulatedProtocolLibrary library;
    TZulConnection connection;

    SimulatedConnection() {
        library.attachTo(connection);
        connection.SetDllName(QStringLiteral("ProtoZul.dll"));
    }

    // Needs a loaded library, as instance() is null before that. A failed ASSERT leaves this
    // helper but not the test that called it.
    void openLink() {
        ProtocolInstance* instance = connection.instance();
        instance->SetBaudRate(5);
        DeviceIdentification id{};
        ASSERT_TRUE(instance->Identify(id));
        ASSERT_TRUE(instance->OpenLink());
    }
};

TEST(ZulConnection, LoadsOnFirstUseWithoutConsultingAutoLoadLibraryAndOnlyOnce) {
    SimulatedConnection s;
    EXPECT_FALSE(s.connection.AutoLoadLibrary());
    EXPECT_FALSE(s.connection.libLoaded());
    EXPECT_EQ(s.connection.instance(), nullptr);

    ASSERT_TRUE(s.connection.LoadDll());
    EXPECT_TRUE(s.connection.libLoaded());
    EXPECT_EQ(s.connection.instance(), s.library.module());
    // Loading again succeeds without creating a second module, so callers may ask for it
    // repeatedly.
    ASSERT_TRUE(s.connection.LoadDll());
    EXPECT_EQ(s.library.log().of(Operation::Create).size(), 1u);
    // Loading happens outside the lock: a failed load shows a message, which must never wait
    // inside it.
    EXPECT_FALSE(s.library.log().of(Operation::Create).front().lockHeld);
}

TEST(ZulConnection, TheSerialLibraryRuleComparesTheWholeNameAndTheMajorUnsigned) {
    // SerZulDL.dll is refused at 4.99, so a high minor does not make up for the major. As a signed
    // number 0x80000000 would be negative and fail too, but it must pass. Other spellings and
    // longer names escape the rule even at major 1, so the comparison is exact and case-sensitive.
    struct Case {
        const char* dllName;
        std::uint32_t major;
        std::uint32_t minor;
        bool accepted;
    } cases[] = {
        {"SerZulDL.dll", 4, 99, false}, {"SerZulDL.dll", 0x80000000u, 0, true},
        {"serzuldl.dll", 1, 0, true},   {"SerZulDL.dll.bak", 1, 0, true},
        {"ProtoZul.dll", 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dllName);
        SimulatedConnection s;
        s.library.setVersion({c.major, c.minor, 0, 0});
        s.connection.SetDllName(QString::fromLatin1(c.dllName));
        ScriptedDialogs dialogs;
        // Only a refused load shows the message, so an answer is scripted for that case alone.
        if (!c.accepted)
            dialogs.answerMessage(platform::MessageAnswer::Ok);
        EXPECT_EQ(s.connection.LoadDll(), c.accepted);
        EXPECT_EQ(s.connection.libLoaded(), c.accepted);
        EXPECT_EQ(s.library.module() != nullptr, c.accepted);
    }
}

TEST(ZulConnection, ALibraryThatDoesNotTellItsVersionIsRefusedWithTheMessage) {
    SimulatedConnection s;
    s.library.refuseVersion();
    ScriptedDialogs dialogs;
    dialogs.answerMessage(platform::MessageAnswer::Ok);

    EXPECT_FALSE(s.connection.LoadDll());

    EXPECT_FALSE(s.connection.libLoaded());
    EXPECT_EQ(s.connection.instance(), nullptr);
    // The version is asked before the module is created, so a refusal leaves nothing to destroy.
    EXPECT_TRUE(s.library.log().of(Operation::Create).empty());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Connection"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("SER dll not found or out of date!"));
    EXPECT_EQ(dialogs.shown()[0].icon, platform::MessageIcon::Stop);
}

TEST(ZulConnection, GetDllVersionAnswersOnlyForALoadedLibraryAndAGivenRecord) {
    SimulatedConnection s;
    s.library.setVersion({3, 2, 1, 0});
    FILE_VERSION_DATA version;
    EXPECT_FALSE(s.connection.GetDllVersion(&version));
    ASSERT_TRUE(s.connection.LoadDll());
    EXPECT_FALSE(s.connection.GetDllVersion(nullptr));
    ASSERT_TRUE(s.connection.GetDllVersion(&version));
    EXPECT_EQ(version.Major, 3u);
    EXPECT_EQ(version.Minor, 2u);
    EXPECT_TRUE(s.connection.ControllaVersioneDll());
}

TEST(ZulConnection, UnloadClosesTheLinkOrThePortUnderTheLockThenDestroys) {
    for (bool linkOpen : {true, false}) {
        SCOPED_TRACE(linkOpen);
        SimulatedConnection s;
        ASSERT_TRUE(s.connection.LoadDll());
        if (linkOpen)
            s.openLink();
        // Drops the calls made by loading and opening, so the log holds what the unload itself
        // does.
        s.library.log().clear();

        s.connection.UnloadDll();
        const auto& calls = s.library.log().calls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].operation, Operation::IsLinkOpen);
        // An open link is closed as a link; without one the port is closed instead, so one of the
        // two calls comes before the destruction either way.
        EXPECT_EQ(calls[1].operation, linkOpen ? Operation::CloseLink : Operation::ClosePort);
        EXPECT_EQ(calls[2].operation, Operation::Destroy);
        // Holding the lock keeps a transfer that is guarded by it from using the module while it
        // is being taken down.
        for (const protozul::Call& call : calls)
            EXPECT_TRUE(call.lockHeld) << call.operation;
        EXPECT_FALSE(s.connection.libLoaded());
        EXPECT_EQ(s.connection.instance(), nullptr);
        EXPECT_EQ(s.library.module(), nullptr);
        EXPECT_FALSE(s.connection.isLockHeld());

        // A second unload finds no module and makes no calls, so the count stays at 3.
        s.connection.UnloadDll();
        EXPECT_EQ(s.library.log().calls().size(), 3u);
    }
}

TEST(ZulConnection, TheLibraryCanBeLoadedAgainAfterUnloading) {
    SimulatedConnection s;
    ASSERT_TRUE(s.connection.LoadDll());
    s.connection.UnloadDll();
    ASSERT_TRUE(s.connection.LoadDll());
    EXPECT_NE(s.library.module(), nullptr);
    EXPECT_EQ(s.library.log().of(Operation::Create).size(), 2u);
}

TEST(ZulConnection, DestructionUnloadsTheLibrary) {
    // Lives outside the block so that its log can still be read after the connection is gone.
    SimulatedProtocolLibrary library;
    {
        TZulConnection connection;
        library.attachTo(connection);
        connection.SetDllName(QStringLiteral("ProtoZul.dll"));
        ASSERT_TRUE(connection.LoadDll());
    }
    EXPECT_EQ(library.module(), nullptr);
    EXPECT_EQ(library.log().operations().back(), Operation::Destroy);
}

TEST(ZulConnection, TheLockIsReentrantAndKnowsItsHolder) {
    SimulatedConnection s;
    EXPECT_FALSE(s.connection.isLockHeld());
    {
        TZulConnection::LockGuard outer(s.connection);
        {
            // The same thread may take the lock again without blocking, and releasing the inner
            // guard must not give up the outer one.
            TZulConnection::LockGuard inner(s.connection);
            EXPECT_TRUE(s.connection.isLockHeld());
        }
        EXPECT_TRUE(s.connection.isLockHeld());
        // Starts as true so that the check fails unless the other thread really stores false;
        // join() makes the result safe to read here.
        bool heldForAnotherThread = true;
        std::thread([&] { heldForAnotherThread = s.connection.isLockHeld(); }).join();
        EXPECT_FALSE(heldForAnotherThread);
    }
    EXPECT_FALSE(s.connection.isLockHeld());
}

TEST(ZulConnection, TransfersUnderTheGuardReachTheModuleWithTheLockHeld) {
    SimulatedConnection s;
    ASSERT_TRUE(s.connection.LoadDll());
    s.openLink();
    std::int32_t value = 0;
    {
        TZulConnection::LockGuard hold(s.connection);
        ASSERT_TRUE(s.connection.instance()->WriteSingle(40, 77));
    }
    // Module calls do not take the lock by themselves: this read, made outside the guard, is
    // logged without it. Whoever needs exclusive access must hold a LockGuard.
    ASSERT_TRUE(s.connection.instance()->ReadSingle(40, std::span(&value, 1)));
    EXPECT_EQ(value, 77);
    EXPECT_TRUE(s.library.log().of(Operation::WriteSingle).front().lockHeld);
    EXPECT_FALSE(s.library.log().of(Operation::ReadSingle).front().lockHeld);
}

}  // namespace
