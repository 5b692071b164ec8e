// The component's published members around the engine: extracting what FSpecArgs selects,
// stopping a run, the password dialogs, what it tells of the engine, and what a run leaves.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "tests/runtime/zipengine/TestArchive.h"
#include "tests/support/ScriptedZipDialogs.h"
#include "tests/support/TempDataFolder.h"
#include "zip/component/TZipArchiver.h"
#include "zip/text/ZipMessages.h"

namespace {

using namespace testing_support::zipengine;
using testing_support::ScriptedZipDialogs;
using testing_support::TempDataFolder;
using zip::TMsgDlgBtn;
using zip::TMsgDlgButtons;

// The fixture's three entries are encrypted with this same text, so a run that is given it can
// read each of them without asking.
const QString kPassword = QStringLiteral("pw");
// The build number this build gives the engine, as text.
const QString kBuiltEngineBuild = QStringLiteral("1.9.0.0100");

// The length is passed along because archive bytes contain zeros; built from the bare pointer, the
// array would end at the first one.
QByteArray bytesOf(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Members are destroyed in reverse order, so the component goes before the scripted dialogs and
// before the folder that holds its engine and archive. Keep zip_ declared below both.
class TZipArchiverSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_.addBuiltZipEngine());
        // The names split two to one, so a mask of *.txt has something to leave out. b.txt is
        // given 5000 bytes so that a whole run can be told from a cancelled one by its content.
        data_.writeFile(QStringLiteral("a.zip"),
                        bytesOf(buildArchive({entry("a.txt", "first", 8, "pw"),
                                              entry("b.txt", std::string(5000, 'b'), 8, "pw"),
                                              entry("c.tap", "third", 0, "pw")})));
        zip_.SetZipFileName(archive());
        zip_.events.OnMessage = [this](zip::TCustomZipArchiver*, int code, const QString& text) {
            messages_.push_back({code, text});
        };
    }
    QString archive() const { return data_.filePath(QStringLiteral("a.zip")); }
    QString engine() const { return data_.filePath(QStringLiteral("ZipEngine190.so")); }

    TempDataFolder data_;
    ScriptedZipDialogs dialogs_;
    zip::TZipArchiver zip_;
    std::vector<std::pair<int, QString>> messages_;
};

TEST_F(TZipArchiverSurfaceTest, ExtractWritesWhatFSpecArgsSelectsIntoTheBaseFolder) {
    QTemporaryDir into;
    zip_.SetPassword(kPassword);
    zip_.SetExtrBaseDir(into.path());
    zip_.SetFSpecArgs({QStringLiteral("*.txt")});
    EXPECT_EQ(zip_.Extract(), 0);
    EXPECT_EQ(zip_.SuccessCnt(), 2);
    // The comparison is with the complete folder listing, sorted by name, so it also shows that
    // c.tap was not written.
    EXPECT_EQ(QDir(into.path()).entryList(QDir::Files), (QStringList{"a.txt", "b.txt"}));
    QFile first(QDir(into.path()).filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("first"));
    // Extraction to files bypasses the memory stream, which has to stay empty here.
    EXPECT_TRUE(zip_.GetZipStream()->data().isEmpty());
}

TEST_F(TZipArchiverSurfaceTest, ANewCommentIsWrittenIntoTheArchive) {
    zip_.SetHowToDelete(zip::TZADeleteOpts::htdFinal);
    // The setter itself writes the archive, so its outcome can be read from ErrCode at once, with
    // no separate run to start.
    zip_.SetZipComment(QStringLiteral("noted"));
    EXPECT_EQ(zip_.ErrCode(), 0);
    EXPECT_EQ(zip_.ZipComment(), QStringLiteral("noted"));
    // A second component has no memory of the text just set, so what it reports must come from the
    // file. Its count of 3 shows that rewriting the archive kept the entries.
    zip::TZipArchiver fresh;
    fresh.SetZipFileName(archive());
    EXPECT_EQ(fresh.ZipComment(), QStringLiteral("noted"));
    EXPECT_EQ(fresh.Count(), 3);
}

