/*
 * Deletes the component from its own state or message handler at chosen moments and checks what
 * the interrupted call still returns. Each table row has an arm step that installs the deleting
 * handler and a run step that makes the call, and arming has to come first. The cursor recorder
 * and the scripted dialogs are declared before the component and outlive it, so both can be judged
 * once it is gone.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "tests/support/CursorRecorder.h"
#include "tests/support/ScriptedZipDialogs.h"
#include "tests/zip/component/ScriptedZipArchiver.h"
#include "zip/component/EZipArchiver.h"

namespace {

using namespace zip;
using platform::CursorShape;
using testing_support::CursorRecorder;
using testing_support::ScriptedZipArchiver;
using testing_support::ScriptedZipDialogs;

// A handler destroys the component; the call that raised the handler must touch nothing of it
// afterwards (the sanitizers catch any access) and still tell its caller how it went.
TEST(TCustomZipArchiverLifetime, DestroyedByAHandlerAroundTheWork) {
    // The state is captured by value at both levels, since the returned functions are stored in
    // the table and run long after this call has ended.
    const auto destroyAt = [](TZAStates at) {
        return [at](ScriptedZipArchiver& z) {
            z.OnStateChange = [at](TCustomZipArchiver* sender, TZAStates state, bool&) {
                // The delete has to be the handler's last act: the component stores this handler,
                // so the captured state may vanish with it.
                if (state == at)
                    delete sender;
            };
        };
    };
    const auto destroyOnMessage = [](const QString& text) {
        return [text](ScriptedZipArchiver& z) {
            z.events.OnMessage = [text](TCustomZipArchiver* sender, int, const QString& message) {
                if (message == text)
                    delete sender;
            };
        };
    };
    // The extraction itself succeeds and fills the stream, but null is still expected, because the
    // stream belongs to the component that has just been destroyed.
    const auto extractOne = [](ScriptedZipArchiver& z) {
        z.operation().onExtract = [&z](const QString&) {
            z.operation().ZipStream().write("x");
            z.operation().successCnt = 1;
        };
        EXPECT_EQ(z.ExtractFileToStream(QStringLiteral("a")), nullptr);
    };
    const auto extractFailing = [](ScriptedZipArchiver& z) {
        z.operation().onExtract = [](const QString&) { throw EZipArchiver::fromId(10102, false); };
        EXPECT_EQ(z.ExtractFileToStream(QStringLiteral("a")), nullptr);
    };
    // Here the code must have been saved before the notice went out; read afterwards, it would
    // come from freed memory.
    const auto clearFailing = [](ScriptedZipArchiver& z) {
        z.operation().onClear = [] { throw EZipArchiver::fromId(10102, false); };
        EXPECT_EQ(z.Clear(), 10102) << "a failure never reads as success";
    };
    struct Row {
        const char* name;
        std::function<void(ScriptedZipArchiver&)> arm;
        std::function<void(ScriptedZipArchiver&)> run;
    };
    // The moment of the deletion decides the result. At the busy notice the work has not begun, so
    // Clear gives the cancel code 11007; at the idle notice it gives what the finished work left,
    // such as 10102 after a failure.
    const Row rows[] = {
        {"extract, idle notice", destroyAt(TZAStates::zsIdle), extractOne},
        {"failed extract, idle notice", destroyAt(TZAStates::zsIdle), extractFailing},
        {"failed clear, idle notice", destroyAt(TZAStates::zsIdle), clearFailing},
        {"extract, busy notice", destroyAt(TZAStates::zsBusy),
         [](ScriptedZipArchiver& z) {
             // Deletion at the busy notice must stop the call before the work starts, so reaching
             // this script is itself a failure.
             z.operation().onExtract = [](const QString&) { ADD_FAILURE() << "ran"; };
             EXPECT_EQ(z.ExtractFileToStream(QStringLiteral("a")), nullptr);
         }},
        {"clear, idle notice", destroyAt(TZAStates::zsIdle),
         [](ScriptedZipArchiver& z) {
             // No operation ran before, and clearing takes no snapshot.
             EXPECT_EQ(z.Clear(), -1);
         }},
        {"clear, busy notice", destroyAt(TZAStates::zsBusy),
         [](ScriptedZipArchiver& z) { EXPECT_EQ(z.Clear(), 11007); }},
        {"open, idle notice", destroyAt(TZAStates::zsIdle),
         [](ScriptedZipArchiver& z) { z.SetZipFileName(QStringLiteral("a.zip")); }},
        {"open, busy notice", destroyAt(TZAStates::zsBusy),
         [](ScriptedZipArchiver& z) { z.SetZipFileName(QStringLiteral("a.zip")); }},
        {"setting, idle notice", destroyAt(TZAStates::zsIdle),
         [](ScriptedZipArchiver& z) { z.SetEncodeAs(TZAEncodingOpts::zeoUTF8); }},
        {"activation with delayed work", destroyAt(TZAStates::zsIdle),
         [](ScriptedZipArchiver& z) {
             // While inactive the name is only stored. The opening, and with it the idle notice
             // that deletes the component, then happens inside SetActive(true), which must not go
             // on to further delayed work.
             z.SetActive(false);
             z.SetZipFileName(QStringLiteral("a.zip"));
             z.SetActive(true);
         }},
        {"closing trace", destroyOnMessage(QStringLiteral("Trace: Done = 0")),
         [&](ScriptedZipArchiver& z) {
             // Without trace the closing message is never sent, and the component would survive
             // the row.
             z.SetTrace(true);
             extractOne(z);
         }},
        {"failure report, extract",
         destroyOnMessage(QStringLiteral("Error - no zip file specified!")), extractFailing},
        {"failure report, clear",
         destroyOnMessage(QStringLiteral("Error - no zip file specified!")), clearFailing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CursorRecorder cursor;
        // Nothing may be shown for a component that is gone: an unexpected dialog fails.
        ScriptedZipDialogs dialogs;
        // QPointer turns null when the object is destroyed, which makes the deletion visible
        // without touching freed memory. It owns nothing, so the handler's delete is the only one.
        QPointer<ScriptedZipArchiver> zip(new ScriptedZipArchiver);
        row.arm(*zip);
        row.run(*zip);
        EXPECT_TRUE(zip.isNull());
        EXPECT_EQ(cursor.shape(), CursorShape::Default) << "the hourglass never stays";
    }
}

}  // namespace
