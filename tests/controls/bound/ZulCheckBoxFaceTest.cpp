/*
 * Checks what a check box paints, pixel by pixel, and how much of it is repainted after a click.
 * The fixture puts one box with a red and a green 16 by 16 picture on a host window. The colour
 * tests change the box's state, grab it through face() and compare pixels with the expected
 * colours. The repaint tests put a PaintRecorder on the host and compare the painted region with
 * the rectangle of the picture or of the whole box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cstdlib>

#include "controls/bound/ZulCheckBox.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/support/PaintRecorder.h"

namespace {

using controls::TPicture;
using controls::TZulCheckBox;
using painting_fixtures::blended;
using painting_fixtures::Host;
using painting_fixtures::sameColour;
using painting_fixtures::solidPicture;

const QColor kTicked(220, 30, 30);
const QColor kUnticked(30, 200, 30);

class CheckBoxFace : public testing::Test {
protected:
    // The first paints are delivered here, so a recorder made later in a test does not count them.
    // The box is transparent, which is why the tests expect the host's colour wherever it draws
    // nothing.
    CheckBoxFace() : host(QSize(300, 100)) {
        box = new TZulCheckBox(&host);
        box->setText(QStringLiteral("Pump"));
        box->setBounds(20, 20, 120, 24);
        box->SetPictureChecked(solidPicture(QSize(16, 16), kTicked, TPicture::Kind::Bitmap));
        box->SetPictureNotChecked(solidPicture(QSize(16, 16), kUnticked, TPicture::Kind::Bitmap));
        box->SetTransparent(true);
        host.show();
        deliverWithPaints();
    }

    QImage face() { return host.grabUnder(*box); }

    // The caption's ink, right of the picture.
    static QColor captionInk(const QImage& image) {
        // The picture fills columns 0 to 15, so a start at 21 keeps its colour out of the
        // caption's ink.
        return painting_fixtures::captionInk(image, 21);
    }

    Host host;
    TZulCheckBox* box = nullptr;
};

TEST_F(CheckBoxFace, DrawsTheStatesPictureOverTheHostAtItsOpacity) {
    struct Case {
        bool checked, enabled;
        QColor expected;
    };
    const Case cases[] = {
        {false, true, kUnticked},
        {true, true, kTicked},
        {true, false, blended(kTicked, Host::kColour, 150)},
        {false, false, blended(kUnticked, Host::kColour, 150)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "checked " << c.checked << ", enabled " << c.enabled);
        box->setChecked(c.checked);
        // Qt passes the disabled state down, so disabling the host disables the box too.
        host.setEnabled(c.enabled);
        const QImage image = face();
        // The picture is centred vertically: rows 4 to 19 of 24.
        EXPECT_TRUE(sameColour(image.pixel(8, 4), c.expected, 2));
        EXPECT_TRUE(sameColour(image.pixel(15, 19), c.expected, 2));
        EXPECT_TRUE(sameColour(image.pixel(8, 3), Host::kColour));
        EXPECT_TRUE(sameColour(image.pixel(16, 12), Host::kColour));
    }
}

TEST_F(CheckBoxFace, TheCaptionTurnsGreyWhenDisabled) {
    EXPECT_TRUE(sameColour(captionInk(face()).rgb(), Qt::black, 40));
    box->setEnabled(false);
    EXPECT_TRUE(sameColour(captionInk(face()).rgb(), QColor(128, 128, 128), 12));
}

TEST_F(CheckBoxFace, APictureThatIsNoBitmapDrawsNothingAtAll) {
    box->SetPictureNotChecked(solidPicture(QSize(16, 16), kUnticked, TPicture::Kind::PngImage));
    // The caption is still set, so a box that left out the picture but drew its text would fail
    // here.
    const QImage image = face();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_TRUE(sameColour(image.pixel(x, y), Host::kColour)) << x << ", " << y;
}

TEST_F(CheckBoxFace, AClickRepaintsThePictureAloneUnlessPartialDrawIsOff) {
    const QPoint inside(8, 12);
    {
        PaintRecorder recorder(host);
        QTest::mouseClick(box, Qt::LeftButton, {}, inside);
        deliverWithPaints();
        EXPECT_TRUE(box->Checked());
        // The box stands at 20, 20 and the picture starts (24 - 16) / 2 = 4 rows down, which gives
        // 20, 24 in the host's coordinates.
        EXPECT_EQ(recorder.painted, QRegion(QRect(20, 24, 16, 16)));
    }
    EXPECT_TRUE(sameColour(captionInk(face()).rgb(), Qt::black, 40)) << "the caption stays";
    // True switches partial drawing off, so the next click must repaint the whole box.
    box->SetPartialDraw(true);
    PaintRecorder recorder(host);
    QTest::mouseClick(box, Qt::LeftButton, {}, inside);
    deliverWithPaints();
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(recorder.painted, QRegion(box->geometry()));
}

// The look here is never the classic one: adjusting to the theme always allows partial repaints;
// switching the adjustment off only stores it.
TEST_F(CheckBoxFace, AdjustingToTheThemeAllowsPartialRepaints) {
    const struct {
        bool disabledBefore;
        bool adjust;
        bool disabledAfter;
    } rows[] = {{true, true, false}, {false, true, false}, {true, false, true}};
    // The third row sets the flag while the adjustment is still on from the second, and the flag
    // holds.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.disabledBefore << " " << row.adjust);
        box->SetPartialDraw(row.disabledBefore);
        box->SetAutoThemeAdjust(row.adjust);
        EXPECT_EQ(box->AutoAdjustTheme(), row.adjust);
        EXPECT_EQ(box->DisablePartialDraw(), row.disabledAfter);
    }
    // The order matters: setting the flag after the adjustment would leave partial drawing off.
    box->SetPartialDraw(true);
    box->SetAutoThemeAdjust(true);
    PaintRecorder recorder(host);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 12));
    deliverWithPaints();
    EXPECT_EQ(recorder.painted, QRegion(QRect(20, 24, 16, 16)));
}

}  // namespace
