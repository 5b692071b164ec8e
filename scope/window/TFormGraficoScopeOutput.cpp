/*
 * Carries out the window's output commands and its closing. Printing and saving a picture hand
 * back an error text on failure, which is shown to the user, while a cancelled file dialog ends
 * the command silently. The exit button only calls close(), so it takes the same way through
 * closeEvent as any other closing, and FormClose does the actual work there.
 */
#include <QCloseEvent>

#include "controls/painted/buttons/ButtonImage.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "platform/system/Dialogs.h"
#include "scope/chart/ChartPrint.h"
#include "scope/chart/ScopeChart.h"
#include "scope/recording/AcquisitionRecorder.h"
#include "scope/traces/TraceSettings.h"
#include "scope/window/TFormGraficoScope.h"

namespace scope {

void TFormGraficoScope::ButtonPrintClick() {
    if (const std::optional<QString> failure = PrintOnChosenPrinter(*ChartDrt))
        showStop(*failure);
}

void TFormGraficoScope::ButtonEsportaClick() {
    platform::FileDialogRequest request;
    request.caption = context_.texts.GetString(::texts::scopeWindow::kSavePictureTitle, 0);
    request.filter = QStringLiteral("File bitmap |*.bmp");
    request.fileName = QStringLiteral("Aquisition");
    request.defaultExtension = QStringLiteral("bmp");
    request.initialFolder = FileFolder;
    const auto chosen = platform::Seam<platform::Dialogs>::get().saveFile(request);
    if (!chosen)
        return;
    if (const platform::FileWriteResult result = ChartDrt->SaveAsPicture(chosen->fileName); !result)
        showStop(result.error);
}

void TFormGraficoScope::ButtonSaveFileClick() {
    context_.recorder.ActionSaveXLMExecute(ButtonSaveFile);
}

void TFormGraficoScope::ButtonEsciClick() {
    close();
}

void TFormGraficoScope::closeEvent(QCloseEvent* event) {
    // A further close event must not repeat the clean-up and send the closed code again.
    if (!closed_)
        FormClose();
    QMainWindow::closeEvent(event);
}

void TFormGraficoScope::FormClose() {
    closed_ = true;
    // The code is a toggle, so it may be sent only while recording; otherwise it would ask for a
    // recording to start.
    if (context_.recorder.IsRecording())
        sendScopeEvent(kToggleRecordingCode);
    running_ = false;
    // Has to come before FreeTraces, which empties the list that the checks are read from.
    SaveTraceChecks(traceList_, *traceSettings_);
    ClearMarkers();
    FreeTraces();
    sendScopeEvent(kClosedCode);
}

}  // namespace scope
