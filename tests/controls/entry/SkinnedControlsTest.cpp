/*
 * Runs one test body for two control classes and checks where the skin's shape and the unit label
 * lie around the control. The calls build on each other: switching the label, moving the control
 * and changing the style must each leave the geometry in step.
 */
#include <gtest/gtest.h>

#include "controls/entry/combo/KeyComboBox.h"
#include "controls/entry/numeric/NumericEdit.h"
#include "tests/controls/PaintingFixtures.h"

namespace {

using namespace controls;

// Both controls store every style and carry their skin along when they move.
template <class Control>
class SkinnedControls : public testing::Test {};

using Controls = testing::Types<TKeyComboBox, TNumericEdit>;
TYPED_TEST_SUITE(SkinnedControls, Controls);

TYPED_TEST(SkinnedControls, CarryTheirSkinAndUnitLabel) {
    painting_fixtures::Host host(QSize(600, 400));
    host.show();
    // Declared after the host, so it is destroyed first and the host never tries to delete this
    // stack object.
    TypeParam control(&host);
    control.setBounds(100, 50, 120, 24);
    control.SetSkinStyle(asShape);
    control.SetUseUnitLabel(true);
    // Switched on and off again to show that the label's room is given back: the shape is the
    // bounds plus 2 on each side, so 120 becomes 124 and 24 becomes 28.
    control.SetUseUnitLabel(false);
    ASSERT_TRUE(control.BackShape());
    EXPECT_EQ(control.BackShape()->geometry(), QRect(98, 48, 124, 28));
    control.SetUseUnitLabel(true);
    control.setBounds(100, 50, 140, 24);
    const AutoSizeLabel* unit = control.UnitLabel();
    // x is the control's right edge, 100 + 140, plus a gap of 10; y centres the label on the
    // height of 24.
    EXPECT_EQ(unit->pos(), QPoint(250, 50 + (24 - unit->height()) / 2));
    EXPECT_EQ(control.BackShape()->width(), 2 + 140 + unit->width() + 24)
        << "the unit label's room is carried as extra width";
    control.SetSkinStyle(asShapeFixedWidth);
    EXPECT_EQ(control.SkinStyle(), asShapeFixedWidth);
    EXPECT_TRUE(control.BackShape());
}

}  // namespace
