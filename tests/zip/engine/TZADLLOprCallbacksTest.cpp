// The operator's side of the engine's callbacks, driven by a scripted engine that records every
// answer: each status action, the stream operations, cancelling and the results of a run.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>

#include "tests/runtime/zipengine/TestArchive.h"
#include "tests/support/ScriptedZipDialogs.h"
#include "tests/support/TempDataFolder.h"
#include "tests/zip/engine/fixtures/ScriptedEngine.h"
#include "zip/component/TZipArchiver.h"
#include "zip/text/ZipMessages.h"

namespace {

namespace zabi = zip::engine::abi;
using scripted_engine::Answer;
using scripted_engine::HandleKind;
using scripted_engine::ReplyForm;
using scripted_engine::Step;
using scripted_engine::StepKind;
using testing_support::ScriptedZipDialogs;
using testing_support::TempDataFolder;

// Text and second are kept as pointers, so what they point to must last until the run is over.
// Literals and static arrays do. The second text is untyped because extra fields pass raw bytes
// there and names pass UTF-16.
Step status(std::int32_t action, const char16_t* text = u"", const void* second = u"",
            std::int32_t argument1 = 0, std::int32_t argument2 = 0, std::int32_t argument3 = 0) {
    Step step;
    step.action = action;
    step.text = text;
    step.second = second;
    step.argument1 = argument1;
    step.argument2 = argument2;
    step.argument3 = argument3;
    return step;
}

// Marks a reply that must be read as counted bytes, not as text in either encoding.
Step binary(Step step) {
    step.form = ReplyForm::Bytes;
    return step;
}

// The code travels in argument1 and the index in argument3. On return argument3 carries the number
// of patterns for the include and exclude lists.
Step argument(std::int32_t code, std::int32_t index = 0) {
    return status(zabi::kArgument, u"", u"", code, 0, index);
}

// By default the step uses the handle that an earlier open step of the same run received. For a
// seek, value is the offset and count the origin.
Step stream(std::uint8_t operation, HandleKind handle = HandleKind::Opened, std::int64_t value = 0,
            std::int32_t count = 0, void* buffer = nullptr) {
    Step step;
    step.kind = StepKind::Stream;
    step.operation = operation;
    step.handle = handle;
    step.value = value;
    step.count = count;
    step.buffer = buffer;
    return step;
}

// The reply text the caller left in the record, or nothing when it left the engine's own. Binary
// replies read as Latin-1.
std::optional<QString> replyText(const Answer& answer, ReplyForm form = ReplyForm::Wide) {
    // Nothing and an empty text are different answers: an index past the end of a list replaces
    // the text with an empty one, while a refused request leaves it alone.
    if (!answer.textReplaced)
        return std::nullopt;
    if (form == ReplyForm::Bytes)
        return QString::fromLatin1(answer.reply, answer.replyBytes);
    // replyBytes counts bytes, so a wide reply has half as many UTF-16 units.
    if (answer.wide != 0)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(answer.reply),
                                  answer.replyBytes / 2);
    return QString::fromUtf8(answer.reply, answer.replyBytes);
}

// Reads the four bytes behind the counted reply, so the reply's storage must reach that far. Four
// zeros end a text in both narrow and wide form.
bool endsInFourZeros(const Answer& answer) {
    const char* end = answer.reply + answer.replyBytes;
    return end[0] == 0 && end[1] == 0 && end[2] == 0 && end[3] == 0;
}

class ScriptedEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString engine = data_.filePath(QStringLiteral("ZipEngine190.so"));
        // The library carries the name the loader looks for, so the component loads the same file
        // that the test controls.
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(VELMOR_FAKE_ENGINE_SCRIPTED), engine));
        // Opened for good: the script and its answers stay while the loader unloads the engine.
        void* control = dlopen(engine.toLocal8Bit().constData(), RTLD_NOW | RTLD_NODELETE);
        ASSERT_NE(control, nullptr) << dlerror();
        // These two functions are the test's side of the library: one loads the steps, the other
        // returns the recorded answers.
        load_ = reinterpret_cast<scripted_engine::LoadFunction>(dlsym(control, "FakeScript_Load"));
        answers_ = reinterpret_cast<scripted_engine::AnswersFunction>(
            dlsym(control, "FakeScript_Answers"));
        ASSERT_NE(load_, nullptr);
        ASSERT_NE(answers_, nullptr);
        writeArchive(QStringLiteral("a.zip"));
        zip_.SetZipFileName(data_.filePath(QStringLiteral("a.zip")));
        zip_.events.OnMessage = [this](zip::TCustomZipArchiver*, int code, const QString& text) {
            messages_.push_back({code, text});
        };
    }

    void writeArchive(const QString& name, const std::string& comment = {}) {
        using namespace testing_support::zipengine;
        TestArchiveOptions options;
        options.comment = comment;
        // There are two entries, so extracting "a" to a stream and extracting everything are
        // different runs.
        const std::string bytes = buildArchive({entry("a", "x"), entry("b.txt", "y")}, options);
        data_.writeFile(name, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }

    // The steps played during the road's extraction of entry "a", or during an extraction to
    // caller streams only when `toStream` is not set.
    std::vector<Answer> run(const std::vector<Step>& steps, std::int32_t result = 0,
                            bool toStream = true) {
        // The script must be loaded before the extraction, which is what enters the engine and
        // plays the steps. The result is what the engine answers at the end.
        load_(steps.data(), static_cast<std::int32_t>(steps.size()), result);
        if (toStream)
            zip_.ExtractFileToStream(QStringLiteral("a"));
        else
            zip_.Extract();
        // The answers are copied into a vector, so a test can go on using them after the library
        // has been given another script.
        std::int32_t count = 0;
        const Answer* answers = answers_(&count);
        return {answers, answers + count};
    }

    TempDataFolder data_;
    ScriptedZipDialogs dialogs_;
    // Both pointers lead into the mapped library and stay valid because SetUp opened it with
    // RTLD_NODELETE.
    scripted_engine::LoadFunction load_ = nullptr;
    scripted_engine::AnswersFunction answers_ = nullptr;
    zip::TZipArchiver zip_;
    std::vector<std::pair<int, QString>> messages_;
};

