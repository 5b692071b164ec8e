/*
 * Opens the live scope window, switches between it and the main window, and reacts to the messages
 * it sends back. ScopeClosed links the two parts: the closing message sets it, and the next scope
 * command then builds a new window.
 */
#include "app/main/FormMain.h"
#include "controls/text/Translator.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/system/WindowMessages.h"
#include "scope/recording/AcquisitionRecorder.h"
#include "scope/window/TFormGraficoScope.h"

namespace app {

namespace {

constexpr int kScopeDeviceType = 60;
constexpr qint64 kLiveValueWindowClosedCode = 7;

}  // namespace

void TFormMain::ActionScopeExecute() {
    // Another device type is refused only while the link is open; without a link the window opens
    // for any type.
    if (serial_.LinkIsOpen() && serial_.Identity.DeviceType != kScopeDeviceType)
        return;
    if (!recorder_)
        return;
    if (ScopeClosed) {
        ScopeClosed = false;
        // The old window is destroyed before the new one is built, so the two never exist
        // together.
        ScopeForm.reset();
        ScopeForm = std::make_unique<scope::TFormGraficoScope>(
            scope::TFormGraficoScope::Context{serial_, *recorder_, translator_, *this, QString()});
        ScopeForm->SetAutoMarker(false);
        ScopeForm->FileFolder = serial_.AcquisitionsFolder();
        ScopeForm->SetAutoRange(true);
        recorder_->SetScopeWindow(ScopeForm.get());
        ScopeForm->show();
        return;
    }
    if (!ScopeForm)
        return;
    // When the scope is already active, the same command brings the main window forward instead.
    QWidget& front = ScopeForm->isActiveWindow() ? static_cast<QWidget&>(*this) : *ScopeForm;
    front.raise();
    front.activateWindow();
}

void TFormMain::WMScopeEvent(const platform::WindowMessage& message) {
    switch (message.code()) {
        case scope::TFormGraficoScope::kToggleRecordingCode:
            if (recorder_ && recorder_->IsRecording())
                MenuStopAcquisizioneClick(nullptr);
            else
                MenuStartAcquisizioneClick(this);
            break;
        case scope::TFormGraficoScope::kClosedCode:
            // The window is only marked as closed here; its object lives on until
            // ActionScopeExecute replaces it.
            if (ScopeForm)
                ScopeClosed = true;
            break;
        case kLiveValueWindowClosedCode:
            action(QStringLiteral("PannelloRealTimeON1"))
                ->setText(translator_.GetString(texts::mainWindow::kShowRealTimePanel, 0));
            break;
        default:
            break;
    }
}

}  // namespace app
