/*
 * Creates, owns and releases the window's traces. CreateTraces walks the channel range, and for
 * each channel CreateTrace either notes a name for the dialog or builds a trace linked to its
 * packet source and appends it to traceList_. That list is the owner, so removing an entry
 * destroys the trace.
 */
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulPacketData.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/files/AcquisitionFormat.h"
#include "scope/traces/TraceSettings.h"
#include "scope/window/TFormGraficoScope.h"

namespace scope {

void TFormGraficoScope::CreateTraces(bool namesOnly) {
    const ScopeChart::LegendBatch legend(*ChartDrt);
    // Collecting names must not disturb the traces on display.
    if (!namesOnly)
        FreeTraces();
    for (int channel = kFirstChannel; channel <= kLastChannel; ++channel)
        CreateTrace(channel, namesOnly);
}

bool TFormGraficoScope::CreateTrace(int channel, bool namesOnly) {
    if (!ChannelTraceOf(channel))
        return false;
    if (namesOnly) {
        DialogTraceNames.push_back(QString::fromLatin1(ChannelName(channel)));
        return true;
    }
    const PacketSourceLookup sources = [this](QStringView name) {
        return context_.serial.ValueAs<TZulPacketData>(name);
    };
    // The scope:: prefix is needed: inside the class, the member of the same name hides the free
    // function.
    std::unique_ptr<TZulLineSeries> trace =
        scope::CreateTrace(channel, *traceSettings_, *ChartDrt, sources, Importing);
    if (!trace)
        return false;
    AddTrace(std::move(trace));
    return true;
}

void TFormGraficoScope::AddTrace(std::unique_ptr<TZulLineSeries> trace) {
    traceList_.push_back(std::move(trace));
}

// Empties the series in the chart, marker and cursor bars included, but keeps the trace objects;
// FreeTraces is what destroys them.
void TFormGraficoScope::ClearTraces() {
    const ScopeChart::LegendBatch legend(*ChartDrt);
    for (const auto& series : ChartDrt->Series()) {
        series->SetInLegend(false);
        series->Clear();
    }
    ChartDrt->Replot();
}

void TFormGraficoScope::FreeTraces() {
    const ScopeChart::LegendBatch legend(*ChartDrt);
    // From the newest back: the chart finds each one at its end.
    while (!traceList_.empty())
        traceList_.pop_back();
    TraceNames.clear();
}

}  // namespace scope
