#include <gtest/gtest.h>

#include "controls/entry/KeyComboBox.h"
#include "controls/entry/NumericEdit.h"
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
    TypeParam control(&host);
    control.setBounds(100, 50, 120, 24);
    control.Skin().SetSkinStyle(asShape);
    control.Skin().SetUseUnitLabel(true);
    control.Skin().SetUseUnitLabel(false);
    ASSERT_TRUE(control.Skin().BackShape());
    EXPECT_EQ(control.Skin().BackShape()->geometry(), QRect(98, 48, 124, 28));
    control.Skin().SetUseUnitLabel(true);
    control.setBounds(100, 50, 140, 24);
    const AutoSizeLabel* unit = control.Skin().UnitLabel();
    EXPECT_EQ(unit->pos(), QPoint(250, 50 + (24 - unit->height()) / 2));
    EXPECT_EQ(control.Skin().BackShape()->width(), 2 + 140 + unit->width() + 24)
        << "the unit label's room is carried as extra width";
    control.Skin().SetSkinStyle(asShapeFixedWidth);
    EXPECT_EQ(control.Skin().SkinStyle(), asShapeFixedWidth);
    EXPECT_TRUE(control.Skin().BackShape());
}

}  // namespace
