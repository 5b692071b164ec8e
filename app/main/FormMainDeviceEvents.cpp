/*
 * Receives what the device side reports as window messages and brings the main window into line
 * with it. The event override picks out the platform messages and hands them to their handlers,
 * which update the status bar, the actions, the play button and the progress bar. Painting is
 * deliberate: marked areas are painted at once where a blocking operation follows, and left to the
 * event loop otherwise. LastFlags remembers the previous flags so that a repeated value changes
 * nothing, and a disconnection resets it together with the rest of the state. The page 313 helpers
 * at the end keep its shared widgets and the chart menu matched to the sub-page.
 */
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "app/learning/StepLabels.h"
#include "app/main/FormMain.h"
#include "app/main/ResultMessages.h"
#include "app/main/StatusBarPanels.h"
#include "app/pages/PageHandlers.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "controls/text/Translator.h"
#include "device/files/configuration/ConfigurationName.h"
#include "device/link/DeviceEventCodes.h"
#include "device/link/ZulConnection.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulPacketData.h"
#include "platform/system/DeviceChangeNotice.h"
#include "platform/system/ScreenCursor.h"
#include "platform/system/WindowMessages.h"
#include "scope/recording/AcquisitionRecorder.h"

namespace app {

namespace {

constexpr int kTimingModule = 60;
// The bit of the status flags that stops the engine-running indication.
constexpr int kAdvancingFlag = 0x02;
// The index of the point in the map's TGridWorkingPoint that showFlags recolours.
constexpr int kWorkingPoint = 1;
constexpr platform::TColor kAdvancingColour = platform::rgbColour(255, 0, 0);
constexpr platform::TColor kIdleColour = platform::rgbColour(128, 128, 128);
constexpr unsigned kNoCylinderCount = 999;

// Paints now, in the window and its children, only the areas that update() marked; a window
// with nothing marked is not painted at all.
void paintMarkedAreasNow(QWidget& window) {
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

}  // namespace

// The casts rest on messageOf having recognised the event as a WindowMessage. Everything else must
// reach QMainWindow::event, or ordinary painting, closing and layout would stop.
bool TFormMain::event(QEvent* event) {
    switch (platform::WindowMessage::messageOf(*event)) {
        case platform::WM_DEVICE_EVENT:
            WMDeviceEvent(static_cast<const platform::WindowMessage&>(*event));
            return true;
        case platform::WM_DEVICE_PROGRESS:
            WMDeviceProgress(static_cast<const platform::WindowMessage&>(*event));
            return true;
        case platform::WM_DEVICECHANGE:
            WMDeviceChange();
            return true;
        case platform::WM_SCOPE_EVENT:
            WMScopeEvent(static_cast<const platform::WindowMessage&>(*event));
            return true;
        default:
            return QMainWindow::event(event);
    }
}

// Despite the name no command or input is delivered: only UpdateRequest events are sent, so no
// click can re-enter the operation that is running.
void TFormMain::PumpWindowCommands() {
    for (QObject* window : platform::receiverWindows()) {
        if (auto* widget = qobject_cast<QWidget*>(window); widget && widget->isVisible())
            paintMarkedAreasNow(*widget);
    }
}

// The message code says what happened and the value carries its one argument. Codes without a case
// end in an error box, so a new harmless event needs a case of its own.
void TFormMain::WMDeviceEvent(const platform::WindowMessage& message) {
    PumpWindowCommands();
    const qint64 value = message.value();
    switch (message.code()) {
        case deDisconnected:
            resetAfterDisconnection();
            break;
        case deConnected:
            statusBarMain_->SetPanelText(0,
                                         translator_.GetString(texts::mainWindow::kConnected, 0));
            action(QStringLiteral("ActionConnect"))->setEnabled(false);
            action(QStringLiteral("ActionConnectZul313N"))->setEnabled(false);
            action(QStringLiteral("ActionDisconnect"))->setEnabled(true);
            break;
        case deScanningPort:
            // The value counts ports from 0, so 2 is shown as COM3. Once a module is online the
            // panel is left alone.
            if (!serial_.Identity.DeviceOnline)
                statusBarMain_->SetPanelText(3, QStringLiteral("COM") + QString::number(value + 1));
            break;
        case deReadProgress:
            PumpWindowCommands();
            showProgress(value);
            break;
        case deFlagsChanged:
            showFlags();
            break;
        case dePendingState: {
            QWidget* warning = component(QStringLiteral("LabelSaveWarning"));
            // Bit 0 decides: 0 and 2 hide the warning, 1 and 3 show it. Other values leave it as
            // it was.
            if (value == 0 || value == 2)
                warning->hide();
            else if (value == 1 || value == 3)
                warning->show();
            break;
        }
        case deCylinderCount:
            showCylinderCount(value);
            break;
        case deConfigurationName:
            showConfigurationName(value);
            break;
        // These two need no reaction, but must be listed to keep them out of the error box below.
        case 10:
        case deTimeAdvanceMode:
            break;
        default:
            showStop(translator_.GetString(texts::mainWindow::kModuleErrorCode, 0) +
                     QLatin1Char(' ') + QString::number(message.code()));
            break;
    }
    // What the event changed is painted by the event loop, once for all the events it delivers
    // in one pass: the status poll posts them every 100 ms.
}

// Reached both from the deDisconnected event and from the watchdog after a failed reconnection.
// The steps set fixed states and toggle nothing, so a second run on a closed link does no harm to
// the window's state.
void TFormMain::resetAfterDisconnection() {
    serial_.EnableRefresh(false);
    level_.EnableRefresh(false);
    timerConnectionVerify_->stop();
    if (recorder_)
        recorder_->LinkClosed();
    action(QStringLiteral("ActionConnectZul313N"))->setEnabled(true);
    action(QStringLiteral("ActionConnect"))->setEnabled(true);
    for (const char* name : {"ActionDisconnect", "ActionShowRealTime", "ActionVerticalPanel"})
        action(QString::fromLatin1(name))->setEnabled(false);
    // The null sender forces the window shut and saves its position; a real sender would open it
    // if it were closed.
    ActionShowRealTimeExecute(nullptr);
    component(QStringLiteral("ButtonSaveInMemory"))->setEnabled(false);
    component(QStringLiteral("LabelSaveWarning"))->hide();
    showStepLabelsPlain(components_);
    auto* play = component<controls::TButtonImage>(QStringLiteral("ButtonImagePlay"));
    play->SetSelected(false);
    play->setEnabled(false);
    // With this cleared the watchdog ignores further ticks and the port scan may write to the
    // status bar again.
    serial_.Identity.DeviceOnline = false;
    serial_.Identity.DeviceModelIndex = -1;
    QWidget* page = pageControlModel_->currentWidget();
    if (page != component(QStringLiteral("TabSheetTAP")))
        component<QComboBox>(QStringLiteral("ComboBoxFiltraTAP"))->setCurrentIndex(-1);
    if (page == component(QStringLiteral("TabSheetEmuOBD")))
        component<QComboBox>(QStringLiteral("ComboBoxFiltraEmuOBD"))->setCurrentIndex(-1);
    if (page == component(QStringLiteral("TabSheetEmuPress")))
        component<QComboBox>(QStringLiteral("ComboBoxFiltraEmuPress"))->setCurrentIndex(-1);
    statusBarMain_->SetPanelText(0, QString());
    // No flags value from 0 up equals -1, so the first flags after the next connection count as a
    // change.
    LastFlags = -1;
    LastStatusByte = 255;
    component(QStringLiteral("ButtonProgramma"))->setEnabled(false);
    component(QStringLiteral("ButtonImageRele1"))->hide();
    component(QStringLiteral("ButtonImageRele2"))->hide();
    guardPageFamilies();
    ShowStepRow(0);
}

void TFormMain::showFlags() {
    auto* flags = serial_.ValueAs<TZulPacketData>(u"Flags");
    // The field has no refresher of its own: this keeps the value the poll decoded last.
    flags->ForceReload();
    // Work is done only on a change. From 0 to 2 the advancing bit turns on, so the play button is
    // withdrawn and the point turns red; from 0 to 4 the value differs but the bit does not, so
    // the colour stays.
    const int value = flags->GetInt();
    if (value != LastFlags) {
        auto* play = component<controls::TButtonImage>(QStringLiteral("ButtonImagePlay"));
        const bool advancing = (value & kAdvancingFlag) != 0;
        // The selected state doubles as the record that the start is on offer, which keeps both
        // branches from repeating themselves.
        if (advancing && play->Selected()) {
            play->SetSelected(false);
            play->setEnabled(false);
        } else if (!advancing && !play->Selected() && !serial_.LearningActive) {
            // A learning under way offers the start again only at its end.
            play->SetSelected(true);
            play->setEnabled(true);
        }
        if (advancing != ((LastFlags & kAdvancingFlag) != 0))
            component<controls::TZulGrid>(QStringLiteral("MappaAnticipi313"))
                ->WorkingPoint()
                .SetColor(kWorkingPoint, advancing ? kAdvancingColour : kIdleColour);
    }
    LastFlags = value;
}

void TFormMain::showCylinderCount(qint64 value) {
    auto* combo = component<QComboBox>(QStringLiteral("ComboBoxNCilindri"));
    // The unsigned cast sends negative values to the top of the range: -1 becomes 4294967295, goes
    // over 999 and shows as unknown.
    const auto count = static_cast<quint32>(value);
    if (count > kNoCylinderCount) {
        combo->setPlaceholderText(QStringLiteral("???"));
        combo->setCurrentIndex(-1);
        return;
    }
    // The list has no gap for the jump to 8: counts 3 to 6 give indexes 0 to 3, and 8 gives 4. A
    // count of 2 gives -1 and leaves the box empty, without the question marks.
    const int index = count == 8 ? 4 : int(count) - 3;
    combo->setPlaceholderText(QString());
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// For type 60 the event's value is the configuration date as a day count and is kept for later;
// for other types it is ignored and the name stands alone.
void TFormMain::showConfigurationName(qint64 value) {
    const bool timingModule = serial_.Identity.DeviceType == kTimingModule;
    if (timingModule)
        ConfigurationDate = int(value);
    statusBarMain_->SetPanelText(
        2, timingModule ? configurationNameAndDate() : serial_.ConfigurationName);
}

QString TFormMain::configurationNameAndDate() const {
    // Day 0 is no date: it would read as the last days of 1899.
    const QDate date = ConfigurationDate != 0 ? device::dateOfDayCount(ConfigurationDate) : QDate();
    if (!date.isValid())
        return serial_.ConfigurationName;
    return serial_.ConfigurationName + QStringLiteral("  (") +
           QLocale().toString(date, QLocale::ShortFormat) + QLatin1Char(')');
}

void TFormMain::WMDeviceProgress(const platform::WindowMessage& message) {
    PumpWindowCommands();
    // A zero lParam makes wParam the position itself; otherwise it is a step. With the bar at 40,
    // a step of 5 gives 45.
    showProgress(message.lParam() == 0 ? message.wParam()
                                       : progressBarLoad_->value() + message.wParam());
}

void TFormMain::showProgress(qint64 position) {
    // Qt's bar ignores a value outside its range; the program's bar always took it, clamped.
    progressBarLoad_->setValue(int(
        std::clamp<qint64>(position, progressBarLoad_->minimum(), progressBarLoad_->maximum())));
    // The text is taken from the bar after clamping, so both agree: with a range of 0 to 100, a
    // position of 130 reads 100%.
    labelLoad_->setText(translator_.GetString(texts::mainWindow::kProgress, 0) + QLatin1Char(' ') +
                        QString::number(progressBarLoad_->value()) + QLatin1Char('%'));
    // The operation that reports its progress blocks again as soon as the step is handled: the
    // busy panel, all that a step changes, is painted before it does.
    paintMarkedAreasNow(*this);
}

void TFormMain::WMDeviceChange() {
    // Adapters come and go without the user asking for the library: loading it here would say
    // again that it is missing at every plug, and bring back a library the watchdog released.
    if (serial_.ZulConnection().libLoaded())
        RefreshWirelessButton();
}

// resultReaction decides what a code means and this method carries it out. It runs for success
// too, since the cursor and the status panel are reset before the code is looked at.
void TFormMain::ShowResultMessage(int code) {
    // The cursor goes back first because a message box below waits for the user.
    platform::Seam<platform::ScreenCursor>::get().set(platform::CursorShape::Default);
    statusBarMain_->SetPanelText(3, QString());
    const ResultReaction reaction = resultReaction(code, translator_);
    switch (reaction.kind) {
        case ResultReaction::Kind::Nothing:
            break;
        case ResultReaction::Kind::Box:
            showStop(reaction.text);
            break;
        case ResultReaction::Kind::UnknownModule:
            statusBarMain_->SetPanelText(1, QStringLiteral("Unknown"));
            break;
        case ResultReaction::Kind::EmuObdLine:
            ShowEmuObdIdentity(true);
            break;
        case ResultReaction::Kind::NoModuleAnswers:
            showStop(reaction.text);
            statusBarMain_->SetPanelText(1, QString());
            break;
    }
}

// Since the change handler does not run, a caller that leaves the oscilloscope this way must
// disable the chart menu itself, as ButtonDrevoClick does.
void TFormMain::selectSubPage313(QWidget* subPage) {
    // Only the user's choice of a sub-page runs its change handler.
    const QSignalBlocker quiet(pageControlZul313N_);
    pageControlZul313N_->setCurrentWidget(subPage);
}

// Both tests are needed: the inner tab control keeps the oscilloscope as its current tab while
// another main page is in front.
bool TFormMain::PopupMenuAllowed() const {
    return pageControlModel_->currentWidget() != component(QStringLiteral("TabSheet313")) ||
           pageControlZul313N_->currentWidget() != tabOscilloscopio_;
}

// The store button and its warning exist once and travel to whichever sub-page is chosen. The
// oscilloscope does not take them, so they wait on the sub-page they were on.
void TFormMain::PageControlZul313NChange() {
    QWidget* subPage = pageControlZul313N_->currentWidget();
    const bool oscilloscope = subPage == tabOscilloscopio_;
    if (!oscilloscope) {
        for (const char* name : {"ButtonSaveInMemory", "LabelSaveWarning"}) {
            QWidget* widget = component(QString::fromLatin1(name));
            // The state is read before the move because setParent hides a widget; without setting
            // it back, both would vanish at the first change of sub-page.
            const bool shown = !widget->isHidden();
            widget->setParent(subPage);
            widget->setVisible(shown);
        }
    }
    if (subPage == component(QStringLiteral("TabSheetConf313N")) && pageHandlers_)
        pageHandlers_->ZulCheckBoxNonUsareTrimemrClick();
    component<QMenu>(QStringLiteral("MenuGrafico"))->setEnabled(oscilloscope);
}

}  // namespace app
