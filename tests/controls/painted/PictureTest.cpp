/*
 * Checks how TPicture draws, scales, loads and exposes its pixels. The drawing tests paint tiny
 * images over a canvas of one known colour and then sample single pixels, picked where a wrong
 * result would show a different colour. Whether a fixture image carries an alpha channel matters
 * as much as the Kind passed with it, since the two together decide bit depth, transparency and
 * access to the canvas. The loading tests write their own files into a temporary folder, which
 * QTemporaryDir removes when the test ends.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include "controls/painted/Picture.h"
#include "tests/controls/PaintingFixtures.h"

namespace {

using controls::TPicture;
using Kind = TPicture::Kind;
using namespace painting_fixtures;

const QColor kBackground(10, 20, 30);

// What `picture` looks like drawn over kBackground.
QImage drawnOver(const TPicture& picture, int opacity = 255) {
    QImage canvas = solidOpaqueImage(picture.Size(), kBackground);
    QPainter painter(&canvas);
    picture.Draw(painter, QPoint(0, 0), opacity);
    return canvas;
}

// Left column red, the rest green, the bottom-left pixel (the transparent colour of a 24-bit
// bitmap) red as well.
QImage twoColours(bool withAlpha) {
    QImage image =
        withAlpha ? solidImage(QSize(4, 4), Qt::green) : solidOpaqueImage(QSize(4, 4), Qt::green);
    // Runs through all four rows, so the bottom-left pixel (0, 3) and the sampled pixel (0, 1)
    // share one colour.
    for (int y = 0; y < 4; ++y)
        image.setPixelColor(0, y, Qt::red);
    return image;
}

TEST(Picture, OnlyA24BitBitmapCutsOutItsBottomLeftColour) {
    struct Case {
        const char* what;
        QImage image;
        Kind kind;
        bool cutOut;
    };
    // The rows differ only in alpha channel or kind, so a different outcome can only come from one
    // of those.
    const Case cases[] = {{"24-bit bitmap", twoColours(false), Kind::Bitmap, true},
                          {"32-bit bitmap", twoColours(true), Kind::Bitmap, false},
                          {"PNG image", twoColours(false), Kind::PngImage, false},
                          {"icon", twoColours(false), Kind::Icon, false}};
    for (const Case& c : cases) {
        TPicture picture(c.image, c.kind);
        picture.SetTransparent(true);
        const QImage drawn = drawnOver(picture);
        // In the first case (0, 1) matches the red of (0, 3) and gives way to the background,
        // while green at (2, 1) must survive in every case.
        EXPECT_TRUE(sameColour(drawn.pixel(0, 1), c.cutOut ? kBackground : QColor(Qt::red)))
            << c.what;
        EXPECT_TRUE(sameColour(drawn.pixel(2, 1), Qt::green)) << c.what;

        // Red has to come back on the same object, so cutting out must not destroy the stored
        // pixels.
        picture.SetTransparent(false);
        EXPECT_TRUE(sameColour(drawnOver(picture).pixel(0, 1), Qt::red)) << c.what;
    }
}

TEST(Picture, OpacityMultipliesEachPixelsOwnAlpha) {
    QImage image = solidImage(QSize(2, 1), QColor(255, 0, 0));
    image.setPixelColor(1, 0, QColor(255, 0, 0, 0));
    const TPicture picture(image, Kind::Bitmap);
    const QImage drawn = drawnOver(picture, 128);
    // At 128 of 255, red over (10, 20, 30) comes to roughly (133, 10, 15).
    EXPECT_TRUE(sameColour(drawn.pixel(0, 0), blended(Qt::red, kBackground, 128), 2));
    // An alpha of 0 stays 0 when multiplied. If opacity replaced the pixel's alpha instead, this
    // pixel would turn half red.
    EXPECT_TRUE(sameColour(drawn.pixel(1, 0), kBackground));
}

TEST(Picture, StretchesIntoARectangleOrDrawsAtNaturalSize) {
    const TPicture picture = solidPicture(QSize(2, 2), Qt::blue, Kind::PngImage);
    QImage canvas = solidOpaqueImage(QSize(10, 10), kBackground);
    QPainter painter(&canvas);
    picture.Draw(painter, QRect(0, 0, 6, 6));
    picture.Draw(painter, QPoint(8, 8));
    painter.end();
    // The 6x6 target covers 0 to 5, so (5, 5) is its last pixel and (6, 6) the first outside. The
    // 2x2 natural-size drawing covers 8 to 9, which leaves (7, 7) untouched.
    EXPECT_TRUE(sameColour(canvas.pixel(5, 5), Qt::blue));
    EXPECT_TRUE(sameColour(canvas.pixel(6, 6), kBackground));
    EXPECT_TRUE(sameColour(canvas.pixel(9, 9), Qt::blue));
    EXPECT_TRUE(sameColour(canvas.pixel(7, 7), kBackground));
}

TEST(Picture, IsScaledOnceForTheSizeItIsDrawnAtUntilItsPixelsChange) {
    TPicture picture = solidPicture(QSize(2, 2), Qt::red, Kind::Bitmap);
    const QRect target(0, 0, 6, 4);
    QImage canvas = solidOpaqueImage(target.size(), kBackground);
    QPainter painter(&canvas);
    picture.Draw(painter, target);
    // QImage gives new or modified pixel data a new cacheKey, so an equal key after the second
    // draw shows that the scaled image was reused, not rebuilt.
    const qint64 scaled = picture.ImageAtSize(target.size()).cacheKey();
    picture.Draw(painter, target);
    EXPECT_EQ(picture.ImageAtSize(target.size()).cacheKey(), scaled);
    EXPECT_TRUE(sameColour(canvas.pixel(5, 3), Qt::red));

    // A gauge draws its needle into its picture's pixels between paints.
    picture.Canvas()->fill(Qt::blue);
    // Writing through Canvas() must make the earlier scaled image stale, or (5, 3) would still be
    // red.
    picture.Draw(painter, target);
    EXPECT_TRUE(sameColour(canvas.pixel(5, 3), Qt::blue));
    EXPECT_EQ(picture.ImageAtSize(QSize(3, 3)).size(), QSize(3, 3));
    // At its natural size the picture hands out its own image, without a scaled copy.
    EXPECT_EQ(picture.ImageAtSize(picture.Size()).cacheKey(), picture.Image().cacheKey());
}

TEST(Picture, LoadsAPngAsTheKindTheCallerNames) {
    QTemporaryDir folder;
    const QString opaque = folder.filePath(QStringLiteral("opaque.png"));
    const QString withAlpha = folder.filePath(QStringLiteral("alpha.png"));
    ASSERT_TRUE(solidOpaqueImage(QSize(3, 2), Qt::red).save(opaque));
    ASSERT_TRUE(solidImage(QSize(3, 2), QColor(0, 0, 255, 100)).save(withAlpha));

    struct Case {
        QString file;
        Kind kind;
        int bitsPerPixel;
    };
    // The opaque file counts as 24 bits when loaded as a bitmap but 32 as a PNG image, so depth
    // follows from both file and kind.
    const Case cases[] = {{opaque, Kind::Bitmap, 24},
                          {withAlpha, Kind::Bitmap, 32},
                          {opaque, Kind::PngImage, 32},
                          {withAlpha, Kind::Icon, 32}};
    for (const Case& c : cases) {
        TPicture picture;
        ASSERT_TRUE(picture.LoadFromFile(c.file, c.kind)) << qPrintable(c.file);
        EXPECT_EQ(picture.GraphicKind(), c.kind);
        EXPECT_EQ(picture.Size(), QSize(3, 2));
        EXPECT_EQ(picture.BitsPerPixel(), c.bitsPerPixel) << qPrintable(c.file);
    }
}

TEST(Picture, AFileThatIsNoPictureChangesNothingAndSaysWhy) {
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A PNG signature with no valid chunks behind it: the file exists but cannot be decoded.
    file.write("\x89PNG\r\n\x1a\n but nothing after the signature");
    file.close();

    // Starts as a 5x5 icon while the loads ask for a bitmap, so a half-applied load would show up
    // in the kind. Both failures hit the same object.
    TPicture picture = solidPicture(QSize(5, 5), Qt::red, Kind::Icon);
    for (const QString& name : {broken, folder.filePath(QStringLiteral("missing.png"))}) {
        QString error;
        EXPECT_FALSE(picture.LoadFromFile(name, Kind::Bitmap, &error));
        EXPECT_TRUE(error.contains(name)) << qPrintable(error);
        EXPECT_EQ(picture.GraphicKind(), Kind::Icon);
        EXPECT_EQ(picture.Size(), QSize(5, 5));
    }
}

TEST(Picture, OnlyA32BitBitmapOffersItsPixelsToDrawOn) {
    TPicture bitmap32 = solidPicture(QSize(2, 2), Qt::red, Kind::Bitmap);
    TPicture bitmap24(solidOpaqueImage(QSize(2, 2), Qt::red), Kind::Bitmap);
    TPicture png = solidPicture(QSize(2, 2), Qt::red, Kind::PngImage);
    EXPECT_NE(bitmap32.Canvas(), nullptr);
    EXPECT_EQ(bitmap24.Canvas(), nullptr);
    EXPECT_EQ(png.Canvas(), nullptr);
    // The temporary bitmap lives only until this statement ends, so its canvas pointer must not be
    // kept.
    EXPECT_NE(png.ToBitmap32().Canvas(), nullptr);

    // A copy is a picture of its own.
    TPicture copy = bitmap32;
    // Filling the copy must leave the source red, even if the two shared pixel data until this
    // write.
    copy.Canvas()->fill(Qt::blue);
    EXPECT_TRUE(sameColour(bitmap32.Image().pixel(0, 0), Qt::red));
}

}  // namespace
