#include "scope/traces/TZulLineSeries.h"

#include "scope/chart/ScopeChart.h"

namespace scope {

namespace {

// As wide as the values the cursors put in a legend title commonly get (a signed five-digit
// count with two decimals): the legend keeps room for it.
const QString kWidestLegendValue = QStringLiteral("-00000.00");

}  // namespace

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
    Series.SetLegendRoom(TitleWithValue(kWidestLegendValue));
    Series.SetInLegend(inLegend);
    Series.SetPen(penStyle, penWidth);
}

QString TZulLineSeries::TitleWithValue(const QString& value) const {
    return Title + QStringLiteral(" (") + value + u' ' + UnitText + u')';
}

TZulLineSeries::~TZulLineSeries() {
    owner_.RemoveSeries(Series);
}

}  // namespace scope
