/*
 * Keeps a control's pixels in one drawing format and paints them at the size asked for.
 * Construction converts the image and, for a bitmap without alpha, also makes a copy with one
 * colour cut out; Image() picks between the two by the transparent flag. Draw takes its pixels
 * through ImageAtSize, which refills a one-entry cache even on a const picture.
 */
#include "controls/painted/Picture.h"

#include <QImageReader>
#include <QPainter>
#include <algorithm>

#include "controls/painted/PainterStateGuard.h"

namespace controls {

namespace {

constexpr QImage::Format kDrawFormat = QImage::Format_ARGB32_Premultiplied;

QImage withoutColourOf(const QImage& opaque, QPoint keyPixel) {
    QImage keyed = opaque;
    // The key is copied before the loop because the pixel it came from is cleared too.
    const QRgb key = keyed.pixel(keyPixel);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if (line[x] == key)
                line[x] = 0;
        }
    }
    return keyed;
}

}  // namespace

TPicture::TPicture(const QImage& image, Kind kind) {
    if (image.isNull() || kind == Kind::Empty)
        return;
    kind_ = kind;
    hasAlpha_ = kind != Kind::Bitmap || image.hasAlphaChannel();
    image_ = image.convertToFormat(kDrawFormat);
    if (!hasAlpha_)
        keyed_ = withoutColourOf(image_, QPoint(0, image_.height() - 1));
}

// Reads into a local image and replaces the whole object only on success, which also turns the
// transparent flag off.
bool TPicture::LoadFromFile(const QString& fileName, Kind kind, QString* error) {
    QImageReader reader(fileName, "png");
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("The picture \"%1\" cannot be read: %2")
                         .arg(fileName, reader.errorString());
        return false;
    }
    *this = TPicture(image, kind);
    return true;
}

const QImage& TPicture::Image() const {
    return transparent_ && !hasAlpha_ ? keyed_ : image_;
}

const QImage& TPicture::ImageAtSize(QSize size) const {
    const QImage& shown = Image();
    if (size == shown.size())
        return shown;
    // The cache key differs between image_ and keyed_ and changes once the canvas is painted on,
    // so both cases rescale here.
    if (sized_.size() != size || sizedFrom_ != shown.cacheKey()) {
        sized_ = shown.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        sizedFrom_ = shown.cacheKey();
    }
    return sized_;
}

TPicture TPicture::ToBitmap32() const {
    // Image() has an alpha channel, so the copy of a picture with pixels counts as 32-bit and
    // offers a Canvas().
    TPicture bitmap(Image(), Kind::Bitmap);
    bitmap.transparent_ = transparent_;
    return bitmap;
}

QImage* TPicture::Canvas() {
    return kind_ == Kind::Bitmap && hasAlpha_ && !image_.isNull() ? &image_ : nullptr;
}

void TPicture::Draw(QPainter& painter, const QRect& target, int opacity) const {
    if (Empty() || target.isEmpty())
        return;
    PainterStateGuard state(painter);
    // The painter's own opacity stays a factor: 0.5 with an opacity of 51 gives 0.1.
    painter.setOpacity(painter.opacity() * std::clamp(opacity, 0, 255) / 255.0);
    if (target.size() != image_.size())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target.topLeft(), ImageAtSize(target.size()));
}

void TPicture::Draw(QPainter& painter, const QPoint& topLeft, int opacity) const {
    Draw(painter, QRect(topLeft, image_.size()), opacity);
}

}  // namespace controls