// One scripted callback with what should come of it: what the handler was shown, the reply code,
// the replaced text and the changed arguments. An empty optional for an argument means it is not
// checked.
struct ActionRow {
    const char* name;
    Step step;
    // Sets the handlers the row needs; they note what they were given in `seen`.
    std::function<void(zip::TZipArchiver&, QStringList& seen)> handlers;
    std::int32_t reply;
    std::optional<QString> text;  // the reply text; nothing: the record's own text is kept
    QStringList seen;
    std::optional<std::int32_t> argument1;
    std::optional<std::int32_t> argument3;
};

// The digits count through 0 to 9 and the text is 300 units long, so a cut in the wrong place
// shows in the last digit. The 255 units kept end in '4'.
const char16_t kComment300[] =
    u"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
    u"1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901"
    u"2345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012"
    u"345678901234567890123456789";

TEST_F(ScriptedEngineTest, EveryStatusActionIsAnsweredAsItsRowSays) {
    static const char kExtra[] = "\x01\x02\x03";
    // Builds a handler that notes "name|external name" and renames to `to`. The target is captured
    // by value, since the parameter is gone by the time the event fires, while `seen` is held by
    // reference and must live through the run.
    const auto onRename = [](QString to) {
        return [to](zip::TZipArchiver& zip, QStringList& seen) {
            zip.events.OnSetExtName = [to, &seen](zip::TCustomZipArchiver*, QString& fileName,
                                                  const QString& extName, bool& changed) {
                seen << fileName + u'|' + extName;
                fileName = to;
                changed = true;
            };
        };
    };
    // Some rows differ only in whether a handler is set. A handler that leaves its flag alone
    // gives another reply than no handler at all: the CRC question answers 1 with one and 0
    // without.
    const ActionRow rows[] = {
        {"EntryProgress",
         status(zabi::kProgressEntryStart, u"e.txt", u"", 0, 0, 0),
         [](zip::TZipArchiver& zip, QStringList& seen) {
             zip.events.OnProgress = [&seen](zip::TCustomZipArchiver*,
                                             const zip::TZAProgressDetails& d) {
                 seen << d.ItemName();
             };
         },
         0,
         std::nullopt,
         {"e.txt"},
         {},
         {}},
        {"TotalCount",
         status(zabi::kProgressTotalCount, u"", u"", 3),
         [](zip::TZipArchiver& zip, QStringList& seen) {
             zip.events.OnProgress = [&seen](zip::TCustomZipArchiver*,
                                             const zip::TZAProgressDetails& d) {
                 seen << QString::number(d.TotalCount());
             };
         },
         0,
         std::nullopt,
         {"3"},
         {},
         {}},
        {"MessageWithItsText",
         status(zabi::kMessage, u"a.zip: ", u"", 0xA09),
         [](zip::TZipArchiver& zip, QStringList& seen) {
             // The low byte of 0xA09 is 9, and 11648 + 9 = 11657. The message's own wording is
             // appended to the text the engine sent.
             zip.events.OnMessage = [&seen](zip::TCustomZipArchiver*, int code,
                                            const QString& text) {
                 seen << QString::number(code) + u' ' + text;
             };
         },
         0,
         std::nullopt,
         {QStringLiteral("11657 a.zip: ") + zip::LoadZipStr(11657)},
         {},
         {}},
        {"AddNameChanged",
         status(zabi::kAddName, u"in.txt", u"dir/in.txt"),
         [](zip::TZipArchiver& zip, QStringList& seen) {
             // The engine sends "dir/in.txt" and the handler sees "dir\in.txt". The new name set
             // by the handler goes back to the engine as it is.
             zip.events.OnSetAddName = [&seen](zip::TCustomZipArchiver*, QString& fileName,
                                               const QString& extName, bool& changed) {
                 seen << extName;
                 fileName = QStringLiteral("out.txt");
                 changed = true;
             };
         },
         1,
         QStringLiteral("out.txt"),
         {"dir\\in.txt"},
         {},
         {}},
        {"CrcKept",
         status(zabi::kCrcError, u"e.txt", u"", 1, 2),
         [](zip::TZipArchiver& zip, QStringList& seen) {
             // The last parameter is not touched here, so the row shows the default: the file is
             // kept and the reply is 1.
             zip.events.OnCRC32Error = [&seen](zip::TCustomZipArchiver*, const QString& f,
                                               quint32 found, quint32 expected, bool&) {
                 seen << f + QStringLiteral(" %1 %2").arg(found).arg(expected);
             };
         },
         1,
         std::nullopt,
         {"e.txt 1 2"},
         {},
         {}},
        {"CrcRefused",
         status(zabi::kCrcError, u"e.txt", u"", 1, 2),
         [](zip::TZipArchiver& zip, QStringList&) {
             // Setting the flag to false is what turns the reply from 1 to 3.
             zip.events.OnCRC32Error = [](zip::TCustomZipArchiver*, const QString&, quint32,
                                          quint32, bool& extract) { extract = false; };
         },
         3,
         std::nullopt,
         {},
         {},
         {}},
        {"CrcWithoutHandler", status(zabi::kCrcError, u"e.txt"), {}, 0, std::nullopt, {}, {}, {}},
        {"OverwriteKept",
         status(zabi::kOverwrite, u"e.txt", u"", 1, 4, 2),
         [](zip::TZipArchiver& zip, QStringList& seen) {
             // The handler sees overwrite as 1 and the engine's second argument, 4, as the index.
             // Clearing the flag gives reply 2, whereas without a handler the reply is 0.
             zip.events.OnExtractOverwrite = [&seen](zip::TCustomZipArchiver*, const QString& f,
                                                     bool older, bool& overwrite, int index) {
                 seen << f + QStringLiteral(" %1 %2 %3").arg(older).arg(overwrite).arg(index);
                 overwrite = false;
             };
         },
         2,
         std::nullopt,
         {"e.txt 0 1 4"},
         {},
         {}},
        {"OverwriteWithoutHandler",
         status(zabi::kOverwrite, u"e.txt", u"", 1, 4, 1),
         {},
         0,
         std::nullopt,
         {},
         {},
         {}},
        {"Skipped",
         status(zabi::kSkipped, u"e.txt", u"", -7, zabi::kSkipBadPassword + 1),
         [](zip::TZipArchiver& zip, QStringList& seen) {
             // The engine's -7 reaches the handler as 11648 + 7 = 11655. The handler turns the
             // error negative, and the reply is 1.
             zip.events.OnSkipped = [&seen](zip::TCustomZipArchiver*, const QString& f,
                                            zip::TZASkipTypes type, int& error) {
                 seen << f + QStringLiteral(" %1 %2").arg(static_cast<int>(type)).arg(error);
                 error = -error;
             };
         },
         1,
         std::nullopt,
         {"e.txt 3 11655"},
         {},
         {}},
        {"CommentCut",
         status(zabi::kFileComment, u"e.txt", u"old"),
         [](zip::TZipArchiver& zip, QStringList& seen) {
             zip.events.OnFileComment = [&seen](zip::TCustomZipArchiver*, const QString& f,
                                                QString& comment, bool& changed) {
                 seen << f + u' ' + comment;
                 // 300 units are offered, and 255 go back. The new length is also reported in
                 // argument1.
                 comment = QString::fromUtf16(kComment300);
                 changed = true;
             };
         },
         1,
         QString::fromUtf16(kComment300).left(255),
         {"e.txt old"},
         255,
         {}},
        {"CommentWithoutHandler",
         status(zabi::kFileComment, u"e.txt", u"old"),
         {},
         0,
         std::nullopt,
         {},
         {},
         {}},
        {"ExtraWithoutLevelHandler",
         status(zabi::kFileExtra, u"e.txt", kExtra, 3, 6),
         [](zip::TZipArchiver& zip, QStringList& seen) {
             // This handler must not run: without a handler for the level, the extra data is not
             // asked about either, so `seen` stays empty and the reply is 0.
             zip.events.OnFileExtra = [&seen](zip::TCustomZipArchiver*, const QString&, QByteArray&,
                                              bool&) { seen << "extra"; };
         },
         0,
         std::nullopt,
         {},
         {},
         {}},
        {"LevelOnly",
         status(zabi::kFileExtra, u"e.txt", kExtra, 3, 6),
         [](zip::TZipArchiver& zip, QStringList& seen) {
             // The level offered is the engine's second argument, 6. No extra handler is set, so
             // the record's own data stays.
             zip.events.OnSetFileLevel = [&seen](zip::TCustomZipArchiver*, const QString& f,
                                                 int& level, bool& changed) {
                 seen << f + u' ' + QString::number(level);
                 level = 2;
                 changed = true;
             };
         },
         2,
         std::nullopt,
         {"e.txt 6"},
         {},
         {}},
        {"LevelOutOfRange",
         status(zabi::kFileExtra, u"e.txt", kExtra, 3, 6),
         [](zip::TZipArchiver& zip, QStringList&) {
             zip.events.OnSetFileLevel = [](zip::TCustomZipArchiver*, const QString&, int& level,
                                            bool& changed) {
                 // 10 lies above deflate's highest level, 9, so the change is dropped and the
                 // reply is 0 even though the flag says changed.
                 level = 10;
                 changed = true;
             };
         },
         0,
         std::nullopt,
         {},
         {},
         {}},
        {"ExtraCut",
         binary(status(zabi::kFileExtra, u"e.txt", kExtra, 3, 6)),
         [](zip::TZipArchiver& zip, QStringList& seen) {
             // An empty level handler is enough to have the extra handler asked, which the row
             // without one shows.
             zip.events.OnSetFileLevel = [](zip::TCustomZipArchiver*, const QString&, int&, bool&) {
             };
             zip.events.OnFileExtra = [&seen](zip::TCustomZipArchiver*, const QString&,
                                              QByteArray& data, bool& changed) {
                 seen << QString::fromLatin1(data.toHex());
                 // 3000 bytes are offered and 2047 arrive, with that length in argument1. The
                 // handler first saw the engine's three bytes whole, as 010203.
                 data = QByteArray(3000, 'z');
                 changed = true;
             };
         },
         1,
         QString(QByteArray(2047, 'z')),
         {"010203"},
         2047,
         {}},
        {"ExtractNameChanged",
         status(zabi::kExtractName, u"a.txt", u"d/a.txt"),
         onRename(QStringLiteral("b.txt")),
         1,
         QStringLiteral("b.txt"),
         {"a.txt|d\\a.txt"},
         {},
         {}},
        {"ExtractNameUnchanged",
         status(zabi::kExtractName, u"a.txt", u"a.txt"),
         onRename(QStringLiteral("a.txt")),
         0,
         std::nullopt,
         {"a.txt|a.txt"},
         {},
         {}},
        {"ExtractNameBecomesAFolder",
         status(zabi::kExtractName, u"a.txt", u"a.txt"),
         onRename(QStringLiteral("d/")),
         0,
         std::nullopt,
         {"a.txt|a.txt"},
         {},
         {}},
        {"ExtractFolderStaysAFolder",
         status(zabi::kExtractName, u"d\\", u"d/"),
         onRename(QStringLiteral("e/")),
         1,
         QStringLiteral("e/"),
         {"d\\|d\\"},
         {},
         {}},
        {"Handle", status(zabi::kHandle, u"", u"", 77), {}, 0, std::nullopt, {}, {}, {}},
        {"ActionSeventeen", status(17), {}, -1, std::nullopt, {}, {}, {}},
        {"ActionTwenty", status(20), {}, -1, std::nullopt, {}, {}, {}},
    };
    for (const ActionRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the row before has set, and the fixture's message handler with it, so each
        // row sees just its own handlers.
        zip_.events = {};
        QStringList seen;
        if (row.handlers)
            row.handlers(zip_, seen);
        const std::vector<Answer> answers = run({row.step});
        // One step was played, so one answer must exist. More or fewer would make the index below
        // meaningless.
        ASSERT_EQ(answers.size(), 1u);
        const Answer& answer = answers[0];
        EXPECT_EQ(answer.result, row.reply);
        // Compared together with absence: a row without a text demands that the record was left
        // alone, not merely that the text is empty. This covers renaming to the same name and
        // turning a file into a folder.
        EXPECT_EQ(replyText(answer, row.step.form), row.text);
        // The terminator is the component's duty only where it supplied the text itself.
        if (answer.textReplaced) {
            EXPECT_TRUE(endsInFourZeros(answer));
        }
        EXPECT_EQ(seen, row.seen);
        if (row.argument1) {
            EXPECT_EQ(answer.argument1, *row.argument1);
        }
        if (row.argument3) {
            EXPECT_EQ(answer.argument3, *row.argument3);
        }
    }
}

