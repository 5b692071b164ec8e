/*
 * Fills two menus and a row of picture buttons with one entry for each language of the translator.
 * The language index ties the three together: it is the item's data, the button's Tag and the end
 * of the object names. buildLanguages makes the menu items and calls addLanguageButton inside the
 * same loop, then marks the current language in both menus.
 */
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

#include "app/FormMain.h"
#include "controls/painted/LanguageGlyphName.h"
#include "controls/text/Translator.h"
#include "device/modules/PersonalisationLibrary.h"
#include "platform/Beep.h"

namespace app {

namespace {

constexpr int kLanguageButtonWidth = 60;
constexpr int kLanguageButtonHeight = 40;
constexpr int kLanguageButtonStep = 70;
constexpr int kLanguageButtonFirstLeft = 10;

}  // namespace

void TFormMain::buildLanguages() {
    // The popup menu may already hold other items, so the place of the first language is kept:
    // with 5 items before it, language 2 is action 5 + 2 = 7.
    LanguageMenuBase = static_cast<int>(popupMenu_->actions().size());
    // Action groups are exclusive by default; with one for each menu, checking an item releases
    // only its neighbours in the same menu.
    auto* popupGroup = new QActionGroup(popupMenu_);
    auto* menuGroup = new QActionGroup(menuLingua_);
    for (int language = 0; language < translator_.MaxLanguages(); ++language) {
        const QString name = translator_.GetFirstString(language);
        for (auto [menu, group] : {std::pair{popupMenu_, popupGroup}, {menuLingua_, menuGroup}}) {
            QAction* item = menu->addAction(name);
            item->setObjectName(QStringLiteral("MenuLingua%1").arg(language));
            item->setData(language);
            item->setCheckable(true);
            group->addAction(item);
        }
        addLanguageButton(language, name);
    }
    const int current = translator_.CurrentLanguage();
    const QList<QAction*> popupItems = popupMenu_->actions();
    if (LanguageMenuBase + current < popupItems.size())
        popupItems[LanguageMenuBase + current]->setChecked(true);
    const QList<QAction*> menuItems = menuLingua_->actions();
    // The index has no offset here, so this menu must hold nothing ahead of its languages.
    if (current < menuItems.size())
        menuItems[current]->setChecked(true);
}

void TFormMain::addLanguageButton(int language, const QString& name) {
    QWidget* scroll = component(QStringLiteral("ScrollLingue"));
    auto* button = new QToolButton(scroll);
    button->setObjectName(QStringLiteral("ButtonLingua%1").arg(language));
    // Buttons are 60 wide and start 70 apart, which leaves gaps of 10: language 2 starts at 2 * 70
    // + 10 = 150.
    button->setGeometry(language * kLanguageButtonStep + kLanguageButtonFirstLeft,
                        (scroll->height() - kLanguageButtonHeight) / 2, kLanguageButtonWidth,
                        kLanguageButtonHeight);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setProperty("Tag", language);
    button->setToolTip(controls::languageHint(name));
    button->setChecked(language == translator_.CurrentLanguage());
    if (!personalisation_)
        return;
    QPixmap glyph;
    // A picture that does not load costs a beep, and the button stays without an icon but with its
    // tooltip.
    if (!glyph.loadFromData(personalisation_->bitmap(controls::languageGlyphName(name)))) {
        platform::beep(platform::BeepKind::Default);
        return;
    }
    // The pixmap owns its pixels: the library's copy goes when the library is freed.
    button->setIcon(QIcon(glyph));
    // Each side is limited on its own, to 54 by 34: a glyph of 100 by 20 gets 54 by 20.
    button->setIconSize(
        glyph.size().boundedTo(QSize(kLanguageButtonWidth - 6, kLanguageButtonHeight - 6)));
}

}  // namespace app
