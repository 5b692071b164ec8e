/*
 * Checks what the window makes of its language catalogue at creation. A good catalogue gives each
 * language an item in the pop-up menu, one in the language menu and a flag button, all sharing the
 * same picture. A damaged or missing catalogue file gives one message and the built-in texts
 * instead, and the file on disk stays as it was. The harness creates the window inside create(),
 * so the catalogue and any scripted answer must be prepared before that call.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QToolButton>

#include "controls/text/BuiltInTexts.h"
#include "device/modules/TextNumbers.h"
#include "tests/app/FormMainUnderTest.h"

namespace {

TEST(FormMainLanguages, BuildsMenuItemsAndButtonsForEveryLanguage) {
    FormMainUnderTest under;
    FormMainUnderTest::Options options;
    options.languages = threeLanguageCatalogue();
    app::TFormMain& window = under.create(options);

    // The languages follow six other entries of the pop-up menu, so three languages make nine
    // entries and language n sits at 6 + n.
    EXPECT_EQ(window.LanguageMenuBase, 6);
    const QList<QAction*> popup = window.PopupMenu().actions();
    ASSERT_EQ(popup.size(), 9);
    const QList<QAction*> menu = window.MenuLingua().actions();
    ASSERT_EQ(menu.size(), 3);
    ASSERT_EQ(window.ImageListLanguages.size(), 3);
    const QStringList names{QStringLiteral("&Italiano"), QStringLiteral("&English"),
                            QStringLiteral("Klingon")};
    for (int n = 0; n < 3; ++n) {
        const QString itemName = QStringLiteral("MenuLingua%1").arg(n);
        // Both menus use the same object name for a language, so a search by name alone does not
        // tell the two items apart.
        EXPECT_EQ(popup[6 + n]->objectName(), itemName);
        EXPECT_EQ(popup[6 + n]->text(), names[n]);
        EXPECT_EQ(popup[6 + n]->isChecked(), n == 0);
        EXPECT_EQ(menu[n]->objectName(), itemName);
        EXPECT_EQ(menu[n]->isChecked(), n == 0);

        auto* button = window.component<QToolButton>(QStringLiteral("ButtonLingua%1").arg(n));
        ASSERT_NE(button, nullptr);
        // Buttons are 60 wide with a gap of 10, so their left edges are at 10, 80 and 150.
        EXPECT_EQ(button->geometry(), QRect(n * 70 + 10, 10, 60, 40));
        EXPECT_EQ(button->isChecked(), n == 0);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        // Both menu items of a language show its button's picture, the language's own.
        const QSize size = button->iconSize();
        // Icons cannot be compared directly, so each is rendered at the button's icon size and the
        // images are compared.
        EXPECT_EQ(QIcon(window.ImageListLanguages[n]).pixmap(size).toImage(),
                  button->icon().pixmap(size).toImage())
            << n;
        for (const QAction* item : {popup[6 + n], menu[n]}) {
            // Compared as well because the third language has no picture: its items must then be
            // without one too.
            EXPECT_EQ(item->icon().isNull(), button->icon().isNull()) << n;
            EXPECT_EQ(item->icon().pixmap(size).toImage(), button->icon().pixmap(size).toImage())
                << n;
        }
    }
    // The tool tip drops the ampersand that marks the shortcut letter in the menu text.
    EXPECT_EQ(window.component<QToolButton>(QStringLiteral("ButtonLingua1"))->toolTip(),
              QStringLiteral("English"));

    // Only Klingon has no glyph in the personalisation library: one beep, a working button.
    EXPECT_EQ(under.beeps.beeps().size(), 1u);
    auto* klingon = window.component<QToolButton>(QStringLiteral("ButtonLingua2"));
    EXPECT_TRUE(klingon->icon().isNull());
    EXPECT_FALSE(window.component<QToolButton>(QStringLiteral("ButtonLingua1"))->icon().isNull());
    // The click must also release button 0, which was pressed at the start: only one language
    // button stays down.
    klingon->click();
    EXPECT_TRUE(klingon->isChecked());
    EXPECT_FALSE(window.component<QToolButton>(QStringLiteral("ButtonLingua0"))->isChecked());
}

// The program's own catalogue cut in the middle of a line, as an interrupted copy leaves it.
QByteArray truncatedCatalogue() {
    const std::optional<QByteArray> whole =
        platform::serializeLanguageFile(controls::builtInTexts());
    qsizetype cut = whole->size() / 2;
    // Moves the cut forward while the last byte kept is a line end. If the byte before the cut is
    // a newline, one more byte is taken, so the copy never ends on a complete line.
    while (whole->at(cut - 1) == '\n')
        ++cut;
    return whole->left(cut);
}

// An empty file counts as damaged, not as missing, so the two get different words in the message.
// In each case the window must still be completely built.
TEST(FormMainLanguages, AMissingOrDamagedLanguageFileGivesTheBuiltInTextsAndIsNamedOnce) {
    const struct {
        const char* what;
        // None: no file at all.
        std::optional<QByteArray> content;
        const char* told;
    } cases[] = {
        {"cut", truncatedCatalogue(), "danneggiato"},
        {"empty", QByteArray(), "danneggiato"},
        {"missing", std::nullopt, "non è stato trovato"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormMainUnderTest under;
        FormMainUnderTest::Options options;
        // Keeps the harness from supplying a catalogue, so the window finds only the file written
        // below, or none.
        options.languages = std::nullopt;
        if (c.content)
            under.data.writeFile(QStringLiteral("Languages.lng"), *c.content);
        // Queued before the window is created, since the message appears during creation.
        under.dialogs.answerMessage(platform::MessageAnswer::Ok);
        app::TFormMain& window = under.create(options);

        ASSERT_EQ(under.dialogs.shown().size(), 1u);
        const auto& told = under.dialogs.shown()[0];
        EXPECT_EQ(told.icon, platform::MessageIcon::Exclamation);
        EXPECT_TRUE(told.text.startsWith(QStringLiteral("Il file delle lingue")))
            << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(QString::fromUtf8(c.told))) << told.text.toStdString();
        // The message gives the full path, so the user can see which file to restore.
        EXPECT_TRUE(told.text.contains(under.dataFolder() + QStringLiteral("Languages.lng")))
            << told.text.toStdString();
        EXPECT_TRUE(window.ConstructionComplete());
        // Language 0 of the built-in texts is Italian. The second argument stays 0 in the English
        // check below too, so it does not select the language.
        EXPECT_EQ(under.translator->GetString(texts::mainWindow::kConnected, 0),
                  QStringLiteral("Connesso"));
        const QList<QAction*> menu = window.MenuLingua().actions();
        // The built-in texts hold two languages, so a third item would mean that something was
        // taken from another catalogue.
        ASSERT_EQ(menu.size(), 2);
        EXPECT_EQ(menu[1]->text(), QStringLiteral("&English"));

        under.translator->SetLinguaCorrente(1);
        EXPECT_EQ(under.translator->GetString(texts::mainWindow::kConnected, 0),
                  QStringLiteral("Connected"));
        // Showing the window tells nothing more, and captions it.
        under.translator->SetLinguaCorrente(0);
        window.show();
        // Still the one message from creation.
        EXPECT_EQ(under.dialogs.shown().size(), 1u);
        EXPECT_EQ(window.action(QStringLiteral("ActionConnect"))->text(),
                  QStringLiteral("Connetti"));
        // The file is the user's to restore: it is neither rewritten nor made.
        QFile file(under.data.filePath(QStringLiteral("Languages.lng")));
        EXPECT_EQ(file.exists(), c.content.has_value());
        if (c.content) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The content is compared byte for byte, so even a repaired copy of the damaged file
            // would fail.
            EXPECT_EQ(file.readAll(), *c.content);
        }
    }
}

}  // namespace
