/*
 * Checks how TCheckImage draws its two pictures and the thin outline that marks hover or focus,
 * reading pixels from a grab of the host. A second, ordinary check box sits beside it: it takes
 * the focus away when the tested box should not have it, and serves as the pattern for how a box
 * without pictures must look. Hover is simulated by sending enter and leave events.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QImage>

#include "controls/painted/buttons/CheckImage.h"
#include "tests/controls/PaintingFixtures.h"

namespace {

using controls::TCheckImage;
using controls::TPicture;
using painting_fixtures::Host;
using painting_fixtures::sameColour;
using painting_fixtures::solidPicture;

const QColor kOn(250, 200, 0);
const QColor kOff(20, 160, 90);
const QColor kAccent(225, 31, 38);

class CheckImage : public testing::Test {
protected:
    CheckImage() : host(QSize(200, 100)) {
        box = new TCheckImage(&host);
        box->setGeometry(20, 20, 60, 36);
        other = new QCheckBox(&host);
        other->setGeometry(120, 20, 60, 36);
        host.show();
        QApplication::setActiveWindow(&host);
        // Gives the focus to the other box, so that the tested one starts without an outline.
        other->setFocus();
    }

    void withPictures(TPicture::Kind kind) {
        // Small pictures, so that a face that is not stretched leaves the host showing.
        box->SetPictureChecked(solidPicture(QSize(4, 4), kOn, kind));
        box->SetPictureNotChecked(solidPicture(QSize(4, 4), kOff, kind));
    }

    void hover(bool inside) {
        if (inside) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(box, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(box, &leave);
        }
    }

    QImage face() { return host.grabUnder(*box); }

    // Looks through the whole image, so it finds an outline wherever it might be drawn.
    static bool holdsAccent(const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (sameColour(image.pixel(x, y), kAccent, 20))
                    return true;
        return false;
    }

    Host host;
    TCheckImage* box = nullptr;
    QCheckBox* other = nullptr;
};

TEST_F(CheckImage, StretchesTheStatesPictureOfAnyKindOverTheWholeBox) {
    for (const auto kind : {TPicture::Kind::Bitmap, TPicture::Kind::PngImage}) {
        withPictures(kind);
        for (const auto state : {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked}) {
            box->setTristate(state == Qt::PartiallyChecked);
            box->setCheckState(state);
            // The partly checked state has no picture of its own and shows the unchecked one.
            const QColor expected = state == Qt::Checked ? kOn : kOff;
            const QImage image = face();
            // The box is 60 by 36, so (59, 35) is its last pixel; the corners would show the host
            // if the picture kept its own 4 by 4 size.
            for (const QPoint probe : {QPoint(0, 0), QPoint(59, 35), QPoint(30, 18), QPoint(59, 0)})
                EXPECT_TRUE(sameColour(image.pixel(probe), expected, 2))
                    << int(kind) << " state " << state << " at " << probe.x() << ", " << probe.y();
        }
    }
}

TEST_F(CheckImage, OutlinesItselfOnlyWhileHoveredOrFocused) {
    withPictures(TPicture::Kind::Bitmap);
    struct Case {
        bool hovered, focused, outlined;
    };
    const Case cases[] = {
        {false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hovered " << c.hovered << ", focused " << c.focused);
        // Sent for every row, so no row inherits the hover of the one before.
        hover(c.hovered);
        if (c.focused)
            box->setFocus();
        else
            other->setFocus();
        const QImage image = face();
        // The middle of each edge lies on the outline's straight part.
        for (const QPoint edge : {QPoint(30, 0), QPoint(30, 35), QPoint(0, 18), QPoint(59, 18)}) {
            const QColor expected = c.outlined ? kAccent : kOff;
            EXPECT_TRUE(sameColour(image.pixel(edge), expected, 2)) << edge.x() << ", " << edge.y();
        }
        // One row inside the top edge the unchecked picture must show again, even while the
        // outline is drawn.
        EXPECT_TRUE(sameColour(image.pixel(30, 1), kOff, 2)) << "one pixel wide";
    }
}

TEST_F(CheckImage, WithoutPicturesItIsAPlainCheckBoxWithoutOutline) {
    box->setText(QStringLiteral("Plain"));
    other->setText(QStringLiteral("Plain"));
    // Same size, text and check mark, and no focus on either box, so the two grabs can be compared
    // pixel for pixel.
    other->setGeometry(box->geometry().translated(100, 0));
    box->setChecked(true);
    other->setChecked(true);
    other->clearFocus();
    EXPECT_EQ(face(), host.grabUnder(*other));
    hover(true);
    EXPECT_FALSE(holdsAccent(face()));
    int clicks = 0;
    box->OnClick = [&] { ++clicks; };
    box->click();
    // The box was checked above, so one click unchecks it and runs the handler once.
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(clicks, 1);
}

}  // namespace