// An unset text means that the record's own text must be left alone, and an unset argument3 that
// it is not checked.
struct ArgumentRow {
    std::int32_t code;
    std::int32_t index;
    std::int32_t reply;
    std::optional<QString> text;
    std::optional<std::int32_t> argument3;
};

// No trace link is ever active here: a message of the engine reaches OnMessage once, however
// verbose the component.
TEST_F(ScriptedEngineTest, AnEngineMessageReachesOnMessageOnce) {
    // Verbose and trace are switched separately: 0 has neither, 1 just verbose and 2 just trace.
    for (const int verbosity : {0, 1, 2}) {
        SCOPED_TRACE(verbosity);
        zip_.SetVerbose(verbosity == 1);
        zip_.SetTrace(verbosity == 2);
        // The fixture collects messages over the whole test, so a count for this round needs an
        // empty list.
        messages_.clear();
        run({status(zabi::kMessage, u"a.zip: a note", u"", 0)}, 1);
        // Counts by content, because a more talkative component may send other messages as well.
        EXPECT_EQ(std::count_if(messages_.begin(), messages_.end(),
                                [](const auto& message) {
                                    return message.second.contains(QLatin1String("a note"));
                                }),
                  1);
    }
}

TEST_F(ScriptedEngineTest, ArgumentRequestsAnswerFromTheRunsSettings) {
    // A second archive is written because the fixture's own has no comment to ask for.
    writeArchive(QStringLiteral("c.zip"), "note");
    const QString archive = data_.filePath(QStringLiteral("c.zip"));
    zip_.SetZipFileName(archive);
    zip_.SetPassword(QStringLiteral("pw"));
    zip_.SetRootDir(QStringLiteral("root"));
    zip_.SetExtrBaseDir(data_.path());
    zip_.SetTempDir(QStringLiteral("temporary"));
    zip_.SetFSpecArgsExcl({QStringLiteral("*.bak"), QStringLiteral("*.old")});
    // For the lists, an index past the end answers 0 with an empty text and still gives the count:
    // exclude 2 of two patterns returns argument3 = 2. A negative index is a bad record and leaves
    // argument3 at -1. The include list has one pattern, "0:a", made by extracting "a" to a
    // stream.
    const ArgumentRow rows[] = {
        {zabi::kArgArchive, 0, 1, archive, {}},
        {zabi::kArgPassword, 0, 1, QStringLiteral("pw"), {}},
        {zabi::kArgRootFolder, 0, 1, QStringLiteral("root"), {}},
        {zabi::kArgBaseFolder, 0, 1, data_.path(), {}},
        {zabi::kArgArchiveComment, 0, 1, QStringLiteral("note"), {}},
        {zabi::kArgInclude, 0, 1, QStringLiteral("0:a"), 1},
        {zabi::kArgInclude, 1, 0, QString(), 1},
        {zabi::kArgInclude, -1, zabi::kReplyBadRecord, std::nullopt, -1},
        {zabi::kArgExclude, 1, 1, QStringLiteral("*.old"), 2},
        {zabi::kArgExclude, 2, 0, QString(), 2},
        {zabi::kArgExclude, -1, zabi::kReplyBadRecord, std::nullopt, -1},
        {zabi::kArgTempFolder, 0, 1, QStringLiteral("temporary"), {}},
        {9, 0, zabi::kReplyBadRecord, std::nullopt, {}},
        {-1, 0, zabi::kReplyBadRecord, std::nullopt, {}},
    };
    for (const ArgumentRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "code " << row.code << " index " << row.index);
        const std::vector<Answer> answers = run({argument(row.code, row.index)});
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].result, row.reply);
        EXPECT_EQ(replyText(answers[0]), row.text);
        // The comment is the one reply checked as narrow text. Its length in bytes, 4 for "note",
        // comes back in argument1.
        if (row.code == zabi::kArgArchiveComment) {
            EXPECT_EQ(answers[0].wide, 0);
            EXPECT_EQ(answers[0].argument1, 4);
        }
        if (row.argument3) {
            EXPECT_EQ(answers[0].argument3, *row.argument3);
        }
    }
}

