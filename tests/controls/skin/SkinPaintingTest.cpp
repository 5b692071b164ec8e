#include <gtest/gtest.h>

#include "controls/skin/SkinPicture.h"
#include "controls/skin/SkinShape.h"
#include "tests/controls/PaintingFixtures.h"

namespace {

using namespace painting_fixtures;

const QColor kAccent(225, 31, 38);

TEST(SkinShape, FillsARoundedRectangleInTheAccentColourUpToItsEdges) {
    for (const int pen : {1, 2, 4}) {
        Host host;
        auto* shape = new controls::SkinShape(&host);
        shape->setGeometry(20, 20, 124, 28);
        shape->SetPenWidth(pen);
        const QImage image = host.grabUnder(*shape);
        for (const QPoint inside : {QPoint(62, 0), QPoint(62, 27), QPoint(0, 14), QPoint(123, 14),
                                    QPoint(62, 14), QPoint(pen, 14)})
            EXPECT_TRUE(sameColour(image.pixel(inside), kAccent))
                << "pen " << pen << " at " << inside.x() << ", " << inside.y();
        for (const QPoint corner : {QPoint(0, 0), QPoint(123, 0), QPoint(0, 27), QPoint(123, 27)})
            EXPECT_TRUE(sameColour(image.pixel(corner), Host::kColour))
                << "pen " << pen << " at " << corner.x() << ", " << corner.y();
    }
}

TEST(SkinShape, LeavesMouseInputToWhatLiesBeneath) {
    Host host;
    controls::SkinShape shape(&host);
    shape.setGeometry(0, 0, 50, 20);
    EXPECT_TRUE(shape.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(shape.focusPolicy(), Qt::NoFocus);
}

TEST(SkinPicture, DrawsItsPictureAtNaturalSizeFromTheTopLeft) {
    const QColor red(200, 0, 0);
    Host host;
    auto* picture = new controls::SkinPicture(&host);
    picture->setGeometry(30, 40, 40, 20);
    const QImage bare = host.grabUnder(*picture);
    EXPECT_TRUE(sameColour(bare.pixel(2, 2), Host::kColour));

    picture->SetPicture(solidPicture(QSize(10, 6), red, controls::TPicture::Kind::PngImage));
    const QImage image = host.grabUnder(*picture);
    EXPECT_TRUE(sameColour(image.pixel(0, 0), red));
    EXPECT_TRUE(sameColour(image.pixel(9, 5), red));
    EXPECT_TRUE(sameColour(image.pixel(10, 2), Host::kColour));
    EXPECT_TRUE(sameColour(image.pixel(2, 6), Host::kColour));
    EXPECT_TRUE(sameColour(image.pixel(39, 19), Host::kColour));
}

}  // namespace
