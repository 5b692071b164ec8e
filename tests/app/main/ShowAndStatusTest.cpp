/*
 * Covers what the main window does when first shown, its wireless button, and the painting of
 * status panel 0. The first part puts recording doubles in place before show() and reads their
 * call lists afterwards. The panel tests open and close a link, grab the status bar as an image
 * and compare single pixels, because the colour and the text position exist only in what is
 * painted.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "app/main/StatusBarPanels.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "tests/app/FormMainUnderTest.h"
#include "tests/app/RecordingHandlers.h"
#include "tests/app/main/LiveValueWindowDouble.h"

namespace {

TEST(FormMainShow, RunsItsStepsInOrderOnceAndClearsPanelsOneAndThree) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    RecordingHandlers handlers;
    LiveValueWindowDouble live;
    // The doubles must be set before the first show(), as the steps they record run then.
    window.setPageHandlers(&handlers);
    window.setConfigurationLoader(&handlers);
    window.setLiveValueWindow(&live);
    window.StatusBarMain().SetPanelText(1, QStringLiteral("Model: x"));
    window.StatusBarMain().SetPanelText(3, QStringLiteral("COM1"));

    // The second show() must add nothing: the call list keeps three entries and the live window is
    // placed once.
    window.show();
    window.hide();
    window.show();

    EXPECT_EQ(handlers.calls, QStringList({"ApplyLanguage", "LoadConfiguration Standard.tap 1",
                                           "CheckBoxCursoriClick"}));
    EXPECT_TRUE(window.StatusBarMain().PanelText(1).isEmpty());
    EXPECT_TRUE(window.StatusBarMain().PanelText(3).isEmpty());
    ASSERT_EQ(live.placed.size(), 1u);
    // This is the double's own starting position, handed back to it as the place.
    EXPECT_EQ(live.placed[0], QPoint(11, 22));
    EXPECT_EQ(live.verticalLayouts, std::vector<bool>{false});

    // The callbacks are fired by hand to show that they are wired through to the page handlers;
    // mid(3) skips the three calls already checked.
    under.serial->StatusByteCallback(7);
    under.level->EmulatorStatusCallback(3);
    EXPECT_EQ(handlers.calls.mid(3), QStringList({"LearningStatus 7", "EmulatorStatus 3"}));
}

class WirelessTest : public ::testing::TestWithParam<bool> {};

TEST_P(WirelessTest, TheWirelessButtonFollowsTheAdapter) {
    FormMainUnderTest under;
    FormMainUnderTest::Options options;
    options.wireless = GetParam();
    app::TFormMain& window = under.create(options);
    window.show();
    EXPECT_EQ(window.ButtonImageWireless().isVisible(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Adapter, WirelessTest, ::testing::Bool());

TEST(Wireless, TheWirelessButtonRunsTheAdaptersActionAndStaysSelected) {
    FormMainUnderTest under;
    FormMainUnderTest::Options options;
    options.wireless = true;
    app::TFormMain& window = under.create(options);
    window.show();
    // Passing the button itself runs the same click handler that the bar buttons use.
    window.ButtonDrevoClick(&window.ButtonImageWireless());
    EXPECT_EQ(under.protocol->log().of(protozul::Operation::WirelessAction).size(), 1u);
    EXPECT_TRUE(window.ButtonImageWireless().Selected());
}

class StatusPanelTest : public ::testing::Test {
protected:
    // Samples a point near the right edge at mid-height, away from the text, which is drawn from
    // the left. QRect::right() is the last pixel inside, so a panel from 0 with width 100 is read
    // at x = 96. Each call grabs a new picture, so it shows the state of that moment.
    QColor panelZeroColour() {
        app::TStatusBarPanels& bar = window_.StatusBarMain();
        const QImage picture = bar.grab().toImage();
        const QRect rect = bar.PanelRect(0);
        return picture.pixelColor(rect.right() - 3, rect.center().y());
    }
    QColor buttonFace() const { return window_.palette().color(QPalette::Button); }

    FormMainUnderTest under_;
    // Created from under_, which therefore has to stay declared above it: members are initialised
    // in order of declaration.
    app::TFormMain& window_ = under_.create();
};

TEST_F(StatusPanelTest, PanelZeroIsGreenOnlyWhileTheLinkIsOpen) {
    window_.show();
    EXPECT_EQ(panelZeroColour(), buttonFace());

    // Both steps must succeed before the colour is read; identification reports success as 0.
    ASSERT_TRUE(under_.serial->ConnectAndIdentify(5, &window_));
    ASSERT_EQ(under_.serial->ReadIdentification(), 0);
    EXPECT_EQ(panelZeroColour(), QColor(0, 128, 0));

    // Busy takes the green away although the link is still open.
    window_.Busy = true;
    EXPECT_EQ(panelZeroColour(), buttonFace());
    window_.Busy = false;

    under_.serial->Disconnect(false);
    ASSERT_FALSE(under_.serial->Identity.DeviceOnline);
    EXPECT_EQ(panelZeroColour(), buttonFace());
}

// The owner-drawn panels draw their text as the status bar's own panels do not: one pixel in,
// in the status bar's font and its colour, on the green of a connection too.
TEST_F(StatusPanelTest, PanelTextStandsOnePixelInInTheStatusBarsFontAndColour) {
    app::TStatusBarPanels& bar = window_.StatusBarMain();
    // A colour unlike the green background, so an exact pixel match can only be text.
    const QColor textColour(200, 0, 200);
    QPalette palette = bar.palette();
    palette.setColor(QPalette::WindowText, textColour);
    bar.setPalette(palette);
    QFont font = bar.font();
    font.setPixelSize(14);
    bar.setFont(font);
    window_.show();
    ASSERT_TRUE(under_.serial->ConnectAndIdentify(5, &window_));
    ASSERT_EQ(under_.serial->ReadIdentification(), 0);
    // A full block has no bearing: its ink begins where the text does.
    bar.SetPanelText(0, QStringLiteral("\u2588\u2588"));

    const QImage picture = bar.grab().toImage();
    const QRect rect = bar.PanelRect(0);
    // Stays -1 if no text pixel is found, which fails the check below. Columns are scanned from
    // left to right and the first hit ends both loops, so the result is the leftmost ink.
    int leftmost = -1;
    for (int x = rect.left(); x <= rect.right() && leftmost < 0; ++x) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            if (picture.pixelColor(x, y) == textColour) {
                leftmost = x;
                break;
            }
        }
    }
    EXPECT_EQ(leftmost, rect.left() + 1);
    // Three pixels in lies within the first block, so the text is solid there; the next check
    // finds the green beyond the text.
    EXPECT_EQ(picture.pixelColor(rect.left() + 3, rect.center().y()), textColour);
    EXPECT_EQ(picture.pixelColor(rect.right() - 3, rect.center().y()), QColor(0, 128, 0));
}

}  // namespace