TEST_F(ScriptedEngineTest, RepliesLongerThanTheFirstBufferArriveWholeAndTerminated) {
    const std::string comment(1000, 'c');
    writeArchive(QStringLiteral("c.zip"), comment);
    zip_.SetZipFileName(data_.filePath(QStringLiteral("c.zip")));
    // As UTF-16 these 300 units take 600 bytes, and the comment below takes 1000, so the replies
    // differ in length as well as in encoding.
    const QString password(300, u'p');
    zip_.SetPassword(password);
    // The order makes the replies go from empty to 600 bytes, to 1000 and back to 600. The last
    // one shows that a shorter reply after a longer one keeps its own length and terminator.
    const std::vector<Answer> answers =
        run({argument(zabi::kArgRootFolder), argument(zabi::kArgPassword),
             argument(zabi::kArgArchiveComment), argument(zabi::kArgPassword)});
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(replyText(answers[1]), password);
    EXPECT_EQ(replyText(answers[2]), QString::fromStdString(comment));
    EXPECT_EQ(answers[2].argument1, 1000);
    EXPECT_EQ(replyText(answers[3]), password);
    for (const Answer& answer : answers)
        EXPECT_TRUE(endsInFourZeros(answer));
}

// One password request and the callback after it. The second reply tells whether the answer ended
// the run or just this question.
struct PasswordRow {
    const char* name;
    std::int32_t zipAction;
    std::int32_t repeat;
    std::vector<std::pair<int, QString>> dialogs;  // answers, in order
    bool handler;                                  // OnPasswordError answers "h"
    std::int32_t reply;
    std::optional<QString> text;
    std::int32_t argument1;
    std::vector<int> contexts;
    std::int32_t next;  // the reply to the callback after it
};