TEST_F(TZipArchiverSurfaceTest, AbortDllFromAProgressHandlerEndsTheRunAsCancelled) {
    zip_.SetPassword(kPassword);
    int aborts = 0;
    // The handler asks for the stop at each event it receives. The counter proves that it was
    // called, since otherwise a null result could have another cause.
    zip_.events.OnProgress = [&](zip::TCustomZipArchiver*, const zip::TZAProgressDetails&) {
        ++aborts;
        zip_.AbortDll();
    };
    EXPECT_EQ(zip_.ExtractFileToStream(QStringLiteral("b.txt")), nullptr);
    EXPECT_GT(aborts, 0);
    EXPECT_EQ(zip_.ErrCode(), 11007);
    // A cancelled run reports through its code and the null result; the user is shown no dialog
    // about it.
    EXPECT_TRUE(dialogs_.shown().empty());
    // Without removing the handler the next run would be cancelled too. With it gone, a full 5000
    // bytes show that the earlier stop request does not linger.
    zip_.events.OnProgress = nullptr;
    ASSERT_NE(zip_.ExtractFileToStream(QStringLiteral("b.txt")), nullptr)
        << "the next run is whole";
    EXPECT_EQ(zip_.GetZipStream()->data(), QByteArray(5000, 'b'));
}

TEST_F(TZipArchiverSurfaceTest, AbortDllOutsideARunDoesNothing) {
    // A request made while nothing runs is dropped rather than kept for later, so the extraction
    // that follows must succeed.
    zip_.AbortDll();
    zip_.SetPassword(kPassword);
    EXPECT_NE(zip_.ExtractFileToStream(QStringLiteral("a.txt")), nullptr);
}

// One scripted conversation and what it must lead to. Empty texts, buttons or code mean that the
// row does not check them, but contexts is compared in each row, so an empty list there demands
// that no dialog was shown.
struct PasswordRow {
    const char* name;
    // Asks through one member; answers its password and sets the button.
    std::function<QString(zip::TZipArchiver&, TMsgDlgBtn&)> ask;
    bool unattended;
    // Each pair is the dialog's numeric result and the text typed into it, queued in the order in
    // which the dialogs are expected.
    std::vector<std::pair<int, QString>> answers;
    TMsgDlgBtn button;
    QString password;
    std::vector<int> contexts;
    std::vector<int> texts;  // message ids of the prompts, in order
    std::optional<TMsgDlgButtons> buttons;
    std::optional<int> code;
};

QString getPassword(zip::TZipArchiver& zip, TMsgDlgBtn& button) {
    // Starting from a non-empty text shows whether the member clears its argument: the cancelled
    // rows expect an empty password, so leaving "stale" in place would fail them.
    QString password = QStringLiteral("stale");
    button = zip.GetPassword(QStringLiteral("Caption"), QStringLiteral("Text"),
                             {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbAll}, password);
    return password;
}

// This member and the one for extraction work the other way round from GetPassword: the password
// is the result and the button comes back through the argument.
QString getAddPassword(zip::TZipArchiver& zip, TMsgDlgBtn& button) {
    return zip.GetAddPassword(button);
}

QString getExtrPassword(zip::TZipArchiver& zip, TMsgDlgBtn& button) {
    return zip.GetExtrPassword(button);
}

