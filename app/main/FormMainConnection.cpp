/*
 * Opens, watches and closes the link to the module, and asks the module to store its pending
 * changes. A connection runs in a fixed order: load the library, find a baud code that answers,
 * read the identification, show it, read the values, then choose who watches the link. That last
 * choice depends on the module type: some types are polled through their refresh, the others are
 * checked by a timer that tries to reconnect. The commands share BaudCode, ActionConnectTag and
 * serial_.Identity, and most of them refuse to start during a bulk operation.
 */
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <array>

#include "app/live/LiveValueWindowFrame.h"
#include "app/main/FormMain.h"
#include "app/main/StatusBarPanels.h"
#include "app/pages/PageHandlers.h"
#include "controls/text/Translator.h"
#include "device/files/ini/MemIniData.h"
#include "device/link/DeviceEventCodes.h"
#include "device/link/ZulConnection.h"
#include "device/modules/BulkOperation.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulNumber.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulVector.h"
#include "platform/system/ExitReport.h"
#include "platform/system/ScreenCursor.h"

namespace app {

namespace {

// Baud codes are indexes handed to ConnectAndIdentify, not speeds.
constexpr int kFirstBaud = 4;
constexpr int kBaud9600 = 5;
constexpr int kLastBaud = 7;
constexpr int kLevelEmulator = 99;
// The bit of the module's status flags that refuses the EEPROM store.
constexpr int kStoreRefusedFlag = 0x02;

// The module types whose status the central poll keeps watching; the others need the watchdog.
bool hasCentralPoll(int type) {
    // ActionConnectExecute and the watchdog both ask this, so a type added here moves from the
    // timer to the refresh in both places.
    return type == 60 || type == 89 || type == 95 || type == kLevelEmulator;
}

// The busy cursor for a scope, which ends with the default cursor on every way out.
class BusyCursorScope {
public:
    BusyCursorScope() {
        platform::Seam<platform::ScreenCursor>::get().set(platform::CursorShape::Busy);
    }
    ~BusyCursorScope() {
        platform::Seam<platform::ScreenCursor>::get().set(platform::CursorShape::Default);
    }
    // A copy would set the default cursor at its own end, while the first scope is still busy.
    BusyCursorScope(const BusyCursorScope&) = delete;
    BusyCursorScope& operator=(const BusyCursorScope&) = delete;
};

// Sets an integer for a scope and gives back 0 on every way out.
class TagScope {
public:
    TagScope(int& tag, int value) : tag_(tag) { tag_ = value; }
    // This writes 0 and not the earlier value, so a scope nested on the same integer would clear
    // the outer one's tag too early.
    ~TagScope() { tag_ = 0; }
    TagScope(const TagScope&) = delete;
    TagScope& operator=(const TagScope&) = delete;

private:
    int& tag_;
};

}  // namespace

// Handlers are attached by object name, so the actions, pages and timers made by buildFrame must
// exist first, and a renamed action must be renamed here too.
void TFormMain::connectCommands() {
    const auto onTrigger = [this](const char* name, auto handler) {
        QObject::connect(action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    };
    onTrigger("ActionConnect",
              [this] { ActionConnectExecute(action(QStringLiteral("ActionConnect"))); });
    onTrigger("ActionConnectZul313N",
              [this] { ActionConnectZul313NExecute(action(QStringLiteral("ForzaBaud9600"))); });
    onTrigger("ActionDisconnect",
              [this] { ActionDisconnectExecute(action(QStringLiteral("ActionDisconnect"))); });
    onTrigger("ActionShowRealTime",
              [this] { ActionShowRealTimeExecute(action(QStringLiteral("ActionShowRealTime"))); });
    onTrigger("ActionScope", [this] { ActionScopeExecute(); });
    auto* refresh = component<QPushButton>(QStringLiteral("ButtonRefresh"));
    QObject::connect(refresh, &QPushButton::clicked, this,
                     [this, refresh] { ButtonRefreshClick(refresh); });
    auto* store = component<QPushButton>(QStringLiteral("ButtonSaveInMemory"));
    QObject::connect(store, &QPushButton::clicked, this,
                     [this, store] { ButtonSaveInMemoryClick(store); });
    QObject::connect(timerConnectionVerify_, &QTimer::timeout, this,
                     [this] { TimerConnectionVerifyTimer(); });
    QObject::connect(pageControlZul313N_, &QTabWidget::currentChanged, this,
                     [this] { PageControlZul313NChange(); });
}

bool TFormMain::OpenPortWithFallback() {
    const BusyCursorScope busy;
    // The last code that worked is tried first, then the more likely of the other two, then 7.
    // With BaudCode 4 the order is 4, 5, 7; with 5 it is 5, 4, 7; with 6 it is 6, 4, 7.
    const std::array<int, 3> bauds{BaudCode, BaudCode == kFirstBaud ? kBaud9600 : kFirstBaud,
                                   kLastBaud};
    for (const int baud : bauds) {
        if (serial_.ConnectAndIdentify(baud, this)) {
            // The code kept is the one the identification reports, which becomes the first to be
            // tried next time.
            BaudCode = serial_.Identity.BaudIndex;
            return true;
        }
    }
    // After a failure the next attempt starts again from 4, whatever code was forced or remembered
    // before.
    BaudCode = kFirstBaud;
    return false;
}

void TFormMain::ActionConnectExecute(QObject* sender) {
    // A bulk operation lets posted messages run: a connection started from one would identify
    // the module again in the middle of its transfers.
    if (Busy || bulkOperationRunning())
        return;
    TZulConnection& connection = serial_.ZulConnection();
    const TZulConnection::ReportOnce report(connection);
    // Without its library no module was asked: the library's message is the only one.
    if (!connection.LoadDll())
        return;
    if (!OpenPortWithFallback()) {
        ShowResultMessage(deviceResult::kNoModuleAnswers);
        return;
    }
    if (!serial_.LinkIsOpen()) {
        statusBarMain_->SetPanelText(2, QString());
        // The identification that follows blocks: the cleared panel shows before it.
        statusBarMain_->repaint();
    }
    const int rc = serial_.ReadIdentification();
    ShowResultMessage(rc);
    if (rc != deviceResult::kOk) {
        // A module in bootloader mode fails the identification but still has an identity to show;
        // the reads and the watch below are skipped for it.
        if (serial_.Identity.BootloaderMode)
            ShowDeviceIdentity(true, false);
        return;
    }
    ShowDeviceIdentity(true, ActionConnectTag != kRereadTag);
    // A null sender connects and identifies without reading the module's values.
    if (sender)
        readAllAfterConnect();
    if (pageHandlers_)
        pageHandlers_->ZulCheckBoxNonUsareTrimemrClick();
    const int type = serial_.Identity.DeviceType;
    const bool centralPoll = hasCentralPoll(type);
    serial_.EnableRefresh(centralPoll);
    level_.EnableRefresh(type == kLevelEmulator);
    // Just one of the two watches the link: the timer would otherwise try to reconnect while the
    // refresh is already talking to the module. Type 99 turns on both refreshes and stops the
    // timer; a type such as 70 turns both off and starts it.
    if (centralPoll)
        timerConnectionVerify_->stop();
    else
        timerConnectionVerify_->start();
}

void TFormMain::readAllAfterConnect() {
    serial_.ReadAllFromDevice(this);
    level_.ReadAllFromDevice(this);
    if (pageHandlers_)
        pageHandlers_->PlotLearnedTeeth();
}

void TFormMain::ActionConnectZul313NExecute(QObject* sender) {
    // This only moves code 5 to the front: if it does not answer, OpenPortWithFallback still goes
    // on to 4 and 7.
    BaudCode = kBaud9600;
    ActionConnectExecute(sender);
}

void TFormMain::ButtonRefreshClick(QObject* sender) {
    // The tag must hold for the whole connection, because ActionConnectExecute reads it only after
    // the identification; the scope clears it on the early returns as well.
    const TagScope reread(ActionConnectTag, kRereadTag);
    ActionConnectExecute(sender);
}

void TFormMain::ActionDisconnectExecute(QObject*) {
    if (bulkOperationRunning())
        return;
    // The question comes before the disconnection because storing writes to the module and needs
    // the link still open.
    offerToStorePendingChanges();
    serial_.Disconnect(false);
}

void TFormMain::offerToStorePendingChanges() {
    // isHidden tells whether the label itself was hidden; isVisible would also be false when its
    // page is not the current one, and the question would be lost.
    if (!component(QStringLiteral("LabelSaveWarning"))->isHidden() &&
        platform::showMessage(translator_.GetString(texts::mainWindow::kStoreChangesQuestion, 0),
                              windowTitle(), platform::MessageIcon::Exclamation,
                              platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes)
        ButtonSaveInMemoryClick(nullptr);
}

void TFormMain::TimerConnectionVerifyTimer() {
    // A tick during a bulk operation is dropped, not deferred: the timer keeps running and the
    // next tick checks again.
    if (Busy || bulkOperationRunning() || !serial_.Identity.DeviceOnline)
        return;
    const int type = serial_.Identity.DeviceType;
    if (hasCentralPoll(type) && type != kLevelEmulator && serial_.RefreshEnabled())
        return;
    if (type == kLevelEmulator && level_.RefreshEnabled())
        return;
    // A successful reconnection leaves the timer running, so the check repeats at each interval
    // until it fails once.
    if (serial_.Reconnect())
        return;
    timerConnectionVerify_->stop();
    serial_.Disconnect(true);
    resetAfterDisconnection();
}

void TFormMain::ButtonSaveInMemoryClick(QObject*) {
    if (bulkOperationRunning())
        return;
    // The flag is tested only outside the high variant family; there the command goes straight on
    // to the store.
    if (!serial_.Identity.FamilyHighVariant &&
        (serial_.ValueAs<TZulPacketData>(u"Flags")->GetInt() & kStoreRefusedFlag) != 0) {
        platform::showMessage(
            translator_.GetString(texts::mainWindow::kStoreRefusedWhileAdvancing, 0), windowTitle(),
            platform::MessageIcon::Exclamation);
        return;
    }
    // Bit 0 of element 0 marks changes not yet stored. Clearing it turns 3 into 2 and leaves the
    // other bits alone; the warning goes only if the write succeeds.
    auto* pending = serial_.ValueAs<TZulVector>(u"VettorePC");
    if (pending->SetInt(0, pending->GetInt(0) & ~1))
        component(QStringLiteral("LabelSaveWarning"))->hide();
    // The copy is asked for even when clearing the pending bit failed: the module's working data
    // are what it stores.
    auto* copy = serial_.ValueAs<TZulNumber>(u"CopiaConfigurazione");
    // Setting bit 0 requests the copy and keeps the other bits: 4 becomes 5.
    copy->SetInt(copy->GetInt() | 1);
}

void TFormMain::ActionShowRealTimeExecute(QObject* sender) {
    if (!liveValueWindow_)
        return;
    QAction* realTime = action(QStringLiteral("ActionShowRealTime"));
    // A null sender always means hide, even with the window already closed, which is how
    // resetAfterDisconnection calls it. With a sender the command toggles, and the action's text
    // names what the next click will do.
    if (!sender || liveValueWindow_->Visible()) {
        realTime->setText(translator_.GetString(texts::mainWindow::kShowRealTimePanel, 0));
        liveValueWindow_->Hide();
        if (!settingsFile_)
            return;
        const QString section = QString::fromLatin1(kSettingsSection);
        settingsFile_->WriteInteger(section, QStringLiteral("ShowLeft"), liveValueWindow_->Left());
        settingsFile_->WriteInteger(section, QStringLiteral("ShowTop"), liveValueWindow_->Top());
        // The user asked for no save: a folder that takes no file is no reason to stop a
        // disconnection with a box, and the exit's write reports it again.
        if (const platform::FileWriteResult written = settingsFile_->SaveToFile(SettingsPath);
            !written)
            platform::reportAtExit(written.error);
        return;
    }
    realTime->setText(translator_.GetString(texts::mainWindow::kHideRealTimePanel, 0));
    placeLiveValueWindow();
    liveValueWindow_->Show();
}

}  // namespace app
