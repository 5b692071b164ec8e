/*
 * Exercises TZulRadioButton with three siblings on one panel: how clicks, double-clicks, Space and
 * mnemonics change the check marks, how the picture and caption look when disabled, and how much
 * is repainted after a click. A mouse press toggles a button, even off again, while the keyboard
 * can only check it. Grabs of the host give the pixels, and a PaintRecorder gives the region
 * painted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <array>
#include <cstdlib>

#include "controls/painted/buttons/ZulRadioButton.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/support/PaintRecorder.h"

namespace {

using controls::TPicture;
using controls::TZulRadioButton;
using painting_fixtures::blended;
using painting_fixtures::Host;
using painting_fixtures::sameColour;
using painting_fixtures::solidPicture;

const QColor kOn(220, 30, 30);
const QColor kOff(30, 200, 30);

// Three buttons on one panel of the host; the first has picture faces.
class RadioButton : public testing::Test {
protected:
    RadioButton() : host(QSize(300, 140)) {
        panel = new QWidget(&host);
        panel->setGeometry(0, 0, 300, 140);
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new TZulRadioButton(panel);
            buttons[i]->setText(QStringLiteral("Item %1").arg(i));
            // The buttons stand at heights 20, 60 and 100, so they never overlap and a click
            // reaches one of them only.
            buttons[i]->setGeometry(20, 20 + 40 * i, 120, 24);
        }
        buttons[0]->SetPictureChecked(solidPicture(QSize(16, 16), kOn, TPicture::Kind::Bitmap));
        buttons[0]->SetPictureNotChecked(solidPicture(QSize(16, 16), kOff, TPicture::Kind::Bitmap));
        buttons[0]->SetTransparent(true);
        host.show();
        QApplication::setActiveWindow(&host);
        deliverWithPaints();
    }

    QImage face() { return host.grabUnder(*buttons[0]); }

    // The caption's ink, right of the picture.
    static QColor captionInk(const QImage& image) {
        return painting_fixtures::captionInk(image, 21);
    }

    Host host;
    QWidget* panel = nullptr;
    std::array<TZulRadioButton*, 3> buttons{};
};

TEST_F(RadioButton, AClickTogglesItAndCheckingUnchecksTheSiblings) {
    struct Case {
        const char* name;
        std::array<bool, 3> before;
        std::array<bool, 3> after;
        int clicks;
    };
    // The last row is the unusual one: clicking a checked button leaves all three unchecked, and
    // OnClick does not run.
    const Case cases[] = {
        {"all unchecked", {false, false, false}, {true, false, false}, 1},
        {"a sibling checked", {false, true, false}, {true, false, false}, 1},
        {"itself checked", {true, false, false}, {false, false, false}, 0},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i)
            buttons[i]->setChecked(c.before[i]);
        int clicks = 0;
        // Set after the check marks are prepared, so that only the click itself can be counted.
        buttons[0]->OnClick = [&] { ++clicks; };
        QTest::mouseClick(buttons[0], Qt::LeftButton, {}, QPoint(8, 12));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buttons[i]->isChecked(), c.after[i]) << c.name << ", button " << i;
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // The handler refers to this pass's `clicks`, so it has to go before the next row changes
        // the check marks.
        buttons[0]->OnClick = nullptr;
    }
}

TEST_F(RadioButton, ADoubleClickIsASecondPressWhileSpaceAndTheMnemonicOnlyCheck) {
    // The system's sequence: the second press arrives as the double-click itself.
    const QPoint inside(8, 12);
    QTest::mousePress(buttons[1], Qt::LeftButton, {}, inside);
    QTest::mouseRelease(buttons[1], Qt::LeftButton, {}, inside);
    // The first press checked the button and this one unchecks it. If the double-click were
    // ignored, the button would stay checked.
    QTest::mouseDClick(buttons[1], Qt::LeftButton, {}, inside);
    QTest::mouseRelease(buttons[1], Qt::LeftButton, {}, inside);
    EXPECT_FALSE(buttons[1]->isChecked());
    buttons[1]->setFocus();
    QTest::keyClick(buttons[1], Qt::Key_Space);
    EXPECT_TRUE(buttons[1]->isChecked());
    QTest::keyClick(buttons[1], Qt::Key_Space);
    EXPECT_TRUE(buttons[1]->isChecked());
    // The ampersand makes Alt+G the mnemonic. The key goes to the host, not to the button, as it
    // would with the focus elsewhere.
    buttons[2]->setText(QStringLiteral("&Gas"));
    QTest::keyClick(&host, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(buttons[2]->isChecked());
    EXPECT_FALSE(buttons[1]->isChecked());
    QTest::keyClick(&host, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(buttons[2]->isChecked()) << "a mnemonic only checks";
}

TEST_F(RadioButton, DrawsThePictureAtFullOpacityOnlyWhileItAndItsParentAreEnabled) {
    struct Case {
        bool self, parent;
        int opacity;
    };
    // Disabling the parent must dim the picture exactly as disabling the button does: both give an
    // opacity of 150 out of 255 over the host's colour.
    const Case cases[] = {{true, true, 255}, {false, true, 150}, {true, false, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "self " << c.self << ", parent " << c.parent);
        buttons[0]->setEnabled(c.self);
        panel->setEnabled(c.parent);
        const QImage image = face();
        // Centred vertically: rows 4 to 19 of 24.
        EXPECT_TRUE(sameColour(image.pixel(8, 4), blended(kOff, Host::kColour, c.opacity), 2));
        EXPECT_TRUE(sameColour(image.pixel(8, 3), Host::kColour));
        // The caption is judged separately from the picture: near black when enabled, middle grey
        // when disabled.
        const QColor ink = captionInk(image);
        if (c.opacity == 255)
            EXPECT_TRUE(sameColour(ink.rgb(), Qt::black, 40));
        else
            EXPECT_TRUE(sameColour(ink.rgb(), QColor(128, 128, 128), 12));
    }
}

TEST_F(RadioButton, AClickRepaintsThePictureAloneUnlessPartialDrawIsOff) {
    {
        PaintRecorder recorder(host);
        QTest::mouseClick(buttons[0], Qt::LeftButton, {}, QPoint(8, 12));
        deliverWithPaints();
        // The 16 by 16 picture is centred in a height of 24, so it starts 4 rows down, at (20, 24)
        // in the host. The recorder's block ends here, before the grabs below cause paints of
        // their own.
        EXPECT_EQ(recorder.painted, QRegion(QRect(20, 24, 16, 16)));
    }
    EXPECT_TRUE(sameColour(face().pixel(8, 12), kOn, 2));
    EXPECT_TRUE(sameColour(captionInk(face()).rgb(), Qt::black, 40)) << "the caption stays";
    // Passing true makes the next click repaint the whole button instead of the picture alone.
    buttons[0]->SetPartialDraw(true);
    PaintRecorder recorder(host);
    QTest::mouseClick(buttons[0], Qt::LeftButton, {}, QPoint(8, 12));
    deliverWithPaints();
    EXPECT_EQ(recorder.painted, QRegion(buttons[0]->geometry()));
    // Turning this on leaves DisablePartialDraw false despite the SetPartialDraw(true) above, so
    // it has to come after the full repaint was recorded.
    buttons[0]->SetAutoThemeAdjust(true);
    EXPECT_FALSE(buttons[0]->DisablePartialDraw());
}

}  // namespace