TEST_F(ScriptedEngineTest, PasswordRequestsAreAnsweredByTheDialogOrTheHandler) {
    // Confirming an empty password counts as cancelling, reply 2. Aborting also changes the next
    // callback, which then gets -2. With zipAction 1 the password is asked twice, under contexts
    // 10004 and 10005.
    const PasswordRow rows[] = {
        {"Entered", 0, 2, {{1, "secret"}}, false, 1, QStringLiteral("secret"), 2, {10003}, 0},
        {"Cancelled", 0, 2, {{2, ""}}, false, 2, std::nullopt, 0, {10003}, 0},
        {"NoneForAll", 0, 2, {{12, ""}}, false, 3, std::nullopt, 0, {10003}, 0},
        {"Aborted", 0, 2, {{3, ""}}, false, zabi::kReplyAbort, std::nullopt, 0, {10003}, -2},
        {"EmptyEntered", 0, 2, {{1, ""}}, false, 2, std::nullopt, 0, {10003}, 0},
        {"ForAddingConfirmed",
         1,
         1,
         {{1, "p"}, {1, "p"}},
         false,
         1,
         QStringLiteral("p"),
         1,
         {10004, 10005},
         0},
        {"HandlerCountCapped", 0, 20, {}, true, 1, QStringLiteral("h"), 15, {}, 0},
    };
    for (const PasswordRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh dialogs for each row, so the answers queued and the boxes shown belong to this row
        // alone.
        ScriptedZipDialogs dialogs;
        for (const auto& [answer, text] : row.dialogs)
            dialogs.answer(answer, text);
        zip_.events = {};
        if (row.handler)
            zip_.events.OnPasswordError = [](zip::TCustomZipArchiver*, bool, QString& password,
                                             const QString&, unsigned& repeat, zip::TMsgDlgBtn&) {
                password = QStringLiteral("h");
                // The handler asks for 20 repeats and argument1 comes back as 15, the most that is
                // passed on. In the dialog rows an entered password keeps the engine's own number.
                repeat = 20;
            };
        Step request = status(zabi::kPassword, u"e.txt", u"", row.repeat);
        // The helper does not set this field, so it is added here. It separates asking while
        // reading from asking while adding.
        request.zipAction = row.zipAction;
        const std::vector<Answer> answers =
            run({request, status(zabi::kProgressEntryStart, u"e.txt")});
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[0].result, row.reply);
        EXPECT_EQ(replyText(answers[0]), row.text);
        EXPECT_EQ(answers[0].argument1, row.argument1);
        EXPECT_EQ(answers[1].result, row.next);
        std::vector<int> contexts;
        for (const zip::ZipDialogRequest& shown : dialogs.shown())
            contexts.push_back(shown.context & ~0x140000);
        EXPECT_EQ(contexts, row.contexts);
    }
}

