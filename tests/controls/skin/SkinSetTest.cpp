#include <gtest/gtest.h>

#include <QApplication>

#include "controls/base/AutoSizeLabel.h"
#include "controls/skin/SkinPicture.h"
#include "controls/skin/SkinShape.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/controls/skin/SkinnedProbe.h"

namespace {

using namespace controls;
using painting_fixtures::Host;
using skin_probes::SkinnedEdit;

class SkinSetTest : public testing::Test {
protected:
    SkinSetTest() : host(QSize(600, 400)) {
        host.show();
        edit = new SkinnedEdit(&host);
        edit->setBounds(100, 50, 120, 24);
    }

    Host host;
    SkinnedEdit* edit = nullptr;
};

TEST_F(SkinSetTest, LaysTheShapeAndThePictureOutAroundTheControl) {
    struct Case {
        const char* name;
        int spacing;
        int pen;
        QRect shape;
    };
    const Case cases[] = {{"pen 2", 0, 2, QRect(98, 48, 124, 28)},
                          {"pen 3", 0, 3, QRect(97, 47, 126, 30)},
                          {"spacing 6", 6, 2, QRect(94, 48, 128, 28)}};
    for (const Case& c : cases) {
        SkinnedEdit control(&host);
        control.setBounds(100, 50, 120, 24);
        control.skin.SetShapeLeftSpacing(c.spacing);
        control.skin.SetShapePenWidth(c.pen);
        control.skin.SetSkinStyle(asShape);
        ASSERT_TRUE(control.skin.BackShape()) << c.name;
        EXPECT_EQ(control.skin.BackShape()->geometry(), c.shape) << c.name;
        EXPECT_EQ(control.skin.BackShape()->PenWidth(), c.pen) << c.name;
        EXPECT_EQ(control.skin.BackShape()->objectName(), u"BackShape");
        EXPECT_EQ(control.skin.BackShape()->parentWidget(), &host);
    }
    edit->skin.SetSkinStyle(asImage);
    EXPECT_FALSE(edit->skin.BackShape());
    ASSERT_TRUE(edit->skin.BackImage());
    EXPECT_EQ(edit->skin.BackImage()->geometry(), QRect(98, 48, 124, 28));
    EXPECT_EQ(edit->skin.BackImage()->objectName(), u"BackImage");
    edit->skin.SetSkinStyle(asNone);
    EXPECT_FALSE(edit->skin.BackImage());
}

TEST_F(SkinSetTest, WideningCarriesTheExtraWidthUnlessTheShapeIsFixed) {
    for (const bool fixed : {false, true}) {
        for (const TSkinStyle style : {asShape, asImage}) {
            SkinnedEdit control(&host);
            control.setBounds(100, 50, 120, 24);
            control.skin.SetSkinStyle(style);
            QWidget* skin = style == asShape ? static_cast<QWidget*>(control.skin.BackShape())
                                             : control.skin.BackImage();
            // Extra width given by hand stays extra width.
            skin->resize(skin->width() + 7, skin->height());
            const QRect before = skin->geometry();
            control.skin.SetFixedShape(fixed);
            control.setBounds(110, 60, 140, 30);
            const bool frozen = fixed && style == asShape;
            const QRect expected = frozen ? before : QRect(108, 58, 131 + 20, 34);
            EXPECT_EQ(skin->geometry(), expected) << "fixed " << fixed << " style " << style;
        }
    }
}

// A control placed on a page not yet shown hears of its new bounds only when the page shows;
// a skin laid out in between already fits them.
TEST_F(SkinSetTest, ASkinLaidOutWhileHiddenKeepsItsWidthWhenShown) {
    QWidget page(&host);
    auto* control = new SkinnedEdit(&page);
    control->setGeometry(440, 446, 80, 26);
    control->skin.SetSkinStyle(asShape);
    const QRect laidOut = control->skin.BackShape()->geometry();
    EXPECT_EQ(laidOut, QRect(438, 444, 84, 30));
    page.show();
    EXPECT_EQ(control->skin.BackShape()->geometry(), laidOut);
    control->setBounds(440, 446, 100, 26);
    EXPECT_EQ(control->skin.BackShape()->width(), 104);
}

TEST_F(SkinSetTest, FixedShapeFreezesSpacingAndPenButNotTheStyle) {
    edit->skin.SetSkinStyle(asShape);
    edit->skin.SetFixedShape(true);
    const QRect laidOut = edit->skin.BackShape()->geometry();
    edit->skin.SetShapeLeftSpacing(10);
    edit->skin.SetShapePenWidth(4);
    EXPECT_EQ(edit->skin.BackShape()->geometry(), laidOut);
    EXPECT_EQ(edit->skin.BackShape()->PenWidth(), 2);
    EXPECT_EQ(edit->skin.ShapePenWidth(), 4);
    edit->skin.SetSkinStyle(asShape);
    EXPECT_EQ(edit->skin.BackShape()->geometry(), QRect(90, 46, 10 + 120 + 4, 32));
    EXPECT_EQ(edit->skin.BackShape()->PenWidth(), 4);
}

TEST_F(SkinSetTest, FixedStylesStoreOnlyAndRefusedStylesChangeNothing) {
    for (const TSkinStyle style : {asShapeFixed, asShapeFixedWidth}) {
        SkinnedEdit bare(&host);
        const auto children = host.children().size();
        bare.skin.SetSkinStyle(style);
        EXPECT_EQ(bare.skin.SkinStyle(), style);
        EXPECT_FALSE(bare.skin.BackShape());
        EXPECT_FALSE(bare.skin.BackImage());
        EXPECT_EQ(host.children().size(), children);
        SkinnedEdit shaped(&host);
        shaped.skin.SetSkinStyle(asShape);
        shaped.skin.SetSkinStyle(style);
        EXPECT_TRUE(shaped.skin.BackShape()) << "a fixed style frees nothing";
    }
    SkinnedEdit limited(&host, asImage);
    limited.skin.SetSkinStyle(asShapeFixed);
    EXPECT_EQ(limited.skin.SkinStyle(), asNone);
}

// The label keeps the size the test gives it, so that the layouts' examples hold in any font.
AutoSizeLabel& fixedSizeUnitLabel(SkinnedEdit& control, QSize size) {
    control.skin.SetUseUnitLabel(true);
    AutoSizeLabel& label = *control.skin.UnitLabel();
    label.SetAutoSize(false);
    label.resize(size);
    return label;
}

TEST_F(SkinSetTest, TheUnitLabelStandsRightOfTheControlCentredOnIt) {
    AutoSizeLabel& label = fixedSizeUnitLabel(*edit, QSize(40, 16));
    edit->setBounds(28, 65, 100, 24);
    EXPECT_EQ(label.pos(), QPoint(138, 69));
    edit->setBounds(28, 65, 100, 25);
    EXPECT_EQ(label.pos(), QPoint(138, 69)) << "half the difference, truncated";
    EXPECT_EQ(label.objectName(), u"UnitLabel");
    EXPECT_EQ(label.Caption(), u"UnitLabel");
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_TRUE(label.Transparent());
    EXPECT_EQ(label.parentWidget(), &host);
}

TEST_F(SkinSetTest, TheUnitLabelWidensTheShapeButNotThePicture) {
    edit->skin.SetSkinStyle(asShape);
    fixedSizeUnitLabel(*edit, QSize(8, 16));
    edit->skin.SetSkinStyle(asShape);
    EXPECT_EQ(edit->skin.BackShape()->geometry(), QRect(98, 48, 154, 28));
    edit->skin.SetUseUnitLabel(false);
    EXPECT_FALSE(edit->skin.UnitLabel());
    EXPECT_EQ(edit->skin.BackShape()->geometry(), QRect(98, 48, 124, 28));

    edit->skin.SetSkinStyle(asImage);
    edit->skin.SetUseUnitLabel(true);
    EXPECT_EQ(edit->skin.BackImage()->geometry(), QRect(98, 48, 124, 28));
    edit->skin.UnitLabel()->SetAutoSize(false);
    edit->skin.UnitLabel()->resize(8, 16);
    edit->skin.SetSkinStyle(asImage);
    EXPECT_EQ(edit->skin.BackImage()->geometry(), QRect(98, 48, 152, 28));
}

TEST_F(SkinSetTest, AFixedShapeStaysWhenTheUnitLabelComesButNotWhenItGoes) {
    edit->skin.SetSkinStyle(asShape);
    edit->skin.SetFixedShape(true);
    edit->skin.SetUseUnitLabel(true);
    EXPECT_EQ(edit->skin.BackShape()->geometry(), QRect(98, 48, 124, 28));
    edit->skin.SetUseUnitLabel(false);
    edit->skin.BackShape()->resize(300, 28);
    edit->skin.SetUseUnitLabel(false);
    EXPECT_EQ(edit->skin.BackShape()->geometry(), QRect(98, 48, 124, 28));
}

TEST_F(SkinSetTest, TheWhiteUnitTextStandsOnTheShape) {
    edit->skin.SetUseUnitLabel(true);
    edit->skin.UnitLabel()->SetCaption(QStringLiteral("msec"));
    edit->skin.SetSkinStyle(asShape);
    AutoSizeLabel* label = edit->skin.UnitLabel();
    const QRect shape = edit->skin.BackShape()->geometry();
    ASSERT_TRUE(shape.contains(label->geometry())) << "the shape reaches past the label";
    const QImage image = host.grab(label->geometry()).toImage();
    int white = 0;
    int accent = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            white += c.red() > 200 && c.green() > 200 && c.blue() > 200;
            accent += painting_fixtures::sameColour(c.rgb(), QColor(225, 31, 38)) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 5);
    EXPECT_GT(accent, 5) << "no background of its own";
}

