/*
 * Checks how errors, skips and trace texts are recorded and whom they reach. The tests are largely
 * tables: each row sets up the owner's settings and handlers, makes the report on a started core,
 * and compares the dialog shown, the messages sent and the code left behind. Error codes may come
 * in with a minus sign, but they are recorded and passed to OnMessage as positive numbers.
 */
#include <gtest/gtest.h>

#include "tests/support/ScriptedZipDialogs.h"
#include "tests/zip/core/CoreFixture.h"

namespace {

using namespace zip;
using testing_support::CoreOwner;
using testing_support::ScriptedOperation;
using testing_support::ScriptedZipDialogs;

TEST(TZACoreReports, ErrorDialogFollowsShowUnattendedCodeAndHandlerAnswer) {
    struct Row {
        bool show;
        bool unattended;
        int code;
        // The handler writes this value into its context argument. In these rows 6 stands in for
        // the dialog, while 0 and 15 still let it appear.
        int handlerAnswer;  // -1: no OnZipDialog
        bool dialog;
    };
    // The dialog needs show to be set and unattended to be off. Codes 10128 and 11007 bring up
    // none even then, while -10102 is treated like 10102.
    const Row rows[] = {
        {true, false, 10102, -1, true},  {false, false, 10102, -1, false},
        {true, true, 10102, -1, false},  {true, false, 10128, -1, false},
        {true, false, 11007, -1, false}, {true, false, -10102, -1, true},
        {true, false, 10102, 6, false},  {true, false, 10102, 0, true},
        {true, false, 10102, 15, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.show << row.unattended << row.code << " " << row.handlerAnswer);
        CoreOwner owner;
        owner.settings.unattended = row.unattended;
        if (row.handlerAnswer >= 0) {
            owner.events.OnZipDialog = [&](TCustomZipArchiver*, const QString&, QString&,
                                           int& context,
                                           TMsgDlgButtons) { context = row.handlerAnswer; };
        }
        QList<int> messages;
        owner.events.OnMessage = [&](TCustomZipArchiver*, int code, const QString&) {
            messages << code;
        };
        ScriptedZipDialogs dialogs;
        // The answer is queued only where a dialog is expected.
        if (row.dialog)
            dialogs.answer(1);
        ScriptedOperation core(owner);
        core.StartUp();
        core.ReportError(QStringLiteral("first"), row.code, row.show);
        // A second error replaces the code and text of the first, so ReportError() keeps the
        // latest one. It is not to be shown, so the dialog count below comes from the first call
        // alone.
        core.ReportError(QStringLiteral("second"), 10103, false);
        EXPECT_EQ(dialogs.shown().size(), row.dialog ? 1u : 0u);
        if (row.dialog) {
            EXPECT_EQ(dialogs.shown().front().context, kZipErrorContext);
        }
        // Both errors reach OnMessage in order, whether or not a dialog was shown.
        EXPECT_EQ(messages, (QList<int>{std::abs(row.code), 10103}));
        EXPECT_EQ(core.ErrCode(), 10103);
        EXPECT_EQ(core.ErrorMessage(), QStringLiteral("second"));
    }
}

TEST(TZACoreReports, HandlerSeesOnlyTheFirstErrorRecorded) {
    CoreOwner owner;
    ScriptedOperation core(owner);
    core.StartUp();
    // Report() works the other way round from ReportError(): the first error stays, later ones do
    // not replace it, and code 0 does not clear it.
    core.Report(10102, QStringLiteral("a"));
    core.Report(10103, QStringLiteral("b"));
    core.Report(0, QStringLiteral("c"));
    EXPECT_EQ(core.ErrCode(), 10102);
    EXPECT_EQ(core.FirstErrCode(), 10102);
    EXPECT_EQ(core.ErrorMessage(), QStringLiteral("a"));
}

TEST(TZACoreReports, SkipsStopOnlyWhenFatalAfterTheHandler) {
    struct Row {
        int type;
        int code;
        // What the handler writes back: in these rows a negative value stops the work, while 0 or
        // a positive one lets it go on.
        int handlerSets;  // INT_MIN: no OnSkipped
        bool stop;
        int errCode;
        // What the handler was given, negative when the skip is fatal. It stays 0 when there is no
        // handler.
        int handlerSaw;
    };
    // 0, 5 and -1 are real handler answers in the table, so the mark for no handler has to lie
    // outside them.
    constexpr int none = INT_MIN;
    const int dup = static_cast<int>(TZASkipTypes::stDupName);
    const int user = static_cast<int>(TZASkipTypes::stUser);
    // Whether a skip is fatal depends on its type and not on the sign passed in: dup with 10301
    // stops, user with -10301 does not. A dup skip without a code gets 10131. A handler can
    // overrule either way: 0 lets a dup go on, and -1 stops a user skip. The last two types record
    // nothing and do not stop.
    const Row rows[] = {
        {dup, 0, none, true, 10131, 0},        {dup, 0, 0, false, 10131, -10131},
        {dup, 10301, none, true, 10301, 0},    {dup, -10301, 5, false, 10301, -10301},
        {user, 0, none, false, 0, 0},          {user, -10301, none, false, 10301, 0},
        {user, 10301, -1, true, 10301, 10301}, {dup | 0x80, 0, none, false, 0, 0},
        {dup + 16, 0, none, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.type << " " << row.code << " " << row.handlerSets);
        CoreOwner owner;
        int saw = 0;
        if (row.handlerSets != none) {
            owner.events.OnSkipped = [&](TCustomZipArchiver*, const QString&, TZASkipTypes,
                                         int& extError) {
                // Saved before it is overwritten, since the same argument carries the question and
                // the answer.
                saw = extError;
                extError = row.handlerSets;
            };
        }
        ScriptedOperation core(owner);
        core.StartUp();
        EXPECT_EQ(core.ReportSkipped(QStringLiteral("a.txt"), row.code, row.type), row.stop);
        // The code is recorded even when the handler lets the work go on.
        EXPECT_EQ(core.ErrCode(), row.errCode);
        EXPECT_EQ(saw, row.handlerSaw);
    }
}

// A skip that sets the code also drops the text of the error before it: the message read
// afterwards is the code's own.
TEST(TZACoreReports, ASkipsCodeComesWithItsOwnText) {
    const int user = static_cast<int>(TZASkipTypes::stUser);
    CoreOwner owner;
    ScriptedOperation core(owner);
    core.StartUp();
    core.ReportError(QStringLiteral("earlier"), 10151, false);
    // Code 0 with a type that is not fatal records nothing, so the earlier error keeps its text.
    core.ReportSkipped(QStringLiteral("a.txt"), 0, user);
    EXPECT_EQ(core.ErrorMessage(), QStringLiteral("earlier")) << "a skip without a code";
    // This skip does not stop the work either, but it carries a code, which replaces 10151 and its
    // text.
    core.ReportSkipped(QStringLiteral("a.txt"), 11656, user);
    EXPECT_EQ(core.ErrCode(), 11656);
    EXPECT_EQ(core.ErrorMessage(), TZACore::LoadMessage(11656));
}

TEST(TZACoreReports, AnUnhandledSkipIsToldToAVerboseMessageHandler) {
    for (const bool verbose : {false, true}) {
        CoreOwner owner;
        owner.settings.verbose = verbose;
        QStringList texts;
        owner.events.OnMessage = [&](TCustomZipArchiver*, int code, const QString& text) {
            EXPECT_EQ(code, 10125);
            texts << text;
        };
        ScriptedOperation core(owner);
        core.StartUp();
        // No OnSkipped handler is set, so the skip goes to OnMessage, and only when verbose. The
        // text ends with the raw type number, here 9.
        core.ReportSkipped(QStringLiteral("a.txt"), 0, 9);
        EXPECT_EQ(texts, verbose ? QStringList{QStringLiteral("Skipped a.txt 9")} : QStringList{});
    }
}

TEST(TZACoreReports, InfoMarksAndTraceNeedVerbosity) {
    for (const bool verbose : {false, true}) {
        CoreOwner owner;
        owner.settings.verbose = verbose;
        QStringList texts;
        owner.events.OnMessage = [&](TCustomZipArchiver*, int, const QString& text) {
            texts << text;
        };
        ScriptedOperation core(owner);
        core.StartUp();
        // Without verbose the text is dropped before it reaches the handler.
        core.TraceMessage(QStringLiteral("x"));
        QStringList expected;
        if (verbose)
            expected << QStringLiteral("Trace: x");
        EXPECT_EQ(texts, expected);
        // A trace is no error, so the code stays 0 in both rounds.
        EXPECT_EQ(core.ErrCode(), 0);
    }
}

}  // namespace