// Outside any frame each takes the component's settings as they are now: here Unattended set
// after an attended operation, or never run under it.
TEST(TZipArchiverPasswords, EachMemberMapsItsAnswersAndRefusesUnattended) {
    using B = TMsgDlgBtn;
    // P is combined with a dialog's own number, for example 0x140000 | 10002 = 0x142712, which
    // works because those numbers fit in the low 16 bits. E is already a complete context and is
    // used as it stands.
    constexpr int P = 0x140000;
    constexpr int E = 0x122710;
    const TMsgDlgButtons extraction{B::mbOK, B::mbCancel, B::mbAll};
    // Answers 1, 2 and 12 come back as mbOK, mbCancel and mbNoToAll, and the unlisted 7 as
    // mbAbort; text typed before a cancel is discarded. Adding asks twice, but an empty first
    // answer ends it with mbOK and no confirmation. In AddMismatch "new" and "other" differ, so a
    // third dialog shows message 10104, the password is empty and the code is 10104, yet the
    // button stays mbOK. The unattended rows get mbCancel and a code without any dialog.
    const PasswordRow rows[] = {
        {"GetPasswordOk",
         getPassword,
         false,
         {{1, "typed"}},
         B::mbOK,
         "typed",
         {P | 10002},
         {},
         extraction,
         {}},
        {"GetPasswordCancel",
         getPassword,
         false,
         {{2, "typed"}},
         B::mbCancel,
         "",
         {P | 10002},
         {},
         {},
         {}},
        {"GetPasswordCancelAll",
         getPassword,
         false,
         {{12, ""}},
         B::mbNoToAll,
         "",
         {P | 10002},
         {},
         {},
         {}},
        {"GetPasswordOther",
         getPassword,
         false,
         {{7, "typed"}},
         B::mbAbort,
         "",
         {P | 10002},
         {},
         {},
         {}},
        {"AddConfirmed",
         getAddPassword,
         false,
         {{1, "new"}, {1, "new"}},
         B::mbOK,
         "new",
         {P | 10004, P | 10005},
         {10155, 10156},
         TMsgDlgButtons{B::mbOK, B::mbCancel},
         {}},
        {"AddMismatch",
         getAddPassword,
         false,
         {{1, "new"}, {1, "other"}, {1, ""}},
         B::mbOK,
         "",
         {P | 10004, P | 10005, E},
         {10155, 10156, 10104},
         {},
         10104},
        {"AddCancelledFirst",
         getAddPassword,
         false,
         {{2, ""}},
         B::mbCancel,
         "",
         {P | 10004},
         {10155},
         {},
         {}},
        {"AddEmptyFirst",
         getAddPassword,
         false,
         {{1, ""}},
         B::mbOK,
         "",
         {P | 10004},
         {10155},
         {},
         {}},
        {"AddCancelledSecond",
         getAddPassword,
         false,
         {{1, "new"}, {2, ""}},
         B::mbCancel,
         "",
         {P | 10004, P | 10005},
         {10155, 10156},
         {},
         {}},
        {"ExtractOk",
         getExtrPassword,
         false,
         {{1, "x"}},
         B::mbOK,
         "x",
         {P | 10003},
         {10155},
         extraction,
         {}},
        {"ExtractCancelAll",
         getExtrPassword,
         false,
         {{12, ""}},
         B::mbNoToAll,
         "",
         {P | 10003},
         {10155},
         {},
         {}},
        {"AddUnattended", getAddPassword, true, {}, B::mbCancel, "", {}, {}, {}, 10150},
        {"ExtractUnattended", getExtrPassword, true, {}, B::mbCancel, "", {}, {}, {}, 10151},
    };
    for (const PasswordRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Script and component are new for each row, so no unused answer, setting or error code
        // carries over. The script is created first and therefore outlives the component.
        ScriptedZipDialogs dialogs;
        for (const auto& [answer, text] : row.answers)
            dialogs.answer(answer, text);
        zip::TZipArchiver zip;
        if (row.unattended) {
            zip.SetUseDirOnlyEntries(true);  // an attended frame first
            zip.SetUnattended(true);
        }
        // No row expects mbHelp, so a member that forgets to set the button is noticed.
        TMsgDlgBtn button = TMsgDlgBtn::mbHelp;
        EXPECT_EQ(row.ask(zip, button), row.password);
        EXPECT_EQ(button, row.button);
        std::vector<int> contexts;
        std::vector<QString> texts;
        for (const zip::ZipDialogRequest& shown : dialogs.shown()) {
            contexts.push_back(shown.context);
            texts.push_back(shown.text);
        }
        EXPECT_EQ(contexts, row.contexts);
        // The GetPassword rows skip this because their prompt is the caller's own "Text". The
        // others compare loaded messages, not literals, so rewording a message does not break the
        // test.
        if (!row.texts.empty()) {
            std::vector<QString> expected;
            for (const int id : row.texts)
                expected.push_back(zip::LoadZipStr(id));
            EXPECT_EQ(texts, expected);
            EXPECT_EQ(dialogs.shown()[0].title, zip::LoadZipStr(10154));
        }
        if (row.buttons) {
            EXPECT_EQ(dialogs.shown()[0].buttons, *row.buttons);
        }
        if (row.code) {
            EXPECT_EQ(zip.ErrCode(), *row.code);
        }
    }
}