TEST_F(ScriptedEngineTest, ACancelIsSentAtTheNextStatusCallback) {
    // The rows hold functions and not ready handlers, because the events are cleared at the start
    // of each round and must be set after that.
    const std::pair<const char*, std::function<void()>> rows[] = {
        {"CancelProperty",
         [this] {
             zip_.events.OnProgress = [](zip::TCustomZipArchiver* zip,
                                         const zip::TZAProgressDetails&) { zip->SetCancel(true); };
         }},
        {"CheckTerminate",
         [this] {
             zip_.events.OnCheckTerminate = [](zip::TCustomZipArchiver*, bool& abort) {
                 abort = true;
             };
         }},
    };
    for (const auto& [name, handlers] : rows) {
        SCOPED_TRACE(name);
        zip_.events = {};
        handlers();
        // The second step is a comment request that has no handler. It must still be answered with
        // the cancel, which shows that the state holds beyond the callback that raised it.
        const std::vector<Answer> answers =
            run({status(zabi::kProgressEntryStart, u"e.txt"), status(zabi::kFileComment, u"e.txt")},
                zabi::kResultCancelled);
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[0].result, zabi::kReplyCancel);
        EXPECT_EQ(answers[1].result, zabi::kReplyCancel);
        // A cancelled run is reported as error 11007 without any box being shown.
        EXPECT_EQ(zip_.ErrCode(), 11007);
        EXPECT_TRUE(dialogs_.shown().empty());
    }
}

TEST_F(ScriptedEngineTest, AbortDllFromAProgressHandlerPassesTheRunsHandle) {
    // Aborts from inside a callback, while the engine is still running. That is the moment at
    // which the handle sent by the first step is needed.
    zip_.events.OnProgress = [this](zip::TCustomZipArchiver*, const zip::TZAProgressDetails&) {
        zip_.AbortDll();
    };
    const std::vector<Answer> answers =
        run({status(zabi::kHandle, u"", u"", 4242), status(zabi::kProgressEntryStart, u"e.txt")});
    ASSERT_EQ(answers.size(), 2u);
    // The first step just delivers the handle, so nothing has been aborted yet. During the second,
    // the abort must arrive with that same 4242.
    EXPECT_EQ(answers[0].aborted, 0);
    EXPECT_EQ(answers[1].aborted, 4242);
}

TEST_F(ScriptedEngineTest, TheRunsResultBecomesTheComponentsError) {
    zip_.SetUnattended(true);
    // Results -1 and -2 both mean a cancelled run. -7 follows the usual sum, 11648 + 7 = 11655,
    // while -36 and -40 share the code 10124 and can be told apart by the message.
    const std::pair<std::int32_t, int> rows[] = {
        {1, 0}, {-1, 11007}, {-2, 11007}, {-7, 11655}, {-36, 10124}, {-40, 10124},
    };
    for (const auto& [result, error] : rows) {
        SCOPED_TRACE(result);
        run({}, result);
        EXPECT_EQ(zip_.ErrCode(), error);
        // A positive result is the number of entries handled. A negative one is an error and must
        // count as 0 successes.
        EXPECT_EQ(zip_.SuccessCnt(), std::max(result, 0));
        if (error == 10124) {
            // The message shows the number without its sign: -36 reads "critical DLL Error 36".
            EXPECT_EQ(zip_.ErrMessage(), QStringLiteral("critical DLL Error %1").arg(-result));
        }
    }
}

