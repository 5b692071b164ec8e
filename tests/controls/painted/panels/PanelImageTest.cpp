/*
 * Tests a panel framed by eight pictures, four corners and four edges, around a fill of its own.
 * The first half paints the panel over a host and probes pixels, including the opacity mode, where
 * other rules apply to pieces and fill. The second half covers AutoSize, which fits the panel to
 * its visible children. That fit happens in the event loop, so those tests process events before
 * they read the size.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <array>

#include "controls/painted/panels/PanelImage.h"
#include "tests/controls/PaintingFixtures.h"

namespace {

using controls::PanelPiece;
using controls::TPanelImage;
using controls::TPicture;
using Kind = TPicture::Kind;
using namespace painting_fixtures;

// One colour per piece, in the order of PanelPiece.
const std::array<QColor, 8> kPieceColours{
    QColor(200, 0, 0),   QColor(0, 200, 0),   QColor(0, 0, 200),  QColor(200, 200, 0),
    QColor(0, 200, 200), QColor(200, 0, 200), QColor(100, 50, 0), QColor(0, 50, 100)};

// The setter of each piece, in the order of PanelPiece.
using PieceSetter = void (TPanelImage::*)(const TPicture&);
// Colours, setters and probes are parallel arrays indexed by the value of PanelPiece, so a change
// in the order of that type must be made in all of them.
const std::array<PieceSetter, 8> kPieceSetters{
    &TPanelImage::SetPictureTopLeft,     &TPanelImage::SetPictureTopRight,
    &TPanelImage::SetPictureTopCenter,   &TPanelImage::SetPictureBottomLeft,
    &TPanelImage::SetPictureBottomRight, &TPanelImage::SetPictureBottomCenter,
    &TPanelImage::SetPictureCenterLeft,  &TPanelImage::SetPictureCenterRight};

// Where each piece shows on a 100 x 60 panel of 12 x 12 pieces.
const std::array<QPoint, 8> kPieceProbes{QPoint(5, 5),  QPoint(94, 5),  QPoint(50, 5),
                                         QPoint(5, 54), QPoint(94, 54), QPoint(50, 54),
                                         QPoint(5, 30), QPoint(94, 30)};

// Gives each test a 100 x 60 panel inside a host, which owns it. With the 12 x 12 pieces from
// givePieces, the corners and edges do not overlap and leave a middle of 76 x 36 for the fill.
class PanelImageTest : public testing::Test {
protected:
    PanelImageTest() {
        panel = new TPanelImage(&host);
        panel->setGeometry(20, 20, 100, 60);
    }

    void givePieces(Kind kind) {
        for (int i = 0; i < 8; ++i)
            setPiece(i, solidPicture(QSize(12, 12), kPieceColours[i], kind));
    }

    void setPiece(int piece, const TPicture& picture) {
        (panel->*kPieceSetters[std::size_t(piece)])(picture);
    }

    QImage shown() { return host.grabUnder(*panel); }

    Host host;
    TPanelImage* panel;
};

TEST_F(PanelImageTest, StartsWhiteAndEightyPixelsSquare) {
    TPanelImage fresh;
    EXPECT_EQ(fresh.size(), QSize(80, 80));
    EXPECT_EQ(fresh.Color(), controls::clWhite);
    EXPECT_EQ(fresh.AlphaValue(), 255);
}

TEST_F(PanelImageTest, DrawsEachPieceInItsPlaceAroundItsOwnColour) {
    givePieces(Kind::PngImage);
    const QImage image = shown();
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(sameColour(image.pixel(kPieceProbes[i]), kPieceColours[i])) << "piece " << i;
    EXPECT_TRUE(sameColour(image.pixel(50, 30), Qt::white));
    // Corner pieces cover 0 to 11 in both directions, so (12, 12) is the first pixel on the
    // diagonal that belongs to the fill.
    EXPECT_TRUE(sameColour(image.pixel(12, 12), Qt::white)) << "pieces end where they should";
}

TEST_F(PanelImageTest, EachPieceReadsBackWhatItsSetterStored) {
    for (int i = 0; i < 8; ++i)
        setPiece(i, solidPicture(QSize(i + 1, 3), Qt::black, Kind::PngImage));
    const std::array<const TPicture*, 8> read{
        &panel->PictureTopLeft(),    &panel->PictureTopRight(),    &panel->PictureTopCenter(),
        &panel->PictureBottomLeft(), &panel->PictureBottomRight(), &panel->PictureBottomCenter(),
        &panel->PictureCenterLeft(), &panel->PictureCenterRight()};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(read[i]->Size(), QSize(i + 1, 3)) << "piece " << i;
}

TEST_F(PanelImageTest, AnOutOfRangeAlphaValueIsStoredAsOpaque) {
    for (int value : {300, -1, 256}) {
        // Setting 10 first shows that 255 comes from the rejected value and is not just left over.
        // Note that -1 also ends up opaque, not at 0.
        panel->SetAlphaValue(10);
        panel->SetAlphaValue(value);
        EXPECT_EQ(panel->AlphaValue(), 255) << value;
    }
    panel->SetAlphaValue(0);
    EXPECT_EQ(panel->AlphaValue(), 0);
}

TEST_F(PanelImageTest, SingleImageCountsOnlyInTheOpacityMode) {
    givePieces(Kind::Bitmap);
    panel->SetSingleImage(true);
    QImage image = shown();
    EXPECT_TRUE(sameColour(image.pixel(kPieceProbes[0]), kPieceColours[0]));
    EXPECT_TRUE(sameColour(image.pixel(50, 30), Qt::white));

    // AlphaValue is still 255, so the colours stay unmixed. The top edge's picture now fills the
    // whole panel, corners and middle included.
    panel->SetAlphaBlend(true);
    image = shown();
    const QColor topEdge = kPieceColours[int(PanelPiece::TopCenter)];
    EXPECT_TRUE(sameColour(image.pixel(kPieceProbes[0]), topEdge));
    EXPECT_TRUE(sameColour(image.pixel(50, 30), topEdge));
}

TEST_F(PanelImageTest, TheOpacityModeBlendsBitmapPiecesAndSkipsOthers) {
    givePieces(Kind::Bitmap);
    // Black differs from the other pieces and from the host, so it is plain whether this piece is
    // drawn.
    panel->SetPictureTopRight(solidPicture(QSize(12, 12), Qt::black, Kind::PngImage));
    panel->SetAlphaBlend(true);
    panel->SetAlphaValue(150);
    QImage image = shown();
    const QColor topLeft = kPieceColours[int(PanelPiece::TopLeft)];
    EXPECT_TRUE(sameColour(image.pixel(kPieceProbes[0]), blended(topLeft, Host::kColour, 150), 2));
    EXPECT_TRUE(sameColour(image.pixel(kPieceProbes[1]), Host::kColour)) << "PNG piece";
    EXPECT_TRUE(sameColour(image.pixel(50, 30), Host::kColour)) << "no fill of its own";

    // The piece is only left out of the drawing, not dropped: it is still stored and shows again
    // as soon as the mode is off.
    EXPECT_TRUE(panel->PictureTopRight().HasGraphic());
    panel->SetAlphaBlend(false);
    EXPECT_TRUE(sameColour(shown().pixel(kPieceProbes[1]), Qt::black));
}

TEST_F(PanelImageTest, TransparentLeavesOutTheFillAndTheCaption) {
    panel->SetCaption(QStringLiteral("MMMMMM"));
    panel->SetColor(controls::clYellow);
    const auto count = [](const QImage& image, const QColor& colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                n += sameColour(image.pixel(x, y), colour) ? 1 : 0;
        }
        return n;
    };
    QImage image = shown();
    EXPECT_GT(count(image, QColor(255, 255, 0)), 0);
    // The panel has 6,000 pixels and no pieces. Fewer yellow ones than that means that the
    // caption's letters cover part of the fill.
    EXPECT_LT(count(image, QColor(255, 255, 0)), 100 * 60) << "the caption shows";

    panel->SetTransparent(true);
    image = shown();
    EXPECT_EQ(count(image, Host::kColour), 100 * 60);
}

TEST_F(PanelImageTest, AnEdgeOfNoSizeIsNotDrawn) {
    givePieces(Kind::PngImage);
    // Two 12-pixel corners need 24 pixels but have 20, so nothing is left for the edges between
    // them. The right corner starts at x = 8 and overlaps the left one in columns 8 to 11, where x
    // = 10 is probed; the same holds downwards.
    panel->resize(20, 20);
    const QImage image = shown();
    EXPECT_TRUE(sameColour(image.pixel(10, 2), kPieceColours[int(PanelPiece::TopRight)]))
        << "the top-right corner is drawn after the top-left one and no edge covers it";
    EXPECT_TRUE(sameColour(image.pixel(2, 10), kPieceColours[int(PanelPiece::BottomLeft)]))
        << "nor the bottom-left one";
}

// Adds two children to the panel, one visible and one hidden, and lets the first fit happen before
// a test begins. The visible one ends at (5 + 30, 5 + 20), which gives the starting size of 35 x
// 25.
class AutoSizeTest : public PanelImageTest {
protected:
    AutoSizeTest() {
        first = new QWidget(panel);
        first->setGeometry(5, 5, 30, 20);
        second = new QWidget(panel);
        second->setGeometry(40, 50, 50, 40);
        // Hiding it explicitly keeps host.show() from showing it along with the other children.
        second->hide();
        host.show();
        panel->SetAutoSize(true);
        QApplication::processEvents();
    }

    QWidget* first;
    QWidget* second;
};

TEST_F(AutoSizeTest, FitsToTheVisibleChildrenOnceTheEventsAreProcessed) {
    EXPECT_EQ(panel->size(), QSize(35, 25));
    second->show();
    EXPECT_EQ(panel->size(), QSize(35, 25)) << "not before the event loop runs";
    QApplication::processEvents();
    // The size reaches to the children's far edges, 40 + 50 and 50 + 40, and so includes the space
    // to their left and above them.
    EXPECT_EQ(panel->size(), QSize(90, 90));
    EXPECT_EQ(second->pos(), QPoint(40, 50)) << "children stay where they are";
}

TEST_F(AutoSizeTest, RefitsOnlyWhenTheSumsOfTheChildrenSizesChange) {
    // The child now ends at (90, 90), well outside the panel, yet its size still adds up to the
    // same sums.
    first->move(60, 70);
    QApplication::processEvents();
    EXPECT_EQ(panel->size(), QSize(35, 25)) << "moving changes no sum";

    first->resize(31, 20);
    QApplication::processEvents();
    // The wider child changes a sum, and the fit then uses the current position as well: 60 + 31 =
    // 91 and 70 + 20 = 90.
    EXPECT_EQ(panel->size(), QSize(91, 90));
}

TEST_F(AutoSizeTest, WithNoVisibleChildTheSizeStays) {
    first->hide();
    QApplication::processEvents();
    // The sums do change here, but fitting to nothing would shrink the panel away, so the last
    // size is kept.
    EXPECT_EQ(panel->size(), QSize(35, 25));
}

QLabel* pictureLabel(QSize size, QWidget* parent) {
    // A label with a pixmap asks for exactly the pixmap's size, which makes the sizes in the
    // layout tests predictable. The parent owns the label.
    auto* label = new QLabel(parent);
    QPixmap picture(size);
    picture.fill(Qt::darkGreen);
    label->setPixmap(picture);
    return label;
}

// Children placed by the panel's own layout follow the panel's size; fitting to their edges
// shrank the panel step by step down to its margins.
TEST_F(PanelImageTest, AutoSizeFitsPicturesPlacedByTheOwnLayout) {
    panel->setGeometry(20, 20, 200, 100);
    auto* column = new QVBoxLayout(panel);
    column->addWidget(pictureLabel(QSize(60, 30), panel));
    column->addWidget(pictureLabel(QSize(40, 20), panel));
    host.show();
    panel->SetAutoSize(true);
    QApplication::processEvents();

    const QMargins margins = column->contentsMargins();
    // Stacked pictures need the widest width, 60, and the sum of the heights plus the spacing
    // between them.
    const QSize pictures(60, 30 + column->spacing() + 20);
    EXPECT_EQ(panel->size(), pictures.grownBy(margins));

    // The layout shows a widget it takes in from the event loop, and only then counts it.
    column->addWidget(pictureLabel(QSize(90, 10), panel));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(panel->size(), QSize(90, 30 + 20 + 10 + 2 * column->spacing()).grownBy(margins));
}

// The parent's layout kept giving the panel its own choice of size.
TEST_F(PanelImageTest, AutoSizeHoldsInsideTheParentsLayout) {
    auto* column = new QVBoxLayout(&host);
    column->addWidget(panel);
    pictureLabel(QSize(70, 40), panel)->move(5, 6);
    host.show();
    panel->SetAutoSize(true);
    QApplication::processEvents();
    // This panel has no layout of its own, so the label's position counts: 5 + 70 = 75 and 6 + 40
    // = 46.
    EXPECT_EQ(panel->size(), QSize(75, 46));

    host.resize(500, 400);
    QApplication::processEvents();
    EXPECT_EQ(panel->size(), QSize(75, 46)) << "a larger parent does not stretch it";

    panel->SetAutoSize(false);
    QApplication::processEvents();
    EXPECT_GT(panel->width(), 75) << "without AutoSize the layout decides again";
}

}  // namespace