TEST_F(SkinSetTest, TheSkinFollowsVisibilityAndParentWithoutNewWindows) {
    const auto topLevels = [] { return QApplication::topLevelWidgets().size(); };
    const auto before = topLevels();
    QWidget other(&host);
    other.show();
    edit->skin.SetSkinStyle(asShape);
    edit->skin.SetUseUnitLabel(true);
    for (QWidget* carried : {static_cast<QWidget*>(edit->skin.BackShape()),
                             static_cast<QWidget*>(edit->skin.UnitLabel())}) {
        EXPECT_TRUE(carried->isVisible());
        edit->hide();
        EXPECT_FALSE(carried->isVisible());
        edit->show();
        EXPECT_TRUE(carried->isVisible());
    }
    edit->setParent(&other);
    for (QWidget* carried : {static_cast<QWidget*>(edit->skin.BackShape()),
                             static_cast<QWidget*>(edit->skin.UnitLabel())}) {
        EXPECT_EQ(carried->parentWidget(), &other);
        EXPECT_TRUE(carried->isVisible());
    }
    edit->skin.SetSkinStyle(asImage);
    EXPECT_EQ(edit->skin.BackImage()->parentWidget(), &other);
    EXPECT_EQ(topLevels(), before);
}

TEST_F(SkinSetTest, TheShapeLiesBehindTheFieldAndLeavesItUncovered) {
    edit->skin.SetSkinStyle(asShape);
    const QImage image = host.grab().toImage();
    // The margin above the field is the shape's; the field's own base colour is untouched.
    EXPECT_TRUE(painting_fixtures::sameColour(image.pixel(160, 49), QColor(225, 31, 38)));
    EXPECT_TRUE(painting_fixtures::sameColour(image.pixel(99, 60), QColor(225, 31, 38)));
    EXPECT_TRUE(
        painting_fixtures::sameColour(image.pixel(160, 62), edit->palette().color(QPalette::Base)));
}

}  // namespace
