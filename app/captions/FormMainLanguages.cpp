#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

#include "app/main/FormMain.h"
#include "app/main/StatusBarPanels.h"
#include "controls/painted/buttons/LanguageGlyphName.h"
#include "controls/text/Translator.h"
#include "device/files/settings/TZulRegistryData.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/personalisation/PersonalisationLibrary.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/system/Beep.h"

namespace app {

namespace {

constexpr int kLanguageButtonWidth = 60;
constexpr int kLanguageButtonHeight = 40;
constexpr int kLanguageButtonStep = 70;
constexpr int kLanguageButtonFirstLeft = 10;
constexpr char kLanguageSetting[] = "Language";
// The family of the timing advance processors, whose status bar shows their configuration.
constexpr int kTimingFamily = 1;

QString languageItemName(int language) {
    return QStringLiteral("MenuLingua%1").arg(language);
}

QString languageButtonName(int language) {
    return QStringLiteral("ButtonLingua%1").arg(language);
}

}  // namespace

void TFormMain::buildLanguages() {
    LanguageMenuBase = static_cast<int>(popupMenu_->actions().size());
    auto* popupGroup = new QActionGroup(popupMenu_);
    auto* menuGroup = new QActionGroup(menuLingua_);
    for (int language = 0; language < translator_.MaxLanguages(); ++language) {
        const QString name = translator_.GetFirstString(language);
        ImageListLanguages.append(languageGlyph(name));
        const QPixmap glyph = ImageListLanguages.last();
        for (auto [menu, group] : {std::pair{popupMenu_, popupGroup}, {menuLingua_, menuGroup}}) {
            QAction* item = menu->addAction(QIcon(glyph), name);
            item->setObjectName(languageItemName(language));
            item->setData(language);
            item->setCheckable(true);
            group->addAction(item);
            QObject::connect(item, &QAction::triggered, this,
                             [this, item] { ToolButtonLingueClick(item); });
        }
        addLanguageButton(language, name, glyph);
    }
    const int current = translator_.CurrentLanguage();
    const QList<QAction*> popupItems = popupMenu_->actions();
    if (LanguageMenuBase + current < popupItems.size())
        popupItems[LanguageMenuBase + current]->setChecked(true);
    const QList<QAction*> menuItems = menuLingua_->actions();
    if (current < menuItems.size())
        menuItems[current]->setChecked(true);
}

QPixmap TFormMain::languageGlyph(const QString& name) const {
    QPixmap glyph;
    if (!personalisation_)
        return glyph;
    // The pixmap owns its pixels: the library's copy goes when the library is freed.
    if (!glyph.loadFromData(personalisation_->bitmap(controls::languageGlyphName(name))))
        platform::beep(platform::BeepKind::Default);
    return glyph;
}

void TFormMain::addLanguageButton(int language, const QString& name, const QPixmap& glyph) {
    QWidget* scroll = component(QStringLiteral("ScrollLingue"));
    auto* button = new QToolButton(scroll);
    button->setObjectName(languageButtonName(language));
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
    QObject::connect(button, &QToolButton::clicked, this,
                     [this, button] { ToolButtonLingueClick(button); });
    button->setChecked(language == translator_.CurrentLanguage());
    if (glyph.isNull())
        return;
    button->setIcon(QIcon(glyph));
    button->setIconSize(
        glyph.size().boundedTo(QSize(kLanguageButtonWidth - 6, kLanguageButtonHeight - 6)));
}

void TFormMain::ToolButtonLingueClick(QObject* sender) {
    // Menu items carry their language as data, the flag buttons as their Tag.
    const auto* item = qobject_cast<const QAction*>(sender);
    const int language = item ? item->data().toInt() : sender->property("Tag").toInt();
    TZulRegistryData& registry = serial_.ZulRegistryData();
    registry.SetIntData(QString::fromLatin1(kLanguageSetting), language);
    registry.SaveData();
    ApplyLanguage();
}

void TFormMain::ApplyLanguage() {
    translator_.SetLinguaCorrente(
        serial_.ZulRegistryData().GetIntData(QString::fromLatin1(kLanguageSetting)));
    // Qt draws the texts of its own dialogs and standard buttons: the next one opens in the
    // language the window now speaks.
    toolkitTranslation_.use(translator_.GetString(texts::language::kToolkitLocale, QString(), 0));
    serial_.UpdateLanguage();
    showLanguageMarks();
    if (serial_.Identity.DeviceOnline) {
        statusBarMain_->SetPanelText(0, translator_.GetString(texts::mainWindow::kConnected, 0));
        statusBarMain_->SetPanelText(2, serial_.Identity.ParameterFamily == kTimingFamily
                                            ? configurationNameAndDate()
                                            : QString());
    } else {
        statusBarMain_->SetPanelText(0, QString());
    }
    // Panel 0 is drawn by the window, from its text.
    statusBarMain_->update();
    // Only now: captions fetched before the translator switched would be in the old language.
    ApplyCaptions();
}

void TFormMain::showLanguageMarks() {
    // By name: after a folder failure the window has no language items or buttons at all, while
    // the translator may still hold languages.
    const int current = translator_.CurrentLanguage();
    for (const QMenu* menu : {popupMenu_, menuLingua_}) {
        for (QAction* item : menu->actions()) {
            for (int language = 0; language < translator_.MaxLanguages(); ++language) {
                if (item->objectName() == languageItemName(language))
                    item->setChecked(language == current);
            }
        }
    }
    // A pressed button of an exclusive row cannot be released by itself: pressing the current
    // one releases the others.
    if (auto* button = component<QToolButton>(languageButtonName(current)))
        button->setChecked(true);
    for (int language = 0; language < translator_.MaxLanguages(); ++language) {
        if (auto* button = component<QToolButton>(languageButtonName(language)))
            button->setChecked(language == current);
    }
}

}  // namespace app
