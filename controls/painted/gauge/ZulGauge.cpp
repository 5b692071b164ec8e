#include "controls/painted/gauge/ZulGauge.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace controls {

namespace {

// Copies `area` of `from` into `to`, two images of the same size and format.
void copyArea(const QImage& from, QImage& to, const QRect& area) {
    const QRect rows = area & from.rect();
    if (rows.isEmpty())
        return;
    const int pixelBytes = from.depth() / 8;
    const std::size_t offset = std::size_t(rows.left()) * pixelBytes;
    const std::size_t bytes = std::size_t(rows.width()) * pixelBytes;
    const uchar* source = from.constBits();
    uchar* target = to.bits();
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        std::memcpy(target + y * to.bytesPerLine() + offset,
                    source + y * from.bytesPerLine() + offset, bytes);
    }
}

}  // namespace

TZULGauge::TZULGauge(QWidget* parent) : QWidget(parent) {
    picture_.SetTransparent(true);
}

void TZULGauge::SetStartAngle(int degrees) {
    needle_.startAngle = degrees;
    DrawNeedle();
}

void TZULGauge::SetEndAngle(int degrees) {
    needle_.endAngle = degrees;
    DrawNeedle();
}

void TZULGauge::SetMaxValue(int maxValue) {
    needle_.maxValue = std::max(maxValue, 0);
    DrawNeedle();
}

void TZULGauge::SetValue(int value) {
    value = std::max(std::min(value, needle_.maxValue), 0);
    if (value == needle_.value && !firstValuePending_)
        return;
    needle_.value = value;
    firstValuePending_ = false;
    DrawNeedle();
}

void TZULGauge::SetAngoloWidthLancetta(int degrees) {
    if (degrees <= 0)
        return;
    needle_.halfWidth = std::min(degrees, 90);
    DrawNeedle();
}

void TZULGauge::SetRaggio(int percent) {
    if (percent <= 0)
        return;
    needle_.raggio = percent;
    DrawNeedle();
}

void TZULGauge::SetRaggioPallino(int percent) {
    needle_.raggioPallino = percent <= 0 ? 1 : percent;
    DrawNeedle();
}

void TZULGauge::SetCentroX(int x) {
    needle_.centre.setX(std::clamp(x, 0, width()));
    DrawNeedle();
}

void TZULGauge::SetCentroY(int y) {
    needle_.centre.setY(std::clamp(y, 0, height()));
    DrawNeedle();
}

void TZULGauge::SetNeedleMiddle(bool needleMiddle) {
    needleMiddle_ = needleMiddle;
    DrawNeedle();
}

void TZULGauge::SetColoreLancetta(TColor colour) {
    coloreLancetta_ = colour;
    DrawNeedle();
}

void TZULGauge::SetColoreCerchioLancetta(TColor colour) {
    coloreCerchioLancetta_ = colour;
    DrawNeedle();
}

const TPicture& TZULGauge::DialImage() {
    DrawNeedle();
    return dial_;
}

// The gauge always shows its picture transparent; a 24-bit dial therefore loses its bottom-left
// colour here, once, rather than at every paint.
void TZULGauge::SetDialImage(const TPicture& dial) {
    TPicture shown = dial;
    shown.SetTransparent(true);
    dial_ = shown.Empty() ? TPicture() : shown.ToBitmap32();
    drawnKey_ = 0;
    needle_.dialSize = dial_.Size();
    needle_.raggio = 40;
    needle_.raggioPallino = 10;
    needle_.centre = QPoint(dial_.Width() / 2, dial_.Height() / 2);
    DrawNeedle();
}

void TZULGauge::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    fitToPicture();
}

// The picture is the dial with the needle: only the last needle's area differs from the dial,
// unless something else has drawn on the picture since (which changes its key) or the dial has
// been replaced. Putting back that area instead of the whole dial keeps the status poll's
// redraws cheap.
void TZULGauge::eraseNeedle() {
    const QImage& dial = dial_.Image();
    QImage* canvas = picture_.Canvas();
    if (!canvas || canvas->size() != dial.size() || canvas->format() != dial.format())
        picture_ = TPicture(dial.copy(), TPicture::Kind::Bitmap);
    else if (canvas->cacheKey() == drawnKey_)
        copyArea(dial, *canvas, needleArea_);
    else
        copyArea(dial, *canvas, dial.rect());
}

void TZULGauge::DrawNeedle() {
    if (dial_.Empty()) {
        QImage blank(size(), QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        picture_ = TPicture(blank, TPicture::Kind::Bitmap);
        drawnKey_ = 0;
    } else {
        eraseNeedle();
        needleArea_ = needlePainter_.draw(
            *picture_.Canvas(), needleGeometry(needle_), fromTColor(coloreLancetta_, palette()),
            fromTColor(coloreCerchioLancetta_, palette()), needleMiddle_);
        drawnKey_ = picture_.Image().cacheKey();
    }
    picture_.SetTransparent(true);
    fitToPicture();
    update();
}

void TZULGauge::fitToPicture() {
    if (autoSize_ && !picture_.Empty() && size() != picture_.Size())
        resize(picture_.Size());
}

void TZULGauge::paintEvent(QPaintEvent*) {
    if (picture_.Empty())
        return;
    QSize shown = picture_.Size();
    if (shown.width() > width() || shown.height() > height())
        shown.scale(size(), Qt::KeepAspectRatio);
    const QPoint topLeft((width() - shown.width()) / 2, (height() - shown.height()) / 2);
    QPainter painter(this);
    picture_.Draw(painter, QRect(topLeft, shown));
}

}  // namespace controls
