#include "scope/traces/TZulLineSeries.h"

#include "scope/chart/ScopeChart.h"

namespace scope {

QString StripBlanks(const QString& name) {
    QString key = name.trimmed();
    key.remove(u' ');
    return key;
}

TZulLineSeries::TZulLineSeries(ScopeChart& owner, const QString& keyName, const QString& title,
                               const QString& unit, platform::TColor colour, Qt::PenStyle penStyle,
                               bool active, bool inLegend, TZulPacketData* source,
                               float graphFactor, int penWidth, std::int32_t fileFactor,
                               std::uint32_t bitMask)
    : UnitText(unit),
      KeyName(StripBlanks(keyName)),
      Title(title),
      Series(owner.AddSeries(ChartSeries::Kind::Line)),
      Source(source),
      BitMask(bitMask),
      GraphFactor(graphFactor),
      FileFactor(fileFactor),
      Active(active),
      InLegend(inLegend),
      owner_(owner) {
    Series.SetActive(active);
    Series.SetColour(colour);
    Series.SetTitle(title);
    Series.SetInLegend(inLegend);
    Series.SetPen(penStyle, penWidth);
}

TZulLineSeries::~TZulLineSeries() {
    owner_.RemoveSeries(Series);
}

}  // namespace scope
