/*
 * Exercises the frame that the component puts around an operation: the refusals before it, the
 * state and cursor changes, the turning of exceptions into error reports and the clean-up
 * afterwards. Most tests put a lambda into the scripted operation's onExtract or onOpen, start the
 * call on the component and then read the error code, the recorded calls or the stream. Handlers
 * must be in place before the call, because the whole operation runs inside it. Where a dialog is
 * expected, its answer is queued beforehand.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <new>
#include <stdexcept>

#include "tests/support/CursorRecorder.h"
#include "tests/support/ScriptedZipDialogs.h"
#include "tests/zip/FakeMount.h"
#include "tests/zip/component/ScriptedZipArchiver.h"
#include "zip/component/EZipArchiver.h"

namespace {

using namespace zip;
using platform::CursorShape;
using testing_support::CursorRecorder;
using testing_support::ScriptedOperation;
using testing_support::ScriptedZipArchiver;
using testing_support::ScriptedZipDialogs;

// Bit 26, or 67108864, lies far above error numbers such as 10102, so mark and number can share
// one integer and be separated again.
constexpr int kBusyMark = 1 << 26;

TEST(TCustomZipArchiverFrame, AnInactiveComponentRefusesWithNotActive) {
    ScriptedZipArchiver zip;
    EXPECT_EQ(zip.ErrCode(), -1) << "before the first operation";
    zip.SetActive(false);
    // A refusal shows in two ways: the stream call returns null and Clear returns the code itself.
    // The recorded calls prove that neither request got as far as the operation.
    EXPECT_EQ(zip.ExtractFileToStream(QStringLiteral("a")), nullptr);
    EXPECT_EQ(zip.Clear(), 10109);
    EXPECT_EQ(zip.ErrCode(), 10109);
    EXPECT_FALSE(zip.operation().calls.contains(QStringLiteral("extract a")));
    EXPECT_FALSE(zip.operation().calls.contains(QStringLiteral("clear")));
}

TEST(TCustomZipArchiverFrame, AnOperationStartedInsideAnotherIsRefusedWithTheBusyMark) {
    ScriptedZipArchiver zip;
    int nestedCode = 0;
    // The error is reported first so that a number is already stored when the nested call is
    // refused. Progress then raises OnProgress, from which that nested call is made.
    zip.operation().onExtract = [&](const QString&) {
        zip.operation().ReportError(QStringLiteral("x"), 10102, false);
        zip.operation().Progress(1, 0, 10, QStringLiteral("a"));
    };
    zip.events.OnProgress = [&](TCustomZipArchiver*, const TZAProgressDetails&) {
        EXPECT_EQ(zip.ExtractFileToStream(QStringLiteral("b")), nullptr);
        nestedCode = zip.GetErrCode();
    };
    zip.ExtractFileToStream(QStringLiteral("a"));
    EXPECT_EQ(nestedCode & kBusyMark, kBusyMark);
    // The refusal adds its mark to the code and keeps the number: 67108864 + 10102 gives 67118966,
    // from which TheErrorCode takes 10102 back out.
    EXPECT_EQ(TCustomZipArchiver::TheErrorCode(nestedCode), 10102);
    EXPECT_FALSE(zip.operation().calls.contains(QStringLiteral("extract b")));
}

TEST(TCustomZipArchiverFrame, FailuresBecomeErrorReports) {
    struct Row {
        std::function<void()> raise;
        int code;
        QString text;
        bool dialog;
    };
    // The flag of EZipArchiver decides whether a dialog appears. Memory failure has its own code,
    // while other exceptions share 11049 with their what() text appended. A thrown int has no such
    // text, so its message ends in the bare space.
    const Row rows[] = {
        {[] { throw EZipArchiver::fromId(10301, true); }, 10301, "Error - no files to zip!", true},
        {[] { throw EZipArchiver::fromId(10301, false); }, 10301, "Error - no files to zip!",
         false},
        {[] { throw std::bad_alloc(); }, 10103, "Requested memory not available", true},
        {[] { throw std::runtime_error("x"); }, 11049, "Unknown Error x", true},
        {[] { throw 5; }, 11049, "Unknown Error ", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        ScriptedZipDialogs dialogs;
        // An answer is queued only where a dialog is due, so the quiet row would also show up a
        // dialog that should not be there.
        if (row.dialog)
            dialogs.answer(1);
        ScriptedZipArchiver zip;
        zip.operation().onExtract = [&](const QString&) { row.raise(); };
        EXPECT_EQ(zip.ExtractFileToStream(QStringLiteral("a")), nullptr);
        EXPECT_EQ(zip.ErrCode(), row.code);
        EXPECT_EQ(zip.ErrMessage(), row.text);
        EXPECT_EQ(dialogs.shown().size(), row.dialog ? 1u : 0u);
        // The frame must be left on the exception path too, otherwise the next operation would be
        // refused as nested.
        EXPECT_FALSE(zip.Busy());
    }
}

// The name comparison is case-sensitive: the second "a.zip" is ignored, but "A.zip" counts as
// another archive. Three calls therefore give two openings and two OnDirUpdate notices.
TEST(TCustomZipArchiverFrame, TheSameNameOpensOnce) {
    ScriptedZipArchiver zip;
    int updates = 0;
    zip.events.OnDirUpdate = [&](TCustomZipArchiver*) { ++updates; };
    zip.SetZipFileName(QStringLiteral("a.zip"));
    zip.SetZipFileName(QStringLiteral("a.zip"));
    zip.SetZipFileName(QStringLiteral("A.zip"));
    EXPECT_EQ(zip.operation().calls.filter(QStringLiteral("open ")),
              (QStringList{QStringLiteral("open a.zip"), QStringLiteral("open A.zip")}));
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(zip.ZipFileName(), QStringLiteral("A.zip"));
}

TEST(TCustomZipArchiverFrame, WorkSetWhileInactiveRunsInOrderOnActivation) {
    ScriptedZipArchiver zip;
    zip.SetActive(false);
    // The comment is set before the name on purpose. Activation must still open first, because the
    // comment belongs to the archive that gets opened.
    zip.SetZipComment(QStringLiteral("note"));
    zip.SetZipFileName(QStringLiteral("a.zip"));
    EXPECT_TRUE(zip.operation().calls.isEmpty());
    zip.SetActive(true);
    EXPECT_EQ(zip.operation().calls,
              (QStringList{QStringLiteral("open a.zip"), QStringLiteral("comment note")}));
    zip.SetActive(true);
    EXPECT_EQ(zip.operation().calls.size(), 2) << "delayed work runs once";
}

TEST(TCustomZipArchiverFrame, CommentWaitsWhenOpeningFailed) {
    ScriptedZipArchiver zip;
    // Opening fails only by its error code here, without an exception, and that alone must hold
    // back the comment.
    zip.operation().onOpen = [&] { zip.operation().SetErrCode(11001); };
    zip.SetActive(false);
    zip.SetZipComment(QStringLiteral("note"));
    zip.SetZipFileName(QStringLiteral("a.zip"));
    zip.SetActive(true);
    EXPECT_EQ(zip.operation().calls, QStringList{QStringLiteral("open a.zip")});
}

TEST(TCustomZipArchiverFrame, APasswordSetDuringARunReachesIt) {
    ScriptedZipArchiver zip;
    zip.SetPassword(QStringLiteral("before"));
    // The change comes from inside the run. Since "during" is the only password recorded, it must
    // go to the running operation and not wait for the next start.
    zip.operation().onExtract = [&](const QString&) { zip.SetPassword(QStringLiteral("during")); };
    zip.ExtractFileToStream(QStringLiteral("a"));
    EXPECT_EQ(zip.operation().passwords, QStringList{QStringLiteral("during")});
    EXPECT_EQ(zip.Password(), QStringLiteral("during"));
}

TEST(TCustomZipArchiverFrame, TheWaitCursorComesBackToWhatItWas) {
    // Starting from Busy as well shows that the earlier shape is restored and not simply Default:
    // the record then reads Busy, Busy, Busy. The first entry is the test's own set().
    for (const CursorShape before : {CursorShape::Default, CursorShape::Busy}) {
        CursorRecorder cursor;
        cursor.set(before);
        ScriptedZipArchiver zip;
        zip.ExtractFileToStream(QStringLiteral("a"));
        EXPECT_EQ(cursor.shapes(), (std::vector<CursorShape>{before, CursorShape::Busy, before}));
    }
    {
        CursorRecorder cursor;
        ScriptedZipArchiver zip;
        // An operation run off the main thread must leave the cursor alone, so the recorder stays
        // empty.
        zip.SetOffMainThread(true);
        zip.ExtractFileToStream(QStringLiteral("a"));
        EXPECT_TRUE(cursor.shapes().empty());
    }
    {
        CursorRecorder cursor;
        ScriptedZipArchiver zip;
        std::vector<TZAStates> states;
        zip.OnStateChange = [&](TCustomZipArchiver*, TZAStates state, bool& noCursor) {
            states.push_back(state);
            // Setting noCursor in the handler suppresses the hourglass, yet both state notices
            // still arrive, busy first and idle last.
            noCursor = true;
        };
        zip.ExtractFileToStream(QStringLiteral("a"));
        EXPECT_TRUE(cursor.shapes().empty());
        EXPECT_EQ(states, (std::vector<TZAStates>{TZAStates::zsBusy, TZAStates::zsIdle}));
    }
}

TEST(TCustomZipArchiverFrame, TheStreamHoldsOnlyAWholeSingleEntry) {
    ScriptedZipDialogs dialogs;
    // Two answers, one for each of the failing names below; both exceptions ask for a dialog.
    dialogs.answer(1).answer(1);
    ScriptedZipArchiver zip;
    auto& operation = zip.operation();
    operation.onExtract = [&](const QString& name) {
        // Written before the outcome is known, so the failing names leave bytes behind that the
        // component has to remove.
        operation.ZipStream().write("partial");
        if (name == QStringLiteral("good"))
            operation.successCnt = 1;
        else if (name == QStringLiteral("a*"))
            throw EZipArchiver::fromId(10307, true);
        else
            throw EZipArchiver::fromId(10102, true);
    };
    QBuffer* stream = zip.ExtractFileToStream(QStringLiteral("good"));
    // The result is the component's own buffer and no copy, so a later extraction replaces what it
    // holds.
    ASSERT_EQ(stream, zip.GetZipStream());
    EXPECT_EQ(stream->data(), QByteArray("partial"));
    for (const QString& name : {QStringLiteral("a*"), QStringLiteral("bad")}) {
        // Filling the stream again first makes the emptiness check stronger: neither the earlier
        // good data nor the partial bytes may remain after the failure.
        zip.ExtractFileToStream(QStringLiteral("good"));
        EXPECT_EQ(zip.ExtractFileToStream(name), nullptr);
        EXPECT_TRUE(zip.GetZipStream()->data().isEmpty()) << name.toStdString();
    }
}

TEST(TCustomZipArchiverFrame, AFailingStartLeavesNoStaleStream) {
    ScriptedZipArchiver zip;
    // This script would succeed again if it were reached, so an empty stream at the end shows that
    // the second call failed before the extraction and still dropped the old data.
    zip.operation().onExtract = [&](const QString&) {
        zip.operation().ZipStream().write("old");
        zip.operation().successCnt = 1;
    };
    zip.ExtractFileToStream(QStringLiteral("good"));
    ASSERT_FALSE(zip.GetZipStream()->data().isEmpty());
    testing_support::FakeMount nfs;
    nfs.mount = MountInfo{
        QStringLiteral("/"), QStringLiteral("nfs4"), QStringLiteral("s:/e"), false, {}, 1, 1, 512};
    // Declared after nfs, so the replacement ends before the object it refers to is destroyed.
    platform::ScopedSeam<FileSystem> seam(nfs);
    ScriptedZipDialogs dialogs;
    dialogs.answer(1);
    zip.SetTempDir(QDir::tempPath());
    EXPECT_EQ(zip.ExtractFileToStream(QStringLiteral("good")), nullptr);
    EXPECT_EQ(zip.ErrCode(), 11059);
    EXPECT_TRUE(zip.GetZipStream()->data().isEmpty());
}

TEST(TCustomZipArchiverFrame, DestroyedInsideAHandlerWhileBusy) {
    auto* zip = new ScriptedZipArchiver;
    int cancelSeen = 0;
    // Fetched beforehand because asking the component for it after the delete would read freed
    // memory. The operation itself must outlive the component until the running call has unwound.
    ScriptedOperation* operation = &zip->operation();
    operation->onExtract = [&](const QString&) {
        operation->Progress(1, 0, 1, QStringLiteral("a"));
        // Destroying the component cancels the run: the operation now sees 11007. The progress and
        // trace calls that follow must find no handler, or OnProgress would delete the component
        // twice.
        cancelSeen = operation->Cancel();
        operation->Progress(2, 0, 1, {});
        operation->TraceMessage(QStringLiteral("after"));
    };
    zip->events.OnProgress = [&](TCustomZipArchiver*, const TZAProgressDetails&) { delete zip; };
    zip->ExtractFileToStream(QStringLiteral("a"));
    EXPECT_EQ(cancelSeen, 11007);
}

TEST(TCustomZipArchiverFrame, DoneIsTracedOnlyWithTrace) {
    for (const bool trace : {false, true}) {
        ScriptedZipArchiver zip;
        zip.SetTrace(trace);
        QStringList texts;
        zip.events.OnMessage = [&](TCustomZipArchiver*, int, const QString& text) {
            texts << text;
        };
        zip.operation().onExtract = [&](const QString&) {
            // The false flag keeps the failure free of a dialog, so the two passes differ only in
            // the trace text. The error code has to be the same in both.
            throw EZipArchiver::fromId(10102, false);
        };
        zip.ExtractFileToStream(QStringLiteral("a"));
        EXPECT_EQ(texts.contains(QStringLiteral("Trace: Done = 0")), trace);
        EXPECT_EQ(zip.ErrCode(), 10102);
    }
}

}  // namespace
