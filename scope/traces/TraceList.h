#pragma once

#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "scope/traces/TZulLineSeries.h"

class TZulPacketData;

namespace scope {

class ScopeChart;
class TraceSettings;

// The traces of a chart, in the order they were made; each takes its series away with it.
using OwnedTraces = std::vector<std::unique_ptr<TZulLineSeries>>;
// The data module's packet datum of a parameter name; null when there is none.
using PacketSourceLookup = std::function<TZulPacketData*(QStringView name)>;

// What a channel's trace shows: its unit, the packet datum it reads and, for a flag, its bit.
struct ChannelTrace {
    const char* unit;
    const char16_t* source;
    std::uint32_t bitMask;
};
// Nothing for the channels without a trace (the phase shifts 5 and 6, and any unknown one).
std::optional<ChannelTrace> ChannelTraceOf(int channel);

// The trace of `channel` as its settings section describes it, on `chart`. Nothing for a channel
// without a trace, or a hidden one unless an import asks for every trace.
std::unique_ptr<TZulLineSeries> CreateTrace(int channel, const TraceSettings& settings,
                                            ScopeChart& chart, const PacketSourceLookup& sources,
                                            bool importing);

// Stores whether each trace is drawn. Stops without saving at a trace without a key.
void SaveTraceChecks(const OwnedTraces& traces, TraceSettings& settings);
// Gives the traces the colour, pen and width of their sections. Stops without saving at a trace
// without a key.
void ApplyTraceSettings(OwnedTraces& traces, TraceSettings& settings);

}  // namespace scope
