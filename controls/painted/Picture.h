#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;

namespace controls {

// A picture owned by a control: assigning one copies it. What a control does with a picture
// depends on its kind (only bitmaps blend, only bitmaps can be drawn on), so the kind travels
// with the pixels. The pixels are held premultiplied in 32 bits from the moment they are
// assigned, so that painting never converts them.
class TPicture {
public:
    enum class Kind { Empty, Bitmap, PngImage, Icon };

    TPicture() = default;
    // A null image gives an empty picture.
    TPicture(const QImage& image, Kind kind);

    // Reads a PNG file or resource as a graphic of `kind`. A bitmap read from a PNG without
    // alpha has 24 bits per pixel, one with alpha 32. On failure the picture is left as it was
    // and `error`, when given, says why.
    bool LoadFromFile(const QString& fileName, Kind kind, QString* error = nullptr);

    Kind GraphicKind() const { return kind_; }
    bool HasGraphic() const { return kind_ != Kind::Empty; }
    // No graphic, or a graphic without pixels.
    bool Empty() const { return kind_ == Kind::Empty || image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    QSize Size() const { return image_.size(); }
    // 24 or 32 for a bitmap; PNG images and icons always carry alpha.
    int BitsPerPixel() const { return hasAlpha_ ? 32 : 24; }

    // On a 24-bit bitmap, the pixels of the bottom-left pixel's colour are not drawn. Any other
    // graphic has alpha of its own and ignores the flag. A new graphic starts with it off.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent) { transparent_ = transparent; }

    // `opacity` (0 to 255) multiplies every pixel's own alpha.
    void Draw(QPainter& painter, const QRect& target, int opacity = 255) const;
    void Draw(QPainter& painter, const QPoint& topLeft, int opacity = 255) const;

    // The pixels as Draw shows them now (premultiplied ARGB32).
    const QImage& Image() const;
    // Image() as Draw shows it stretched to `size`. Controls draw their pictures at the same size
    // on every paint, so the scaled pixels are made once and kept until the size or the pixels
    // change.
    const QImage& ImageAtSize(QSize size) const;
    // The same look as a 32-bit bitmap, which can be drawn on.
    TPicture ToBitmap32() const;
    // The pixels of a 32-bit bitmap, to draw on. Null for every other graphic: only bitmaps are
    // drawn on, and a 24-bit one's cut-out look is made once, on assignment.
    QImage* Canvas();

private:
    Kind kind_ = Kind::Empty;
    bool hasAlpha_ = true;
    bool transparent_ = false;
    QImage image_;
    // A 24-bit bitmap's look with its transparent colour cut out, made once on assignment.
    QImage keyed_;
    // The last ImageAtSize() and the cache key of the pixels it was scaled from.
    mutable QImage sized_;
    mutable qint64 sizedFrom_ = 0;
};

}  // namespace controls