// Nothing a handler throws unwinds into the engine: it is answered as a handler's exception,
// whose text joins the run's error.
TEST_F(ScriptedEngineTest, AnythingAHandlerThrowsIsAnsweredAsAnException) {
    zip_.SetUnattended(true);
    zip_.SetVerbose(true);
    // The first row throws an int, which carries no text, so the quotes stay empty. The second has
    // the text of a standard exception.
    const std::pair<std::function<void()>, QString> rows[] = {
        {[] { throw 7; }, QStringLiteral(" #1 \"\"")},
        {[] { throw std::runtime_error("boom"); }, QStringLiteral(" #1 \"boom\"")},
    };
    for (const auto& [raise, text] : rows) {
        SCOPED_TRACE(text.toStdString());
        zip_.events.OnProgress = [raise](zip::TCustomZipArchiver*, const zip::TZAProgressDetails&) {
            raise();
        };
        // After the exception the engine goes on to its next step, and that one must be told to
        // cancel.
        const std::vector<Answer> answers =
            run({status(zabi::kProgressEntryStart, u"e.txt"), status(zabi::kFileComment, u"e.txt")},
                -zabi::kCallbackException);
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[0].result, zabi::kReplyException);
        EXPECT_EQ(answers[1].result, zabi::kReplyCancel);
        EXPECT_EQ(zip_.ErrCode(), 11651);
        EXPECT_TRUE(zip_.ErrMessage().endsWith(text)) << zip_.ErrMessage().toStdString();
        // Only the run's error says so, once.
        EXPECT_TRUE(std::none_of(messages_.begin(), messages_.end(), [](const auto& message) {
            return message.second.contains(QLatin1String("CALLBACK"));
        }));
    }
}

// Only handles handed out in this run are used, and nothing moves outside the stream.
TEST_F(ScriptedEngineTest, StreamOperationsStayOnTheirOwnHandlesAndInsideTheStream) {
    // The steps share one handle and one position. The write ends at 4. Seeking to 100 fails and
    // leaves it there. Seeking -1 from the end gives 3, so the next read returns one byte, 'd',
    // and the one after it none.
    char abcd[] = "abcd";
    char buffer[8] = {};
    struct Row {
        Step step;
        std::int32_t result;
        std::int64_t value;
        std::int32_t count;
    };
    // A refused step keeps its value and count as sent. A read of -5 bytes is not refused: it
    // succeeds with a count of 0. After the close, the handle no longer works.
    const Row rows[] = {
        {stream(zabi::kStreamStat), 1, 0, 0},
        {stream(zabi::kStreamOpen), 1, 0, 0},
        {stream(zabi::kStreamWrite, HandleKind::Opened, 0, 4, abcd), 1, 0, 4},
        {stream(zabi::kStreamWrite, HandleKind::Foreign, 0, 4, abcd), 0, 0, 4},
        {stream(zabi::kStreamSeek, HandleKind::Opened, 100, 0), 0, 100, 0},
        {stream(zabi::kStreamSeek, HandleKind::Opened, -1, 2), 1, 3, 2},
        {stream(zabi::kStreamRead, HandleKind::Opened, 0, 8, buffer), 1, 0, 1},
        {stream(zabi::kStreamRead, HandleKind::Opened, 0, 8, buffer), 1, 0, 0},
        {stream(zabi::kStreamSeek, HandleKind::Opened, -10, 1), 0, -10, 1},
        {stream(zabi::kStreamRead, HandleKind::Opened, 0, -5, buffer), 1, 0, 0},
        {stream(zabi::kStreamRead, HandleKind::Foreign, 0, 8, buffer), 0, 0, 8},
        {stream(zabi::kStreamStat), 1, 4, 0},
        {stream(zabi::kStreamClose), 1, 0, 0},
        {stream(zabi::kStreamWrite, HandleKind::Opened, 0, 4, abcd), 0, 0, 4},
    };
    std::vector<Step> steps;
    for (const Row& row : rows)
        steps.push_back(row.step);
    // The steps have to be played in a single run, since a handle is valid only in the run that
    // handed it out.
    const std::vector<Answer> answers = run(steps, 1);
    ASSERT_EQ(answers.size(), std::size(rows));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(answers[i].result, rows[i].result);
        EXPECT_EQ(answers[i].value, rows[i].value);
        EXPECT_EQ(answers[i].count, rows[i].count);
    }
    EXPECT_EQ(buffer[0], 'd');
    EXPECT_EQ(zip_.GetZipStream()->data(), QByteArray("abcd"));
}

