/*
 * Tests the gauge widget from its setters to the pixels it shows. A dial picture goes in, the
 * gauge draws needle and hub into a copy of it, and that copy is what appears on the host, centred
 * and shrunk if need be. Setting a dial also resets needle length, hub and centre, so tests that
 * want other values set them afterwards. The painting tests work mostly on a 200 x 200 dial with
 * its centre at (100, 100).
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <functional>

#include "controls/painted/gauge/ZulGauge.h"
#include "tests/controls/PaintingFixtures.h"

namespace {

using controls::TPicture;
using controls::TZULGauge;
using Kind = TPicture::Kind;
using namespace painting_fixtures;

const QColor kDial(220, 220, 220);

TEST(ZulGauge, StartsWithItsRunTimeValuesNotTheStreamDefaults) {
    TZULGauge gauge;
    EXPECT_EQ(gauge.StartAngle(), 0);
    EXPECT_EQ(gauge.EndAngle(), 0);
    EXPECT_EQ(gauge.MaxValue(), 100);
    EXPECT_EQ(gauge.Value(), 0);
    EXPECT_EQ(gauge.AngoloWidthLancetta(), 30);
    EXPECT_EQ(gauge.Raggio(), 0);
    EXPECT_EQ(gauge.RaggioPallino(), 0);
    // The painting tests below see this default colour as pure red.
    EXPECT_EQ(gauge.ColoreLancetta(), 255u);
    EXPECT_EQ(gauge.ColoreCerchioLancetta(), controls::clBlack);
    EXPECT_TRUE(gauge.AutoSize());
}

TEST(ZulGauge, SettersClampOrIgnoreOutOfRangeValues) {
    using Setter = std::function<void(TZULGauge&)>;
    using Getter = std::function<int(const TZULGauge&)>;
    // std::function accepts a pointer to a const member function and calls it on the gauge passed
    // in, so each getter fits the table without a lambda.
    const Getter value = &TZULGauge::Value;
    const Getter width = &TZULGauge::AngoloWidthLancetta;
    const Getter raggio = &TZULGauge::Raggio;
    const Getter pallino = &TZULGauge::RaggioPallino;
    const Getter centreX = &TZULGauge::CentroX;
    const Getter centreY = &TZULGauge::CentroY;
    struct Case {
        const char* what;
        Setter set;
        Getter get;
        int expected;
    };
    const Case cases[] = {
        {"value above the maximum",
         [](auto& g) {
             g.SetMaxValue(9000);
             g.SetValue(20000);
         },
         value, 9000},
        {"negative value",
         [](auto& g) {
             g.SetMaxValue(9000);
             g.SetValue(-5);
         },
         value, 0},
        {"value with a negative maximum",
         [](auto& g) {
             // The maximum itself is stored as 0 here, so 7 is cut down to 0.
             g.SetMaxValue(-5);
             g.SetValue(7);
         },
         value, 0},
        {"lowering the maximum leaves the value",
         [](auto& g) {
             g.SetMaxValue(9000);
             g.SetValue(5000);
             // The limit is applied only when a value is set, so Value may be larger than MaxValue
             // afterwards. Code that relies on value <= maximum cannot take it for granted.
             g.SetMaxValue(100);
         },
         value, 5000},
        {"negative maximum", [](auto& g) { g.SetMaxValue(-5); }, &TZULGauge::MaxValue, 0},
        {"needle width 120", [](auto& g) { g.SetAngoloWidthLancetta(120); }, width, 90},
        {"needle width 0 is ignored",
         [](auto& g) {
             g.SetAngoloWidthLancetta(22);
             g.SetAngoloWidthLancetta(0);
         },
         width, 22},
        {"negative needle width is ignored", [](auto& g) { g.SetAngoloWidthLancetta(-4); }, width,
         30},
        {"radius 0 is ignored",
         [](auto& g) {
             // A valid value goes in first, so that being ignored (22 stays) can be told from
             // being clamped or stored as 0.
             g.SetRaggio(22);
             g.SetRaggio(0);
         },
         raggio, 22},
        {"negative radius is ignored", [](auto& g) { g.SetRaggio(-1); }, raggio, 0},
        {"hub 0 becomes 1", [](auto& g) { g.SetRaggioPallino(0); }, pallino, 1},
        {"negative hub becomes 1", [](auto& g) { g.SetRaggioPallino(-20); }, pallino, 1},
        {"hub 20", [](auto& g) { g.SetRaggioPallino(20); }, pallino, 20},
        {"centre beyond the width", [](auto& g) { g.SetCentroX(500); }, centreX, 200},
        {"centre left of the gauge", [](auto& g) { g.SetCentroX(-3); }, centreX, 0},
        {"centre below the height", [](auto& g) { g.SetCentroY(500); }, centreY, 150},
        {"angles take any value", [](auto& g) { g.SetStartAngle(-720); }, &TZULGauge::StartAngle,
         -720},
        {"angles take any value", [](auto& g) { g.SetEndAngle(1000); }, &TZULGauge::EndAngle, 1000},
    };
    for (const Case& c : cases) {
        TZULGauge gauge;
        // With a fixed size of 200 x 150 and no dial, the limits for the centre are known: 200
        // across and 150 down.
        gauge.SetAutoSize(false);
        gauge.resize(200, 150);
        c.set(gauge);
        EXPECT_EQ(c.get(gauge), c.expected) << c.what;
    }
}

TEST(ZulGauge, TheDialResetsNeedleHubAndCentreWithoutClamping) {
    TZULGauge gauge;
    gauge.SetAutoSize(false);
    gauge.resize(50, 50);
    gauge.SetRaggio(22);
    gauge.SetRaggioPallino(20);
    // 40 and 10 replace the 22 and 20 set before, and the centre becomes half the dial's size.
    // (100, 60) lies outside the 50 x 50 gauge, where SetCentroX and SetCentroY would have stopped
    // at the edge.
    gauge.SetDialImage(solidPicture(QSize(200, 120), kDial, Kind::Bitmap));
    EXPECT_EQ(gauge.Raggio(), 40);
    EXPECT_EQ(gauge.RaggioPallino(), 10);
    EXPECT_EQ(gauge.CentroX(), 100);
    EXPECT_EQ(gauge.CentroY(), 60);

    // Switching AutoSize on takes the size from the dial already present; no new dial is needed.
    gauge.SetAutoSize(true);
    EXPECT_EQ(gauge.size(), QSize(200, 120));
}

// Holds one gauge inside a host so that transparent places show the host's colour. The host owns
// the gauge as its parent. Pixels read from shown() count from the gauge's own corner, whatever
// its position on the host.
class GaugePaintTest : public testing::Test {
protected:
    GaugePaintTest() {
        gauge = new TZULGauge(&host);
        gauge->move(10, 10);
    }

    // The engine-speed gauge's arc with the needle straight up: tip (100, 20), hub radius 8.
    void pointUp(Kind dialKind = Kind::Bitmap) {
        gauge->SetDialImage(solidPicture(QSize(200, 200), kDial, dialKind));
        gauge->SetStartAngle(45);
        gauge->SetEndAngle(315);
        // The maximum has to be raised before the value, because 4500 would otherwise be cut to
        // the initial maximum of 100. The angle is then 45 + 270 · 4500 / 9000 = 180, with a
        // needle of 40 % of 200 = 80 and a hub of 10 % of that.
        gauge->SetMaxValue(9000);
        gauge->SetValue(4500);
    }

    QImage shown() { return host.grabUnder(*gauge); }

    void scribble() {
        // Painting on the gauge's finished picture leaves a mark that lasts until the gauge draws
        // that picture anew. The blue square thus works as a detector for redraws, and it lies
        // clear of the needle positions used with it.
        QPainter painter(gauge->Picture().Canvas());
        painter.fillRect(QRect(10, 10, 5, 5), Qt::blue);
    }
    bool scribbleShows() { return sameColour(shown().pixel(12, 12), Qt::blue); }

    Host host;
    TZULGauge* gauge;
};

TEST_F(GaugePaintTest, DrawsTheNeedleAndHubIntoACopyOfTheDial) {
    pointUp();
    const QImage image = shown();
    EXPECT_EQ(image.size(), QSize(200, 200));
    EXPECT_TRUE(sameColour(image.pixel(100, 60), Qt::red)) << "halfway along the needle";
    EXPECT_TRUE(sameColour(image.pixel(100, 100), Qt::black)) << "hub";
    EXPECT_TRUE(sameColour(image.pixel(20, 180), kDial)) << "far from the needle";
    // The needle has no tail: below the hub, which ends near y = 108, the dial shows again.
    EXPECT_TRUE(sameColour(image.pixel(100, 150), kDial)) << "behind the hub";
    EXPECT_TRUE(sameColour(gauge->DialImage().Image().pixel(100, 60), kDial))
        << "the dial itself stays clean";
}

TEST_F(GaugePaintTest, TheMiddleLineAndTheColoursFollowTheirSettings) {
    pointUp();
    gauge->SetColoreLancetta(controls::clYellow);
    gauge->SetColoreCerchioLancetta(controls::clBlue);
    EXPECT_TRUE(sameColour(shown().pixel(100, 60), Qt::yellow));
    EXPECT_TRUE(sameColour(shown().pixel(100, 100), Qt::blue));
    gauge->SetNeedleMiddle(true);
    // The middle line takes the hub's colour, not one of its own, so the same pixel turns from
    // yellow to blue.
    EXPECT_TRUE(sameColour(shown().pixel(100, 60), Qt::blue));
}

TEST_F(GaugePaintTest, TheSameValueRedrawsOnlyTheFirstTime) {
    gauge->SetDialImage(solidPicture(QSize(200, 200), kDial, Kind::Bitmap));
    scribble();
    // The value is 0 already, so this call tells the first SetValue apart from later ones with an
    // equal value.
    gauge->SetValue(0);
    EXPECT_FALSE(scribbleShows()) << "the first value redraws even when unchanged";

    scribble();
    gauge->SetValue(0);
    EXPECT_TRUE(scribbleShows()) << "an unchanged value does nothing";
    gauge->SetValue(-7);
    EXPECT_TRUE(scribbleShows()) << "a value that clamps to the same does nothing";
    gauge->SetValue(1);
    EXPECT_FALSE(scribbleShows());

    scribble();
    // The result is dropped on purpose: the getter has the side effect of drawing the picture
    // again, which wipes anything painted on it.
    gauge->DialImage();
    EXPECT_FALSE(scribbleShows()) << "reading the dial redraws";
}

TEST_F(GaugePaintTest, ANewValueLeavesNoTraceOfEarlierNeedles) {
    pointUp();
    gauge->SetNeedleMiddle(true);
    // Twelve values from 0 to 8547 sweep the needle over nearly the whole arc, with the middle
    // line on, before it returns to 4500.
    for (int value = 0; value <= 9000; value += 777)
        gauge->SetValue(value);
    gauge->SetNeedleMiddle(false);
    gauge->SetValue(4500);

    TZULGauge fresh;
    fresh.SetDialImage(solidPicture(QSize(200, 200), kDial, Kind::Bitmap));
    fresh.SetStartAngle(45);
    fresh.SetEndAngle(315);
    fresh.SetMaxValue(9000);
    fresh.SetValue(4500);
    // Comparing whole images with a gauge that has drawn no such sweep also catches faint remains
    // of smoothed edges, which single probes could miss.
    EXPECT_EQ(gauge->Picture().Image(), fresh.Picture().Image());
}

TEST_F(GaugePaintTest, AnyKindOfDialShowsTheNeedle) {
    for (Kind kind : {Kind::PngImage, Kind::Icon, Kind::Bitmap}) {
        EXPECT_NO_THROW(pointUp(kind));
        // Whatever kind went in, the dial reads back as a 32-bit bitmap, so a caller does not get
        // its original kind back.
        EXPECT_EQ(gauge->DialImage().GraphicKind(), Kind::Bitmap);
        EXPECT_EQ(gauge->DialImage().BitsPerPixel(), 32);
        EXPECT_TRUE(sameColour(shown().pixel(100, 60), Qt::red)) << int(kind);
    }
}

TEST_F(GaugePaintTest, A24BitDialLosesItsBottomLeftColour) {
    QImage dial = solidOpaqueImage(QSize(200, 200), kDial);
    // The bottom-left pixel names the colour to remove, and every pixel of that colour becomes
    // transparent. That is why the green at (5, 5) shows the host, while its neighbour at (6, 6)
    // keeps the dial's colour.
    dial.setPixelColor(0, 199, Qt::green);
    dial.setPixelColor(5, 5, Qt::green);
    gauge->SetDialImage(TPicture(dial, Kind::Bitmap));
    EXPECT_TRUE(sameColour(shown().pixel(5, 5), Host::kColour));
    EXPECT_TRUE(sameColour(shown().pixel(6, 6), kDial));
}

TEST_F(GaugePaintTest, AZeroMaximumPointsAtTheStart) {
    gauge->SetDialImage(solidPicture(QSize(200, 200), kDial, Kind::Bitmap));
    gauge->SetStartAngle(90);
    gauge->SetEndAngle(315);
    gauge->SetMaxValue(0);
    gauge->SetValue(5);
    EXPECT_EQ(gauge->Value(), 0);
    // With no range to divide by, the needle stays at the start angle of 90 and runs from (100,
    // 100) to (20, 100); x = 60 is halfway.
    EXPECT_TRUE(sameColour(shown().pixel(60, 100), Qt::red)) << "pointing left";
}

// The hub is at least a hundredth of the needle, so a needle far longer than the dial brings a
// hub that covers all of it; only what lies on the dial may cost time or memory.
TEST_F(GaugePaintTest, AnOversizedNeedleCoversTheDialWithItsHub) {
    struct Case {
        int raggio;
        int raggioPallino;
    };
    // The first case asks for 2,000,000,000 % of 200, a needle of 4,000,000,000 pixels, which is
    // beyond int. The second has a hub of 1 % of 2,000,000, or 20,000 pixels, and the third a hub
    // three times as long as its needle. A corner is only about 141 pixels from the centre, so
    // each hub covers the dial.
    for (const Case c : {Case{2'000'000'000, 10}, Case{1'000'000, 1}, Case{50'000, 300}}) {
        // The dial is set again in each round, which brings needle and hub back to 40 and 10
        // before the case's own values.
        pointUp();
        gauge->SetNeedleMiddle(true);
        gauge->SetRaggio(c.raggio);
        gauge->SetRaggioPallino(c.raggioPallino);
        const QImage image = gauge->Picture().Image();
        for (QPoint p :
             {QPoint(0, 0), QPoint(199, 0), QPoint(100, 100), QPoint(0, 199), QPoint(199, 199)})
            EXPECT_TRUE(sameColour(image.pixel(p), Qt::black))
                << c.raggio << " at " << p.x() << ", " << p.y();
    }
    gauge->SetNeedleMiddle(false);
    // Going back to ordinary sizes must restore the picture in full, with no black left over.
    gauge->SetRaggio(40);
    gauge->SetRaggioPallino(10);
    EXPECT_TRUE(sameColour(shown().pixel(100, 60), Qt::red)) << "a sound needle again";
    EXPECT_TRUE(sameColour(shown().pixel(20, 180), kDial));
}

TEST_F(GaugePaintTest, AnEmptyDialDrawsNothing) {
    gauge->SetAutoSize(false);
    gauge->resize(50, 40);
    gauge->SetDialImage(TPicture());
    gauge->SetValue(50);
    // Without a dial the picture takes the gauge's size, and it stays transparent although a value
    // was set.
    EXPECT_EQ(gauge->Picture().Size(), QSize(50, 40));
    const QImage image = shown();
    for (QPoint p : {QPoint(0, 0), QPoint(25, 20), QPoint(49, 39)})
        EXPECT_TRUE(sameColour(image.pixel(p), Host::kColour));
}

TEST_F(GaugePaintTest, CentresThePictureAndShrinksItOnlyWhenTooLarge) {
    gauge->SetAutoSize(false);
    gauge->resize(300, 260);
    pointUp();
    QImage image = shown();
    EXPECT_TRUE(sameColour(image.pixel(45, 25), Host::kColour));
    EXPECT_TRUE(sameColour(image.pixel(55, 35), kDial));
    // The 200 x 200 picture sits at ((300 - 200) / 2, (260 - 200) / 2) = (50, 30), so the needle's
    // (100, 60) appears at (150, 90).
    EXPECT_TRUE(sameColour(image.pixel(150, 90), Qt::red)) << "needle, unscaled";

    // The width allows only half size, 100 x 100, which leaves 10 pixels free above and below. y =
    // 40 therefore shows row (40 - 10) · 2 = 60 of the picture.
    gauge->resize(100, 120);
    image = shown();
    EXPECT_TRUE(sameColour(image.pixel(50, 5), Host::kColour));
    EXPECT_TRUE(sameColour(image.pixel(50, 15), kDial, 2));
    EXPECT_TRUE(sameColour(image.pixel(50, 40), Qt::red, 8)) << "needle, halved";
}

TEST_F(GaugePaintTest, ADisabledGaugeLooksTheSame) {
    pointUp();
    const QImage enabled = shown();
    gauge->setEnabled(false);
    EXPECT_EQ(shown(), enabled);
}

}  // namespace
