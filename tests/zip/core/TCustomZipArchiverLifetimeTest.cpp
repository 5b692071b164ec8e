/*
 * Checks that a component may be deleted by its own state handler in the middle of a public call.
 * Each row names the state at which the handler deletes the component and the call that leads
 * there. The loop builds a fresh component on the heap, installs the handler and runs the row.
 * Afterwards the component must be gone and the cursor back to its default shape, while the row
 * itself checks what the call returned.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "tests/support/CursorRecorder.h"
#include "tests/support/ScriptedZipDialogs.h"
#include "tests/zip/core/ScriptedZipArchiver.h"
#include "zip/EZipArchiver.h"

namespace {

using namespace zip;
using platform::CursorShape;
using testing_support::CursorRecorder;
using testing_support::ScriptedZipArchiver;
using testing_support::ScriptedZipDialogs;

// A handler of the state notice destroys the component; the call that raised the notice must
// touch nothing of it afterwards (the sanitizers catch any access) and still tell its caller
// how it went.
TEST(TCustomZipArchiverLifetime, DestroyedByTheStateNotice) {
    struct Row {
        const char* name;
        TZAStates at;
        // The reference dangles once the handler has run, so a row must not use it after the call
        // that raises the notice.
        std::function<void(ScriptedZipArchiver&)> run;
    };
    const Row rows[] = {
        {"extract, idle", TZAStates::zsIdle,
         [](ScriptedZipArchiver& z) {
             // The hook may use z because it runs before the idle notice. It writes a byte and
             // counts one success, yet the call has to return null, as the component is gone by
             // then.
             z.operation().onExtract = [&z](const QString&) {
                 z.operation().ZipStream().write("x");
                 z.operation().successCnt = 1;
             };
             EXPECT_EQ(z.ExtractFileToStream(QStringLiteral("a")), nullptr);
         }},
        {"failed extract, idle", TZAStates::zsIdle,
         [](ScriptedZipArchiver& z) {
             // The exception must not leave the call: the caller still gets a plain null.
             z.operation().onExtract = [](const QString&) {
                 throw EZipArchiver::fromId(10307, true);
             };
             EXPECT_EQ(z.ExtractFileToStream(QStringLiteral("a")), nullptr);
         }},
        {"extract, busy", TZAStates::zsBusy,
         [](ScriptedZipArchiver& z) {
             // Deletion at the busy notice comes before the work, so the hook must not run at all.
             z.operation().onExtract = [](const QString&) { ADD_FAILURE() << "ran"; };
             EXPECT_EQ(z.ExtractFileToStream(QStringLiteral("a")), nullptr);
         }},
        {"clear, idle", TZAStates::zsIdle,
         [](ScriptedZipArchiver& z) {
             // No operation ran before, and clearing takes no snapshot.
             EXPECT_EQ(z.Clear(), -1);
         }},
        {"failed clear, idle", TZAStates::zsIdle,
         [](ScriptedZipArchiver& z) {
             z.operation().onClear = [] { throw EZipArchiver::fromId(10102, true); };
             EXPECT_EQ(z.Clear(), 10102) << "a failure never reads as success";
         }},
        {"clear, busy", TZAStates::zsBusy,
         [](ScriptedZipArchiver& z) { EXPECT_EQ(z.Clear(), 11007); }},
        {"open, idle", TZAStates::zsIdle,
         [](ScriptedZipArchiver& z) { z.SetZipFileName(QStringLiteral("a.zip")); }},
        {"open, busy", TZAStates::zsBusy,
         [](ScriptedZipArchiver& z) { z.SetZipFileName(QStringLiteral("a.zip")); }},
        {"setting, idle", TZAStates::zsIdle,
         [](ScriptedZipArchiver& z) { z.SetEncodeAs(TZAEncodingOpts::zeoUTF8); }},
        {"activation with delayed work", TZAStates::zsIdle,
         [](ScriptedZipArchiver& z) {
             // While inactive, the component must get through both setters without an idle notice,
             // or the next line would use a deleted object. The notice comes from the work that
             // SetActive(true) catches up on.
             z.SetActive(false);
             z.SetZipFileName(QStringLiteral("a.zip"));
             z.SetActive(true);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CursorRecorder cursor;
        // Nothing may be reported for a component that is gone: an unexpected dialog fails.
        ScriptedZipDialogs dialogs;
        // QPointer does not own the component. It turns null when the object is destroyed, which
        // is how the check below knows that the handler really deleted it.
        QPointer<ScriptedZipArchiver> zip(new ScriptedZipArchiver);
        // The handler is stored in the component it deletes, so nothing may follow the delete. The
        // state is captured by value.
        zip->OnStateChange = [at = row.at](TCustomZipArchiver* sender, TZAStates state, bool&) {
            if (state == at)
                delete sender;
        };
        row.run(*zip);
        EXPECT_TRUE(zip.isNull());
        EXPECT_EQ(cursor.shape(), CursorShape::Default) << "the hourglass never stays";
    }
}

}  // namespace
