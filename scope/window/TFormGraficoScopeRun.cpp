/*
 * Starts, stops and feeds the live view. Starting rebuilds the traces from the reloaded settings,
 * resets markers and time axis, and only then sets running_. RefreshLiveView adds one point to
 * each trace that has a source, moves the time window along and has the markers redrawn. Recording
 * goes with the view: start and stop send the main window a toggle code when the recorder is not
 * yet in the wanted state.
 */
#include <QAction>

#include "controls/entry/numeric/NumericEdit.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulPacketData.h"
#include "platform/system/Clock.h"
#include "platform/system/WindowMessages.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/files/AcquisitionFormat.h"
#include "scope/recording/AcquisitionRecorder.h"
#include "scope/traces/TraceSettings.h"
#include "scope/window/TFormGraficoScope.h"

namespace scope {

void TFormGraficoScope::ButtonRunStopClick() {
    // Only a new run needs the link: a recording whose link dropped must still be stoppable.
    if (!running_ && !context_.serial.LinkIsOpen())
        return;
    CurrentFileName.clear();
    setWindowTitle(context_.texts.GetString(::texts::scopeWindow::kCaption, 0));
    // Must come before startLiveView, which reloads the settings and frees the traces whose checks
    // are saved here.
    SaveTraceChecks(traceList_, *traceSettings_);
    if (running_)
        stopLiveView();
    else
        startLiveView();
}

// Stops the view like the button does, but keeps the current file name and window title. Calling
// it while nothing runs has no effect.
void TFormGraficoScope::StopLiveView() {
    if (!running_)
        return;
    SaveTraceChecks(traceList_, *traceSettings_);
    stopLiveView();
}

void TFormGraficoScope::stopLiveView() {
    running_ = false;
    ChartDrt->SetLive(false);
    ButtonRunStop->SetSelected(false);
    ButtonRunStop->SetCaption(runCaption_);
    menuItem(QStringLiteral("MenuAvviaFerma")).setText(runCaption_);
    enableFileCommands(true);
    menuItem(QStringLiteral("MenuGestioneTracce")).setEnabled(true);
    if (context_.recorder.IsRecording())
        sendScopeEvent(kToggleRecordingCode);
}

void TFormGraficoScope::startLiveView() {
    traceSettings_->Reload();
    menuItem(QStringLiteral("MenuGestioneTracce")).setEnabled(false);
    {
        // The inner block ends this batch before markers and axes are set. ClearTraces and
        // CreateTraces open batches of their own inside it.
        const ScopeChart::LegendBatch legend(*ChartDrt);
        ClearTraces();
        CreateTraces(false);
    }
    ClearMarkers();
    ResetMarkers();
    ButtonRunStop->SetSelected(true);
    ButtonRunStop->SetCaption(stopCaption_);
    menuItem(QStringLiteral("MenuAvviaFerma")).setText(stopCaption_);
    EditResolution->SetValue(TimeWindow);
    ChartDrt->SetAutomatic(ScopeChart::Axis::Bottom, false);
    ChartDrt->SetRange(ScopeChart::Axis::Bottom, 0, TimeWindow);
    // The live view sets the vertical range itself at every sample.
    if (AutoRange)
        ChartDrt->SetAutomatic(ScopeChart::Axis::Left, false);
    ActionRimuoviCursoreExecute();
    RunStartTick = std::uint32_t(platform::currentClock().tickCount());
    enableFileCommands(false);
    running_ = true;
    ChartDrt->SetLive(true);
    MarkersMarker->SetActive(false);
    ChartDrt->Replot();
    if (!context_.recorder.IsRecording())
        sendScopeEvent(kToggleRecordingCode);
}

void TFormGraficoScope::enableFileCommands(bool enabled) {
    for (QWidget* button :
         {static_cast<QWidget*>(ButtonSaveFile), static_cast<QWidget*>(ButtonLoadFile),
          static_cast<QWidget*>(ButtonEsporta), static_cast<QWidget*>(ButtonPrint),
          static_cast<QWidget*>(ButtonEsci)})
        button->setEnabled(enabled);
    for (const char* name : {"MenuSalva", "MenuCarica", "MenuStampa", "MenuEsporta", "MenuEsci"})
        menuItem(QString::fromLatin1(name)).setEnabled(enabled);
}

void TFormGraficoScope::sendScopeEvent(qint64 code) {
    platform::sendWindowMessage(&context_.mainWindow, platform::WM_SCOPE_EVENT, 0, code);
}

void TFormGraficoScope::RefreshLiveView() {
    const auto now = std::uint32_t(platform::currentClock().tickCount());
    // The unsigned 32-bit subtraction stays right when the tick count wraps: a start at 4294967000
    // and a tick of 704 give 1000 ms, so 1 second. A run must stay below 2^32 ms, about 49 days.
    ElapsedSeconds = std::uint32_t(now - RunStartTick) * 0.001;
    for (const auto& trace : traceList_) {
        TZulPacketData* source = trace->Source;
        if (!source)
            continue;
        double y = 0;
        if (trace->BitMask != 0) {
            // A flag is drawn as 0 or 1 whatever its factor.
            y = (std::uint32_t(source->GetInt()) & trace->BitMask) ? 1 : 0;
        } else {
            const double precision = source->Precision();
            // A precision of 0, or of 1 and above, means whole numbers, so the integer is read;
            // 0.1 takes the double. The division by the factor that follows is what userValueAt
            // multiplies back for the legend.
            y = precision == 0 || precision >= 1 ? source->GetInt() : source->GetDouble();
            y /= EffectiveFactor(trace->GraphFactor);
        }
        trace->Series.Add(ElapsedSeconds, y);
    }
    // Until the window is full the axis stays at 0 to TimeWindow. After that it slides: with a
    // window of 30 and 42.5 seconds elapsed it shows 12.5 to 42.5.
    if (ElapsedSeconds > TimeWindow)
        ChartDrt->SetRange(ScopeChart::Axis::Bottom, ElapsedSeconds - TimeWindow, ElapsedSeconds);
    RedrawMarkers();
    // Handled after RedrawMarkers, which empties the marker bars and settles the heights for this
    // sample. The new bar is added directly, and the stored time lets later redraws bring it back.
    if (MarkerRequested) {
        MarkerRequested = false;
        SeriesMarkersPos->Add(ElapsedSeconds, MarkerTop);
        SeriesMarkersNeg->Add(ElapsedSeconds, MarkerBottom);
        AddMarkerTime(ElapsedSeconds, 0);
    }
    ChartDrt->Replot();
}

}  // namespace scope
