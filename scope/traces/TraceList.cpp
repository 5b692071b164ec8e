/*
 * Makes the traces of the chart and moves their look and check state between the live series and
 * the settings. CreateTrace joins a fixed table (unit, packet datum, bit) with what the channel's
 * settings section says. SaveTraceChecks and ApplyTraceSettings reload the settings first, then
 * walk the traces in order and reach each section through the trace's KeyName, so that key has to
 * match the section name.
 */
#include "scope/traces/TraceList.h"

#include <QString>

#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/files/AcquisitionFormat.h"
#include "scope/traces/TraceSettings.h"

namespace scope {

// Channels 7 to 11 read the same datum, "Flags", and differ only in the mask. The masks are bit
// values, not bit numbers: channel 11 tests 128, which is bit 7, and 32 and 64 have no channel.
std::optional<ChannelTrace> ChannelTraceOf(int channel) {
    switch (channel) {
        case 1:
            return ChannelTrace{"rpm", u"GiriAttuali", 0};
        case 2:
            return ChannelTrace{"", u"AnticipoAttuale", 0};
        case 3:
            return ChannelTrace{"V", u"TPSReal", 0};
        case 4:
            return ChannelTrace{"V", u"TrimmerReal", 0};
        case 7:
            return ChannelTrace{"", u"Flags", 2};
        case 8:
            return ChannelTrace{"", u"Flags", 4};
        case 9:
            return ChannelTrace{"", u"Flags", 8};
        case 10:
            return ChannelTrace{"", u"Flags", 16};
        case 11:
            return ChannelTrace{"", u"Flags", 128};
        default:
            return std::nullopt;
    }
}

std::unique_ptr<TZulLineSeries> CreateTrace(int channel, const TraceSettings& settings,
                                            ScopeChart& chart, const PacketSourceLookup& sources,
                                            bool importing) {
    const std::optional<ChannelTrace> trace = ChannelTraceOf(channel);
    if (!trace)
        return nullptr;
    const TraceParameters parameters = settings.Read(channel);
    if (!parameters.visible && !importing)
        return nullptr;
    // An empty std::function throws when it is called, so the lookup is tested first and the
    // series gets a null source instead.
    return std::make_unique<TZulLineSeries>(
        chart, QString::fromLatin1(ChannelName(channel)), parameters.name,
        QString::fromLatin1(trace->unit), parameters.colour, PenStyleOf(parameters.style),
        parameters.checked, true, sources ? sources(trace->source) : nullptr,
        parameters.graphFactor, parameters.width, parameters.fileFactor, trace->bitMask);
}

void SaveTraceChecks(const OwnedTraces& traces, TraceSettings& settings) {
    if (traces.empty())
        return;
    // Edits in memory that were not saved are dropped here; otherwise storing the check states
    // would write them to the file too.
    settings.Reload();
    for (const auto& trace : traces) {
        if (trace->KeyName.isEmpty())
            return;
        settings.Ini().WriteBool(trace->KeyName, QStringLiteral("Checked"), trace->Series.Active());
    }
    // A failure here is not worth a message: the check states are written again at every Run.
    (void)settings.SaveEncryptedIni();
}

void ApplyTraceSettings(OwnedTraces& traces, TraceSettings& settings) {
    if (traces.empty())
        return;
    settings.Reload();
    for (const auto& trace : traces) {
        if (trace->KeyName.isEmpty())
            return;
        const TraceParameters parameters = settings.Read(trace->KeyName);
        // Live traces take colour, style and width only. A changed factor or visibility shows once
        // CreateTrace makes the trace again.
        trace->Series.SetColour(parameters.colour);
        trace->Series.SetPen(PenStyleOf(parameters.style), parameters.width);
    }
    (void)settings.SaveEncryptedIni();
}

}  // namespace scope