// Until multi-part sets can be joined, the engine is not run on one: here the last part of two,
// whose end record says so.
// A set goes to the engine only as its join; here its first part is missing, so nothing runs.
TEST_F(ScriptedEngineTest, ASetWhosePartsAreMissingNeverReachesTheEngine) {
    zip_.SetUnattended(true);
    // The round without changes comes first and shows that the same archive does reach the engine,
    // so the second round fails because of the two bytes alone.
    for (const bool spanned : {false, true}) {
        SCOPED_TRACE(spanned);
        std::string bytes =
            testing_support::zipengine::buildArchive({testing_support::zipengine::entry("a", "x")});
        if (spanned) {
            // The archive has no comment, so its end record is the last 22 bytes. Parts are
            // numbered from 0, so 1 in both fields below means the second part.
            const std::size_t end = bytes.size() - 22;
            bytes[end + 4] = 1;  // this part
            bytes[end + 6] = 1;  // the part holding the directory
        }
        data_.writeFile(QStringLiteral("m.zip"),
                        QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        zip_.SetZipFileName(data_.filePath(QStringLiteral("m.zip")));
        ASSERT_EQ(zip_.IsSpanned(), spanned);
        const std::vector<Answer> answers = run({argument(zabi::kArgArchive)}, 1);
        // The number of answers tells whether the engine ran: one for the played step, none if it
        // was not entered.
        EXPECT_EQ(answers.size(), spanned ? 0u : 1u);
        EXPECT_EQ(zip_.ErrCode(), spanned ? 11001 : 0);
        // Lets go of the file before the next round writes another one under the same name.
        zip_.SetZipFileName(QString());
    }
}

TEST_F(ScriptedEngineTest, AnArchiveWithoutEntriesIsNotGivenToTheEngine) {
    zip_.SetUnattended(true);
    // With no entries, the archive is a readable file without work for the engine. The empty
    // answer list and 11002 show that it is stopped before the run.
    const std::string empty = testing_support::zipengine::buildArchive({});
    data_.writeFile(QStringLiteral("e.zip"),
                    QByteArray(empty.data(), static_cast<qsizetype>(empty.size())));
    zip_.SetZipFileName(data_.filePath(QStringLiteral("e.zip")));
    EXPECT_TRUE(run({argument(zabi::kArgArchive)}, 1).empty());
    EXPECT_EQ(zip_.ErrCode(), 11002);
}

// Streams other than the component's own come from OnEngineStream, else from the pipes; a pipe's
// own stream goes with its close.
TEST_F(ScriptedEngineTest, CallerStreamsComeFromTheHandlerOrThePipes) {
    QBuffer handed;
    handed.open(QIODevice::ReadWrite);
    // Notes the operation and the stream as the handler receives them, before it changes anything.
    // The stream is null on stat and open and is the one in use on close.
    std::vector<std::pair<int, QIODevice*>> asked;
    zip_.events.OnEngineStream = [&](zip::TCustomZipArchiver*, zip::TZAStreamRequest& request) {
        asked.emplace_back(request.operation, request.stream);
        // Leaving `handled` alone passes the request on to the pipes, which is how the number 0
        // reaches them.
        if (request.number != 3)
            return;
        request.handled = true;
        request.size = 5;
        request.date = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
        request.attributes = 0x20;
        // On open the handler supplies the stream, and on close it takes it back by clearing the
        // pointer. `handed` is a local of this test and is read after the run.
        if (request.operation == 1)
            request.stream = &handed;
        else if (request.operation == 2)
            request.stream = nullptr;
    };
    // Allocated without an owner of its own, because the pipe is added with `true` and takes the
    // stream over.
    auto* piped = new QBuffer;
    piped->setData("piped");
    piped->open(QIODevice::ReadWrite);
    zip_.Pipes().Add(piped, QStringLiteral("p"), true);
    zip_.Pipes().At(0).SetAttributes(0x21);
    // Read before the run, since closing the pipe during the run drops its stream.
    const std::uint32_t pipeDate = zip_.Pipes().At(0).DOSDate();
    char xyz[] = "xyz";
    const auto numbered = [](Step step, std::int32_t number) {
        step.number = number;
        return step;
    };
    struct Row {
        Step step;
        std::int32_t result;
        std::int64_t value;
        std::uint32_t dosDate;
        std::uint32_t attributes;
    };
    // 2020-01-01 as a DOS date is (40 << 9) | (1 << 5) | 1 = 0x5021. It stands in the upper half,
    // with midnight as 0 below it. Number 5 belongs neither to the handler nor to a pipe, so its
    // open fails.
    const Row rows[] = {
        {numbered(stream(zabi::kStreamStat), 3), 1, 5, 0x50210000, 0x20},
        {numbered(stream(zabi::kStreamOpen), 3), 1, 0, 0, 0},
        {numbered(stream(zabi::kStreamWrite, HandleKind::Opened, 0, 3, xyz), 3), 1, 0, 0, 0},
        {numbered(stream(zabi::kStreamClose), 3), 1, 0, 0, 0},
        {numbered(stream(zabi::kStreamStat), 0), 1, 5, pipeDate, 0x21},
        {numbered(stream(zabi::kStreamOpen), 0), 1, 0, 0, 0},
        {numbered(stream(zabi::kStreamClose), 0), 1, 0, 0, 0},
        {numbered(stream(zabi::kStreamOpen), 5), 0, 0, 0, 0},
    };
    std::vector<Step> steps;
    for (const Row& row : rows)
        steps.push_back(row.step);
    // Extracts without the component's own stream, so the numbers are left to the handler and the
    // pipes.
    const std::vector<Answer> answers = run(steps, 1, false);
    ASSERT_EQ(answers.size(), std::size(rows));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(answers[i].result, rows[i].result);
        // Size, date and attributes are compared for stat alone. In the other rows these columns
        // are fillers.
        if (rows[i].step.operation == zabi::kStreamStat) {
            EXPECT_EQ(answers[i].value, rows[i].value);
            EXPECT_EQ(answers[i].dosDate, rows[i].dosDate);
            EXPECT_EQ(answers[i].attributes, rows[i].attributes);
        }
    }
    EXPECT_EQ(handed.data(), QByteArray("xyz"));
    // Eight steps give seven requests: the write goes straight to the opened stream and does not
    // ask the handler.
    const std::vector<std::pair<int, QIODevice*>> expected = {
        {0, nullptr}, {1, nullptr}, {2, &handed}, {0, nullptr},
        {1, nullptr}, {2, piped},   {1, nullptr}};
    EXPECT_EQ(asked, expected);
    // Closing released the pipe's stream, so `piped` must not be used from here on.
    EXPECT_FALSE(zip_.Pipes().HasStream(0));
}

}  // namespace