TEST_F(TZipArchiverSurfaceTest, TheVersionTextsLoadTheEngineOnlyForTheCall) {
    // The engine's build is part of this text, so the call has to load the engine, and the next
    // check shows that it was released again.
    EXPECT_EQ(zip_.FullVersionString(), QStringLiteral("ZipArchiver 1.9.0084, DLL ") +
                                            kBuiltEngineBuild + QStringLiteral(", Beta"));
    EXPECT_FALSE(zip_.Dll_Load());
    EXPECT_EQ(zip_.GetDll_Version1(true), kBuiltEngineBuild);
    EXPECT_FALSE(zip_.Dll_Load());
    // With false the member does not load anything and answers with zeros while no engine is
    // loaded.
    EXPECT_EQ(zip_.GetDll_Version1(false), QStringLiteral("0.0.0.0000"));
    // Once the caller has loaded the engine, both forms give the real build, and the call with
    // true must not unload what it did not load itself.
    zip_.SetDll_Load(true);
    EXPECT_EQ(zip_.GetDll_Version1(true), kBuiltEngineBuild);
    EXPECT_EQ(zip_.GetDll_Version1(false), kBuiltEngineBuild);
    EXPECT_TRUE(zip_.Dll_Load());
    zip_.SetDll_Load(false);
    EXPECT_FALSE(zip_.Dll_Load());
}

// All four parts differ here, so swapped parts would show, and the two-digit first part shows that
// it is not limited to one digit.
TEST(TZipArchiverBuildText, EveryPartOfTheBuildNumberHasItsPlace) {
    TempDataFolder data;
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(VELMOR_FAKE_ENGINE_BUILD),
                            data.filePath(QStringLiteral("ZipEngine190.so"))));
    zip::TZipArchiver zip;
    EXPECT_EQ(zip.GetDll_Version1(true), QStringLiteral("23.4.5.6789"));
}

TEST_F(TZipArchiverSurfaceTest, TheEngineReadsAnswerAloneAndFromInsideARun) {
    // Reading these members does not load the engine: without one they answer zero, an empty path
    // and the zero version.
    EXPECT_EQ(zip_.Dll_Build(), 0);
    EXPECT_EQ(zip_.Dll_Path(), QString());
    EXPECT_EQ(zip_.Dll_Version(), QStringLiteral("0.0.0.0000"));

    zip_.SetDll_Load(true);
    // The text form is cut from this number from the right: the last four digits of 1900100 give
    // 0100, then come 0, 9 and 1, which makes 1.9.0.0100.
    EXPECT_EQ(zip_.Dll_Build(), 1900100);
    // Both paths are made canonical because the temporary folder may be reached through a symbolic
    // link, and then the same file would have two spellings.
    EXPECT_EQ(QFileInfo(zip_.Dll_Path()).canonicalFilePath(),
              QFileInfo(engine()).canonicalFilePath());
    EXPECT_EQ(zip_.Dll_Version(), kBuiltEngineBuild);
    zip_.SetDll_Load(false);

    struct Seen {
        int build = 0;
        QString path;
        QString version;
        // The initial -1 keeps an untouched field apart from the 0 that the handler must read.
        int code = -1;
    };
    std::optional<Seen> seen;
    zip_.events.OnProgress = [&](zip::TCustomZipArchiver*, const zip::TZAProgressDetails&) {
        // Only the first progress event is recorded, while the run is still under way. Checks are
        // left until after the run, where the assertion on seen also proves that an event came.
        if (!seen)
            seen = Seen{zip_.Dll_Build(), zip_.Dll_Path(), zip_.Dll_Version(), zip_.GetErrCode()};
    };
    zip_.SetPassword(kPassword);
    ASSERT_NE(zip_.ExtractFileToStream(QStringLiteral("a.txt")), nullptr);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->build, 1900100);
    EXPECT_FALSE(seen->path.isEmpty());
    EXPECT_EQ(seen->version, kBuiltEngineBuild);
    EXPECT_EQ(seen->code, 0) << "read directly, not refused as a second operation";
    EXPECT_EQ(zip_.ErrCode(), 0);
}

