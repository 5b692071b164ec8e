#pragma once

#include <QString>
#include <Qt>
#include <cstdint>

#include "platform/Colour.h"

class TZulPacketData;

namespace scope {

class ChartSeries;
class ScopeChart;

// The key name of a trace: `name` without any blank.
QString StripBlanks(const QString& name);

// One trace of a chart: its line series and what fills and reads it (the live source, the
// factors that scale it, its unit and the settings section it is stored under). The series
// lives exactly as long as the trace, so the chart must outlive its traces.
class TZulLineSeries {
public:
    TZulLineSeries(ScopeChart& owner, const QString& keyName, const QString& title,
                   const QString& unit, platform::TColor colour, Qt::PenStyle penStyle, bool active,
                   bool inLegend, TZulPacketData* source, float graphFactor, int penWidth,
                   std::int32_t fileFactor, std::uint32_t bitMask);
    ~TZulLineSeries();
    TZulLineSeries(const TZulLineSeries&) = delete;
    TZulLineSeries& operator=(const TZulLineSeries&) = delete;

    // The legend's title with a value read at a cursor: "Title (value unit)".
    QString TitleWithValue(const QString& value) const;

    QString UnitText;
    QString KeyName;
    QString Title;
    ChartSeries& Series;
    TZulPacketData* Source;
    std::uint32_t BitMask;
    float GraphFactor;
    std::int32_t FileFactor;
    bool Active;
    bool InLegend;

private:
    ScopeChart& owner_;
};

}  // namespace scope
