/*
 * Checks that the texts Qt draws itself change with the program's language. Each test creates a
 * main window on a given folder of Qt catalogues, chooses languages in it, and after a choice
 * builds a new message box and file dialog to read their captions. Those captions are compared
 * with a fixed English or Italian set. The translation is shared by the whole application, so the
 * dialogs need no link to the window under test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "tests/app/FormMainUnderTest.h"
#include "tests/app/PageFinish.h"

namespace {

// What Qt draws itself, as the user reads it: a question's two buttons and the labels of Qt's own
// file dialog.
struct ToolkitTexts {
    QString yes;
    QString no;
    QString lookIn;
    QString fileName;
};

// Takes its own copy, since remove() edits the string in place: "&Yes" comes back as "Yes".
QString withoutMnemonic(QString text) {
    return text.remove(u'&');
}

// Builds both dialogs anew on each call and never shows them, so the captions are those of the
// language in force at the call.
ToolkitTexts toolkitTexts() {
    QMessageBox question(QMessageBox::Question, QStringLiteral("Velmor"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No);
    QFileDialog dialog;
    // The labels looked up below are child widgets of Qt's own dialog; a native one would not
    // offer them to findChild().
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return {withoutMnemonic(question.button(QMessageBox::Yes)->text()),
            withoutMnemonic(question.button(QMessageBox::No)->text()),
            withoutMnemonic(dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text()),
            withoutMnemonic(dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text())};
}

// Compared as std::string so that a failure prints readable text.
void expectTexts(const ToolkitTexts& shown, const ToolkitTexts& expected) {
    EXPECT_EQ(shown.yes.toStdString(), expected.yes.toStdString());
    EXPECT_EQ(shown.no.toStdString(), expected.no.toStdString());
    EXPECT_EQ(shown.lookIn.toStdString(), expected.lookIn.toStdString());
    EXPECT_EQ(shown.fileName.toStdString(), expected.fileName.toStdString());
}

// "No" is the same in both sets, so the other three captions are what tells the languages apart.
const ToolkitTexts kEnglish{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Look in:"),
                            QStringLiteral("File name:")};
const ToolkitTexts kItalian{QStringLiteral("Sì"), QStringLiteral("No"), QStringLiteral("Cerca in:"),
                            QStringLiteral("Nome del file:")};

// The shipped languages: 0 Italian, 1 English.
app::TFormMain& createWith(FormMainUnderTest& under, QString catalogues) {
    FormMainUnderTest::Options options;
    options.languages = page_finish::shippedLanguages();
    options.toolkitCatalogues = std::move(catalogues);
    return under.create(options);
}

TEST(ToolkitLanguage, QtsOwnButtonsAndFileDialogFollowEveryLanguageSwitch) {
    FormMainUnderTest under;
    app::TFormMain& window = createWith(under, app::ToolkitTranslation::defaultFolder());
    // Italian comes twice, so the way back from English is tested as well as the first choice.
    for (const auto& [language, texts] :
         {std::pair{0, kItalian}, std::pair{1, kEnglish}, std::pair{0, kItalian}}) {
        SCOPED_TRACE(language);
        page_finish::chooseLanguage(window, language);
        expectTexts(toolkitTexts(), texts);
    }
    // Gone with the window: what comes after it speaks Qt's English again.
    under.destroy();
    // The last language chosen was Italian, so English here shows that the translation went with
    // the window.
    expectTexts(toolkitTexts(), kEnglish);
}

TEST(ToolkitLanguage, WithoutQtsCataloguesTheProgramSpeaksItalianAndQtEnglishSilently) {
    FormMainUnderTest under;
    const QString empty = under.data.filePath(QStringLiteral("no-catalogues"));
    // The folder exists but holds nothing, so the catalogues are what is missing, not the folder.
    QDir().mkpath(empty);
    app::TFormMain& window = createWith(under, empty);
    window.show();
    page_finish::chooseLanguage(window, 0);
    expectTexts(toolkitTexts(), kEnglish);
    // A missing catalogue must not raise a message to the user.
    EXPECT_TRUE(under.dialogs.shown().empty());
}

}  // namespace