// Unattended with the wrong password the engine skips the entry: its own code stays readable,
// and the component's message is the skip's, not the refused dialog's.
TEST_F(TZipArchiverSurfaceTest, ASkippedEntryLeavesTheEnginesCodeAndItsOwnText) {
    zip_.SetUnattended(true);
    zip_.SetPassword(QStringLiteral("wrong"));
    EXPECT_EQ(zip_.ExtractFileToStream(QStringLiteral("a.txt")), nullptr);
    // Two codes are kept side by side: 11656 is the component's and 8 is the engine's own. The
    // next successful run must reset both to 0.
    EXPECT_EQ(zip_.ErrCode(), 11656);
    EXPECT_EQ(zip_.ErrMessage(), zip::LoadZipStr(11656));
    EXPECT_EQ(zip_.DllErrCode(), 8);

    zip_.SetPassword(kPassword);
    ASSERT_NE(zip_.ExtractFileToStream(QStringLiteral("a.txt")), nullptr);
    EXPECT_EQ(zip_.DllErrCode(), 0);
    EXPECT_EQ(zip_.ErrCode(), 0);
}

// A caller's stream serves one run: freed afterwards, it is never reached again.
TEST_F(TZipArchiverSurfaceTest, APipeServesOneRunAndIsGoneAfterIt) {
    zip_.SetPassword(kPassword);
    // The test owns this buffer and deletes it itself after the run, so the component may write to
    // it but must not free it.
    auto* stream = new QBuffer;
    stream->open(QIODevice::ReadWrite);
    zip_.Pipes().Add(stream, QStringLiteral("a.txt"), false);
    EXPECT_EQ(zip_.Extract(), 0);
    EXPECT_EQ(stream->data(), QByteArray("first"));
    EXPECT_EQ(zip_.Pipes().Count(), 0);
    // Deleting the buffer before the next two runs is the point of the test: a pointer left over
    // from the first run would be used after it was freed.
    delete stream;

    QTemporaryDir into;
    zip_.SetExtrBaseDir(into.path());
    zip_.SetFSpecArgs({QStringLiteral("c.tap")});
    EXPECT_EQ(zip_.Extract(), 0);
    EXPECT_EQ(zip_.Pipes().Count(), 0);
    ASSERT_NE(zip_.ExtractFileToStream(QStringLiteral("b.txt")), nullptr);
    EXPECT_EQ(zip_.Pipes().Count(), 0);
}

TEST_F(TZipArchiverSurfaceTest, ZipStreamIsTheStreamTheRoadFills) {
    zip_.SetPassword(kPassword);
    QBuffer* stream = zip_.ExtractFileToStream(QStringLiteral("c.tap"));
    ASSERT_NE(stream, nullptr);
    // The addresses are compared, not just the bytes: the caller receives the component's own
    // buffer and no copy, which is why the test does not delete it.
    EXPECT_EQ(zip_.ZipStream(), stream);
    EXPECT_EQ(zip_.ZipStream()->data(), QByteArray("third"));
}

}  // namespace
