/*
 * Paints a TButtonImage on a coloured host and judges it by the pixels that come out: the face for
 * each state, the caption, the frame drawn without pictures, and alpha blending. The fixture sends
 * mouse and key events straight to the widgets, so no real pointer is involved. Tests that only
 * look at pixels grab the host directly, whereas those about keyboard focus or repaint counts must
 * first show it and let the event queue run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>

#include "controls/painted/buttons/ButtonImage.h"
#include "tests/controls/PaintingFixtures.h"

namespace {

using controls::TButtonImage;
using controls::TPicture;
using Kind = TPicture::Kind;
using namespace painting_fixtures;

// Each face has one plain colour of its own, so a single pixel tells which face was drawn.
const QColor kNormal(0, 160, 0);
const QColor kFocused(0, 0, 230);
const QColor kSelected(230, 0, 0);
const QSize kFace(83, 64);

// Counts paint events before passing them on, so the button still draws itself as usual.
class CountingButton : public TButtonImage {
public:
    using TButtonImage::TButtonImage;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        TButtonImage::paintEvent(event);
    }
};

class ButtonImageTest : public testing::Test {
protected:
    ButtonImageTest() {
        // The host is the parent and deletes the button, so the fixture must not.
        button = new CountingButton(&host);
        button->setGeometry(QRect(QPoint(20, 20), kFace));
    }

    void giveFaces() {
        button->SetPictureNotSelected(solidPicture(kFace, kNormal, Kind::PngImage));
        button->SetPictureFocused(solidPicture(kFace, kFocused, Kind::PngImage));
        button->SetPictureSelected(solidPicture(kFace, kSelected, Kind::PngImage));
    }

    // Keyboard focus needs a shown, active window. The assertion leaves only this helper when it
    // fails, and the calling test goes on.
    void showAndFocus() {
        host.show();
        QApplication::setActiveWindow(&host);
        button->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(button->hasFocus());
    }

    void enter() {
        // The local point (5, 5) is (25, 25) in the host, because the button stands at (20, 20).
        QEnterEvent event(QPointF(5, 5), QPointF(25, 25), QPointF(25, 25));
        QApplication::sendEvent(button, &event);
    }

    void leave() {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(button, &event);
    }

    // Goes to whichever widget has the focus, so showAndFocus must have run first; without a
    // focused widget there is no receiver.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(QApplication::focusWidget(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(QApplication::focusWidget(), &up);
    }

    QImage shown() { return host.grabUnder(*button); }
    QRgb middle() { return shown().pixel(kFace.width() / 2, kFace.height() / 2); }

    // Pixels of `image` inside `area` whose colour is within `tolerance` of `colour`.
    static int countNear(const QImage& image, const QRect& area, const QColor& colour,
                         int tolerance) {
        int count = 0;
        // QRect's bottom() and right() are the last row and column inside it, hence the <=. The
        // area must lie within the image.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                count += sameColour(image.pixel(x, y), colour, tolerance) ? 1 : 0;
        }
        return count;
    }

    Host host;
    CountingButton* button;
};

TEST_F(ButtonImageTest, ShowsTheFaceOfItsState) {
    giveFaces();
    EXPECT_TRUE(sameColour(middle(), kNormal));

    enter();
    EXPECT_TRUE(sameColour(middle(), kFocused)) << "hovered";
    leave();
    EXPECT_TRUE(sameColour(middle(), kNormal)) << "left";

    button->SetSelected(true);
    EXPECT_TRUE(sameColour(middle(), kSelected)) << "selected";
    // The button stays selected here, so the normal face shows that being disabled overrules the
    // selection instead of clearing it.
    button->setEnabled(false);
    EXPECT_TRUE(sameColour(middle(), kNormal)) << "disabled while selected";
    enter();
    EXPECT_TRUE(sameColour(middle(), kNormal)) << "disabled and hovered";
}

TEST_F(ButtonImageTest, KeyboardFocusShowsTheFocusedFaceOnlyWithFocusWithKey) {
    giveFaces();
    showAndFocus();
    EXPECT_TRUE(sameColour(middle(), kFocused));
    // The button keeps the focus; only its effect on the face is switched off.
    button->SetFocusWithKey(false);
    EXPECT_TRUE(sameColour(middle(), kNormal));
}

TEST_F(ButtonImageTest, ADisabledCaptionIsDrawnInTheButtonShadowColour) {
    giveFaces();
    button->SetCaption(QStringLiteral("MMMM"));
    button->SetCaptionLeft(8);
    button->SetCaptionTop(20);
    // Reaches from the caption's left and top to the far edges of the button: 75 by 44 pixels.
    const QRect box(8, 20, kFace.width() - 8, kFace.height() - 20);

    EXPECT_GT(countNear(shown(), box, Host::kButtonText, 30), 0);
    EXPECT_EQ(countNear(shown(), box, Host::kShadow, 30), 0);
    button->setEnabled(false);
    EXPECT_GT(countNear(shown(), box, Host::kShadow, 30), 0);
    EXPECT_EQ(countNear(shown(), box, Host::kButtonText, 30), 0);
    EXPECT_EQ(countNear(shown(), QRect(0, 0, kFace.width(), 20), Host::kShadow, 30), 0)
        << "the caption starts at CaptionTop";
}

TEST_F(ButtonImageTest, WithoutPicturesDrawsAFlatFrameOverItsBackColour) {
    button->SetBackColor(controls::clYellow);
    QImage image = shown();
    EXPECT_TRUE(sameColour(image.pixel(0, 0), Host::kShadow));
    // Checking the opposite corner as well shows that the frame surrounds the whole button.
    EXPECT_TRUE(sameColour(image.pixel(kFace.width() - 1, kFace.height() - 1), Host::kShadow));
    EXPECT_TRUE(sameColour(image.pixel(40, 30), QColor(255, 255, 0)));

    // Transparency gives up the back colour, so the host shows in the middle, but the frame must
    // stay.
    button->SetTransparent(true);
    image = shown();
    EXPECT_TRUE(sameColour(image.pixel(0, 0), Host::kShadow));
    EXPECT_TRUE(sameColour(image.pixel(40, 30), Host::kColour));
}

TEST_F(ButtonImageTest, OnlyABitmapFaceIsBlendedAndOnlyTheLowByteCounts) {
    // Left half opaque red, right half fully transparent.
    QImage halves = solidImage(kFace, Qt::red);
    for (int y = 0; y < kFace.height(); ++y) {
        for (int x = kFace.width() / 2; x < kFace.width(); ++x)
            halves.setPixelColor(x, y, QColor(255, 0, 0, 0));
    }
    const QColor red(Qt::red);
    struct Case {
        const char* what;
        Kind kind;
        int value;
        QColor left;
    };
    // Only the low byte of the value counts: 256 is 0x100, whose low byte 0 makes the bitmap
    // vanish, and 511 is 0x1FF, whose low byte 255 leaves it opaque. A PNG image ignores the
    // value.
    const Case cases[] = {
        {"32-bit bitmap at 128", Kind::Bitmap, 128, blended(red, Host::kColour, 128)},
        {"PNG image at 128", Kind::PngImage, 128, red},
        {"32-bit bitmap at 256", Kind::Bitmap, 256, Host::kColour},
        {"32-bit bitmap at 511", Kind::Bitmap, 511, red},
    };
    // Without this the back colour, not the host's, would lie behind the transparent half and in
    // the blend.
    button->SetTransparent(true);
    button->SetAlphaBlend(true);
    for (const Case& c : cases) {
        button->SetPictureNotSelected(TPicture(halves, c.kind));
        button->SetAlphaBlendValue(c.value);
        const QImage image = shown();
        // Column 10 lies in the red half and column 70 in the transparent one, which starts at 41.
        // The tolerance of 2 absorbs rounding in the blend.
        EXPECT_TRUE(sameColour(image.pixel(10, 30), c.left, 2)) << c.what;
        EXPECT_TRUE(sameColour(image.pixel(70, 30), Host::kColour)) << c.what;
    }
}

TEST_F(ButtonImageTest, WordWrapBreaksTheCaptionIntoLinesThatAreNotCut) {
    giveFaces();
    button->SetCaption(QStringLiteral("Save the configuration"));
    button->SetCaptionTop(4);
    const int line = QFontMetrics(testFont()).lineSpacing();
    // The strip one line height below the caption's top stays empty while the text is on one line,
    // so button-coloured text in it proves a break.
    const QRect secondLine(0, 4 + line, kFace.width(), line);

    EXPECT_EQ(countNear(shown(), secondLine, Host::kButtonText, 60), 0);
    button->SetWordWrap(true);
    EXPECT_GT(countNear(shown(), secondLine, Host::kButtonText, 60), 0);

    // Centred in a box narrower than the text, the caption spills left of its box.
    button->SetWordWrap(false);
    button->SetCaption(QStringLiteral("WWWWWWWWWW"));
    button->SetCaptionLeft(40);
    button->SetCaptionCenter(true);
    EXPECT_GT(countNear(shown(), QRect(0, 4, 40, line), Host::kButtonText, 60), 0);
}

TEST_F(ButtonImageTest, SettersRepaintEvenWithAnUnchangedValueButFocusWithKeyDoesNot) {
    giveFaces();
    host.show();
    // Lets the first paints happen before the counter is reset, so that they are not credited to a
    // setter.
    QApplication::processEvents();
    ASSERT_GT(button->paints, 0);

    button->paints = 0;
    button->SetSelected(false);
    QApplication::processEvents();
    EXPECT_GE(button->paints, 1) << "SetSelected";

    button->paints = 0;
    button->SetCaption(button->Caption());
    QApplication::processEvents();
    EXPECT_GE(button->paints, 1) << "SetCaption";

    button->paints = 0;
    // This is a real change, since the keyboard focus test shows that FocusWithKey starts out
    // true, and still no repaint may follow. The new value shows at the next paint.
    button->SetFocusWithKey(false);
    QApplication::processEvents();
    EXPECT_EQ(button->paints, 0) << "SetFocusWithKey";
}

TEST_F(ButtonImageTest, ReturnEnterAndSpaceClickTheFocusedButton) {
    int clicks = 0;
    button->OnClick = [&clicks] { ++clicks; };
    showAndFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    press(Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    // The keypad's Enter arrives with KeypadModifier set, so a button that accepted only keys
    // without modifiers would miss it.
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 3);
    press(Qt::Key_A);
    EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonImageTest, HoverHandlersRunAfterTheButtonHasTakenTheNewState) {
    giveFaces();
    std::vector<controls::ButtonFace> seen;
    // Recording the face inside the handler exposes the order: if the handler ran before the state
    // changed, the list would read NotSelected, Focused instead.
    button->OnMouseEnter = [&] { seen.push_back(button->CurrentFace()); };
    button->OnMouseLeave = [&] { seen.push_back(button->CurrentFace()); };
    enter();
    leave();
    EXPECT_EQ(seen,
              (std::vector{controls::ButtonFace::Focused, controls::ButtonFace::NotSelected}));
}

}  // namespace
