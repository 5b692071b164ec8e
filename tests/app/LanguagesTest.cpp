/*
 * Starts the main window on a three-language catalogue and checks what it builds for each
 * language: an entry in the popup menu, one in the language menu and a button. It then clicks the
 * button without a glyph to show that the choice still moves to it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "tests/app/FormMainUnderTest.h"

namespace {

TEST(FormMainLanguages, BuildsMenuItemsAndButtonsForEveryLanguage) {
    FormMainUnderTest under;
    FormMainUnderTest::Options options;
    options.languages = threeLanguageCatalogue();
    app::TFormMain& window = under.create(options);

    EXPECT_EQ(window.LanguageMenuBase, 6);
    const QList<QAction*> popup = window.PopupMenu().actions();
    ASSERT_EQ(popup.size(), 9);
    const QList<QAction*> menu = window.MenuLingua().actions();
    ASSERT_EQ(menu.size(), 3);
    const QStringList names{QStringLiteral("&Italiano"), QStringLiteral("&English"),
                            QStringLiteral("Klingon")};
    for (int n = 0; n < 3; ++n) {
        const QString itemName = QStringLiteral("MenuLingua%1").arg(n);
        // The popup has six entries ahead of the languages, so language n is at 6 + n: Klingon is
        // entry 8, the last of nine.
        EXPECT_EQ(popup[6 + n]->objectName(), itemName);
        EXPECT_EQ(popup[6 + n]->text(), names[n]);
        EXPECT_EQ(popup[6 + n]->isChecked(), n == 0);
        EXPECT_EQ(menu[n]->objectName(), itemName);
        EXPECT_EQ(menu[n]->isChecked(), n == 0);

        auto* button = window.component<QToolButton>(QStringLiteral("ButtonLingua%1").arg(n));
        ASSERT_NE(button, nullptr);
        // Buttons are 60 wide and 70 apart, leaving a gap of 10: they start at x = 10, 80 and 150.
        EXPECT_EQ(button->geometry(), QRect(n * 70 + 10, 10, 60, 40));
        EXPECT_EQ(button->isChecked(), n == 0);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
    // The tool tip drops the ampersand that marks the shortcut in the menu text.
    EXPECT_EQ(window.component<QToolButton>(QStringLiteral("ButtonLingua1"))->toolTip(),
              QStringLiteral("English"));

    // Only Klingon has no glyph in the personalisation library: one beep, a working button.
    EXPECT_EQ(under.beeps.beeps().size(), 1u);
    auto* klingon = window.component<QToolButton>(QStringLiteral("ButtonLingua2"));
    EXPECT_TRUE(klingon->icon().isNull());
    EXPECT_FALSE(window.component<QToolButton>(QStringLiteral("ButtonLingua1"))->icon().isNull());
    klingon->click();
    EXPECT_TRUE(klingon->isChecked());
    EXPECT_FALSE(window.component<QToolButton>(QStringLiteral("ButtonLingua0"))->isChecked());
}

}  // namespace
