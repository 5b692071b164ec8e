/*
 * Draws one legend row from left to right and reports the smallest size that holds it. Both paths
 * read the series afresh, so a changed title is picked up at the next draw or measurement. Text
 * layout and widths are cached and redone only when the text or the font differs.
 */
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
    // The tick is two strokes that share the bend near the bottom of the box.
    if (series_.Active()) {
        const QPointF bend(box.left() + kBoxSize / 2 - 1, box.bottom() - 2);
        painter->drawLine(QLineF(QPointF(box.left() + 2, middle), bend));
        painter->drawLine(QLineF(bend, QPointF(box.right() - 2, box.top() + 2)));
    }
    // QRect::right() is left + width - 1, so in a row starting at 0 the sample begins at 13 and
    // the title at 41, within the 42 that the size hint counts before the text.
    const int sampleLeft = box.right() + kGap;
    painter->setPen(
        QPen(platform::gui::toQColor(series_.Colour()), series_.PenWidth(), series_.PenStyle()));
    painter->drawLine(QLineF(sampleLeft, middle, sampleLeft + kSampleLength, middle));
    painter->setPen(QPen(mTextColor));
    const QStaticText& text = title();
    const double top = area.top() + (area.height() - text.size().height()) / 2;
    painter->drawStaticText(QPointF(sampleLeft + kSampleLength + kGap, top), text);
}

const QStaticText& ChartLegendEntry::title() const {
    const QString title = series_.Title();
    // An unset font marks the cache as empty. Layout and size are renewed together, so they
    // describe the same text.
    if (!titleFont_ || title_.text() != title || *titleFont_ != mFont) {
        title_ = QStaticText(title);
        title_.setTextFormat(Qt::PlainText);
        title_.prepare(QTransform(), mFont);
        titleFont_ = mFont;
        titleSize_ = QFontMetrics(mFont).size(Qt::TextSingleLine, title);
    }
    return title_;
}

int ChartLegendEntry::roomWidth() const {
    const QString room = series_.LegendRoom();
    if (!roomFont_ || room_ != room || *roomFont_ != mFont) {
        room_ = room;
        roomFont_ = mFont;
        roomWidth_ = QFontMetrics(mFont).horizontalAdvance(room);
    }
    return roomWidth_;
}

QSize ChartLegendEntry::minimumOuterSizeHint() const {
    // Called for its side effect: it brings titleSize_ up to date.
    title();
    const QSize& text = titleSize_;
    // A title 50 wide with a room text of 80 counts as 80, making the row 122 wide plus margins.
    return QSize(kBoxSize + kGap + kSampleLength + kGap + std::max(text.width(), roomWidth()),
                 std::max(kBoxSize, text.height())) +
           QSize(mMargins.left() + mMargins.right(), mMargins.top() + mMargins.bottom());
}

}  // namespace scope
