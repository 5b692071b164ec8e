/*
 * Handles the main window's start and end, and the settings kept between them. The first real show
 * runs FormShow, which applies the language, loads the standard configuration and places the live
 * value window. Closing goes through FormClose, which can refuse; otherwise it stops the polling,
 * deals with pending changes and writes the settings. settingsFile_ is shared by the reading and
 * writing sides and is released once written.
 */
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include "app/configuration/ConfigurationLoader.h"
#include "app/live/LiveValueWindowFrame.h"
#include "app/main/FormMain.h"
#include "app/main/StatusBarPanels.h"
#include "app/main/WindowGeometry.h"
#include "app/pages/PageHandlers.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "controls/text/Translator.h"
#include "device/files/ini/MemIniData.h"
#include "device/files/settings/TZulRegistryData.h"
#include "device/link/ZulConnection.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/files/SettingsStore.h"
#include "platform/system/Dialogs.h"
#include "platform/system/ExitReport.h"

namespace app {

namespace {

constexpr char kStandardConfiguration[] = "Standard.tap";

}  // namespace

void TFormMain::reportUnreadableSettings() {
    const TZulRegistryData& registry = serial_.ZulRegistryData();
    // An empty error text means the settings were read, so there is nothing to tell.
    if (registry.ReadError().isEmpty())
        return;
    const QString file = QDir::toNativeSeparators(platform::settingsFilePath(registry.KeyName()));
    platform::showMessage(
        translator_.GetComposedString(texts::mainWindow::kSettingsUnreadable, file, 0),
        windowTitle(), platform::MessageIcon::Exclamation);
}

int TFormMain::readSetting(const QString& key, int defaultValue) const {
    // With no settings file each caller gets its own default, which is also the case after
    // writeSettings has released it.
    if (!settingsFile_)
        return defaultValue;
    return settingsFile_->ReadInteger(QString::fromLatin1(kSettingsSection), key, defaultValue);
}

void TFormMain::placeLiveValueWindow() {
    const QPoint stored = storedLiveValuePosition(
        QPoint(liveValueWindow_->Left(), liveValueWindow_->Top()),
        QGuiApplication::primaryScreen()->geometry().size(),
        [this](const QString& key, int defaultValue) { return readSetting(key, defaultValue); });
    liveValueWindow_->PlaceOnScreen(stored.x(), stored.y());
}

void TFormMain::showEvent(QShowEvent* event) {
    // Shows that come from the window system count as spontaneous, while shown_ covers a hide and
    // show made by the program itself.
    QMainWindow::showEvent(event);
    // Only the first real show: coming back from minimised shows the window again.
    if (shown_ || event->spontaneous())
        return;
    // Set before the call, so a show event that arrives while FormShow is still running does not
    // start it again.
    shown_ = true;
    FormShow();
}

void TFormMain::FormShow() {
    // The language's redraw, the button and the standard configuration all need the library: one
    // message says it is missing.
    const TZulConnection::ReportOnce report(serial_.ZulConnection());
    if (pageHandlers_)
        pageHandlers_->ApplyLanguage();
    auto* resolution = component<QLineEdit>(QStringLiteral("EditResolution"));
    component(QStringLiteral("LabelResolution"))->setFont(resolution->parentWidget()->font());
    RefreshWirelessButton();
    if (configurationLoader_)
        configurationLoader_->LoadConfiguration(this, QString::fromLatin1(kStandardConfiguration),
                                                true);
    RefreshSubTypeLine();
    // The panels are emptied after the subtype refresh, which can write to panel 1, so the window
    // opens with both blank.
    statusBarMain_->SetPanelText(1, QString());
    statusBarMain_->SetPanelText(3, QString());
    if (pageHandlers_)
        pageHandlers_->CheckBoxCursoriClick();
    if (liveValueWindow_) {
        placeLiveValueWindow();
        liveValueWindow_->SetVerticalLayout(
            action(QStringLiteral("ActionVerticalPanel"))->isChecked());
    }
}

void TFormMain::RefreshWirelessButton() {
    TZulConnection& connection = serial_.ZulConnection();
    bool wireless = false;
    if (connection.LoadDll()) {
        // The lock covers the use of the instance and is released at the end of this block, before
        // the button is touched. If the library does not load, wireless stays false and the button
        // is hidden.
        TZulConnection::LockGuard lock(connection);
        wireless = connection.instance()->HasWirelessAdapter();
    }
    buttonImageWireless_->setVisible(wireless);
}

void TFormMain::ActionVerticalPanelExecute() {
    if (liveValueWindow_)
        liveValueWindow_->SetVerticalLayout(
            action(QStringLiteral("ActionVerticalPanel"))->isChecked());
}

void TFormMain::closeEvent(QCloseEvent* event) {
    if (!FormClose()) {
        // Ignoring the event keeps the window open, and the early return keeps the program from
        // quitting.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // Closing the main window ends the program, whatever other windows are open.
    QCoreApplication::quit();
}

bool TFormMain::FormClose() {
    // Refusing comes before anything is stopped or written, so a busy program carries on
    // unchanged.
    if (Busy)
        return false;
    timerConnectionVerify_->stop();
    serial_.EnableRefresh(false);
    level_.EnableRefresh(false);
    // The timer and both refreshes are already off while pending changes are dealt with. This call
    // gives no result to test, so closing goes ahead whatever comes of it.
    offerToStorePendingChanges();
    writeSettings();
    return true;
}

void TFormMain::writeSettings() {
    if (!settingsFile_)
        return;
    const QString section = QString::fromLatin1(kSettingsSection);
    if (liveValueWindow_) {
        settingsFile_->WriteInteger(section, QStringLiteral("ShowLeft"), liveValueWindow_->Left());
        settingsFile_->WriteInteger(section, QStringLiteral("ShowTop"), liveValueWindow_->Top());
    }
    // A maximised window fits the screen on this system; one pixel more makes the next start
    // maximise again.
    const int width =
        isMaximized() ? QGuiApplication::primaryScreen()->geometry().width() + 1 : this->width();
    // On a screen 1920 pixels wide, a maximised window stores a width of 1921 and a normal one its
    // real width. Position and height are stored as they are in both cases.
    settingsFile_->WriteInteger(section, QStringLiteral("MainLeft"), x());
    settingsFile_->WriteInteger(section, QStringLiteral("MainTop"), y());
    settingsFile_->WriteInteger(section, QStringLiteral("MainWidth"), width);
    settingsFile_->WriteInteger(section, QStringLiteral("MainHeight"), height());
    settingsFile_->WriteBool(section, QStringLiteral("VerticalPanel"),
                             action(QStringLiteral("ActionVerticalPanel"))->isChecked());
    // A failed write does not hold up closing; its error is handed over to be reported at exit.
    if (const platform::FileWriteResult written = settingsFile_->SaveToFile(SettingsPath); !written)
        platform::reportAtExit(written.error);
    // Released even when saving failed, so a second call returns at the top and writes nothing.
    settingsFile_.reset();
}

}  // namespace app
