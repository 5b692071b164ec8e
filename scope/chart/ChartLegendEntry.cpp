#include "scope/chart/ChartLegendEntry.h"

#include <algorithm>

#include "platform/gui/ColourConversion.h"
#include "scope/chart/ChartSeries.h"

namespace scope {

namespace {

constexpr int kBoxSize = 10;
constexpr int kGap = 4;
constexpr int kSampleLength = 24;

}  // namespace

ChartLegendEntry::ChartLegendEntry(QCPLegend& legend, ChartSeries& series)
    : QCPAbstractLegendItem(&legend), series_(series) {
    setSelectable(false);
}

void ChartLegendEntry::draw(QCPPainter* painter) {
    const QRect area = mRect;
    const int middle = area.top() + area.height() / 2;
    painter->setFont(mFont);
    painter->setPen(QPen(mTextColor));
    painter->setBrush(Qt::NoBrush);
    const QRect box(area.left(), middle - kBoxSize / 2, kBoxSize, kBoxSize);
    painter->drawRect(box);
    if (series_.Active()) {
        const QPointF bend(box.left() + kBoxSize / 2 - 1, box.bottom() - 2);
        painter->drawLine(QLineF(QPointF(box.left() + 2, middle), bend));
        painter->drawLine(QLineF(bend, QPointF(box.right() - 2, box.top() + 2)));
    }
    const int sampleLeft = box.right() + kGap;
    painter->setPen(
        QPen(platform::gui::toQColor(series_.Colour()), series_.PenWidth(), series_.PenStyle()));
    painter->drawLine(QLineF(sampleLeft, middle, sampleLeft + kSampleLength, middle));
    painter->setPen(QPen(mTextColor));
    const QRect text(sampleLeft + kSampleLength + kGap, area.top(),
                     area.right() - sampleLeft - kSampleLength - kGap, area.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, series_.Title());
}

QSize ChartLegendEntry::minimumOuterSizeHint() const {
    const QFontMetrics metrics(mFont);
    const QSize text = metrics.size(Qt::TextSingleLine, series_.Title());
    return QSize(kBoxSize + kGap + kSampleLength + kGap + text.width(),
                 std::max(kBoxSize, text.height())) +
           QSize(mMargins.left() + mMargins.right(), mMargins.top() + mMargins.bottom());
}

}  // namespace scope
