/*
 * Checks how message calls on the component turn into its error code and text, an OnMessage notice
 * and possibly a dialog, and how texts follow the selected language. The message cases are started
 * from the operation's onExtract, so they run in the middle of an extraction. The selected
 * language is shared by all components, which is why the language tests use a fixture that resets
 * it.
 */
#include <gtest/gtest.h>

#include "tests/support/ScriptedZipDialogs.h"
#include "tests/zip/component/ScriptedZipArchiver.h"
#include "zip/component/EZipArchiver.h"
#include "zip/text/ZipLanguages.h"

namespace {

using namespace zip;
using testing_support::ScriptedZipArchiver;
using testing_support::ScriptedZipDialogs;

// A single high bit, so masking with it tells a refused nested call from a plain error such as
// 10102.
constexpr int kBusyMark = 1 << 26;

TEST(TCustomZipArchiverMessages, ShownMessagesBecomeTheErrorAndReachTheHandler) {
    struct Row {
        const char* name;
        std::function<void(TCustomZipArchiver&)> show;
        bool unattended;
        int code;
        QString text;
        bool dialog;
    };
    // A dialog is left out for three separate reasons: the component is unattended, the code is
    // the cancel code 11007, or the exception carries a false flag. The code, the text and the
    // handler notice are expected in all rows. In the formatted row, {10, 9} fills the index and
    // the upper bound of "Index (10) outside range 0..9".
    const Row rows[] = {
        {"message", [](TCustomZipArchiver& z) { z.ShowZipMessage(10102, QStringLiteral(" a")); },
         false, 10102, "Error - no zip file specified! a", true},
        {"unattended", [](TCustomZipArchiver& z) { z.ShowZipMessage(10102, {}); }, true, 10102,
         "Error - no zip file specified!", false},
        {"cancel code", [](TCustomZipArchiver& z) { z.ShowZipMessage(11007, {}); }, false, 11007,
         "User canceled operation", false},
        {"formatted",
         [](TCustomZipArchiver& z) {
             z.ShowZipFmtMessage(10110, {10, 9});
         },
         false, 10110, "Index (10) outside range 0..9", true},
        {"exception shown",
         [](TCustomZipArchiver& z) { z.ShowExceptionError(EZipArchiver::fromId(10307, true)); },
         false, 10307, "Wildcards are not allowed in Filename or file specification", true},
        {"exception quiet",
         [](TCustomZipArchiver& z) { z.ShowExceptionError(EZipArchiver::fromId(11001, false)); },
         false, 11001, "Input file does not exist", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedZipDialogs dialogs;
        // An answer is queued only for rows that expect a dialog.
        if (row.dialog)
            dialogs.answer(1);
        ScriptedZipArchiver zip;
        zip.SetUnattended(row.unattended);
        std::vector<std::pair<int, QString>> heard;
        zip.events.OnMessage = [&](TCustomZipArchiver* sender, int code, const QString& text) {
            EXPECT_EQ(sender, &zip);
            heard.emplace_back(code, text);
        };
        // A handler of a running operation is where these are called from.
        zip.operation().onExtract = [&](const QString&) { row.show(zip); };
        EXPECT_EQ(zip.ExtractFileToStream(QStringLiteral("a")), nullptr);
        EXPECT_EQ(zip.ErrCode() & kBusyMark, 0) << "no frame, so no re-entry";
        EXPECT_EQ(zip.ErrCode(), row.code);
        EXPECT_EQ(zip.ErrMessage(), row.text);
        // The whole list is compared, so a message delivered twice would fail as well as a missing
        // one.
        EXPECT_EQ(heard, (std::vector<std::pair<int, QString>>{{row.code, row.text}}));
        // An assertion that stops the test, because the next check reads element 0.
        ASSERT_EQ(dialogs.shown().size(), row.dialog ? 1u : 0u);
        if (row.dialog) {
            EXPECT_EQ(dialogs.shown()[0].text, row.text);
        }
    }
}

class TCustomZipArchiverLanguage : public ::testing::Test {
protected:
    // Runs after a failed test too, so an Italian text table can't leak into tests that compare
    // English messages.
    ~TCustomZipArchiverLanguage() override { SetZipMsgLanguage(QStringLiteral("none")); }
};

TEST_F(TCustomZipArchiverLanguage, TextsAndErrorsFollowTheSelectedLanguage) {
    ScriptedZipArchiver zip;
    EXPECT_EQ(zip.Language(), QStringLiteral("US: default"));
    zip.SetActive(false);
    zip.SetLanguage(QStringLiteral("it"));
    EXPECT_EQ(TCustomZipArchiver::ZipLoadStr(10220), QStringLiteral("&Yes"))
        << "an inactive component only remembers the language";
    // Activation applies the remembered language. It was requested as "it" and reads back as "IT",
    // the name held by the language itself.
    zip.SetActive(true);
    EXPECT_EQ(zip.Language(), QStringLiteral("IT"));
    // The second argument picks the detail: -1 gives the name and 0 the language identifier, which
    // for Italian is 0x0410.
    EXPECT_EQ(TCustomZipArchiver::GetLanguageInfo(0, -1), QStringLiteral("IT"));
    EXPECT_EQ(TCustomZipArchiver::GetLanguageInfo(0, 0), QStringLiteral("0x0410"));
    EXPECT_EQ(TCustomZipArchiver::ZipLoadStr(10220), QStringLiteral("&S\u00EC"));
    ScriptedZipDialogs dialogs;
    dialogs.answer(1);
    // The number is put into the translated text, so the 7 ends up in the Italian sentence.
    zip.ShowZipFmtMessage(10124, {7});
    EXPECT_EQ(zip.ErrMessage(), QStringLiteral("Errore critico della DLL 7"));
}

TEST_F(TCustomZipArchiverLanguage, ActivationSelectsTheLanguageBeforeOpening) {
    ScriptedZipArchiver zip;
    QString languageAtOpening;
    // The recorded calls do not include language changes, so the language is captured at the
    // moment of opening to prove the order.
    zip.operation().onOpen = [&] { languageAtOpening = zip.Language(); };
    zip.SetActive(false);
    zip.SetZipComment(QStringLiteral("note"));
    zip.SetZipFileName(QStringLiteral("a.zip"));
    // Requested last but needed first: messages raised while opening should already be in the
    // chosen language.
    zip.SetLanguage(QStringLiteral("it"));
    zip.SetActive(true);
    EXPECT_EQ(languageAtOpening, QStringLiteral("IT"));
    EXPECT_EQ(zip.operation().calls,
              (QStringList{QStringLiteral("open a.zip"), QStringLiteral("comment note")}));
}

}  // namespace
