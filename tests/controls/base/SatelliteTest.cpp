/*
 * Checks the companion widget that a control carries beside it: its parent, stacking, visibility,
 * position, enabled state and end of life. The tests build probe controls on a shown host and
 * compare the satellite with its owner after each change. The probe keeps its satellite 20 pixels
 * to its left from the bounds hook, so the satellite's position shows whether that hook ran, and
 * the recorded hooks show how often.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/pages/PageWidgets.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/controls/base/ProbeControl.h"

namespace {

using base_probes::ProbeEdit;
using base_probes::ProbeWithSatellite;
using controls::SatelliteStacking;
using painting_fixtures::Host;

class Satellites : public testing::Test {
protected:
    void SetUp() override {
        host.show();
        QApplication::setActiveWindow(&host);
    }

    int topLevels() const { return int(QApplication::topLevelWidgets().size()); }

    Host host;
};

// Compares counts with the one taken at the start, since the host is a top-level widget itself. A
// control without a parent may add one; a satellite that became a window would make it two.
TEST_F(Satellites, NeverMakeATopLevelWidget) {
    const int before = topLevels();
    {
        auto* placed = new ProbeWithSatellite(&host);
        EXPECT_EQ(topLevels(), before);
        // A control without a parent is a window of Qt's until it gets one; its satellite is not.
        auto loose = std::make_unique<ProbeWithSatellite>();
        EXPECT_EQ(topLevels(), before + 1);
        loose->setParent(&host);
        EXPECT_EQ(topLevels(), before);
        loose->hide();
        loose->show();
        placed->setParent(nullptr);
        EXPECT_EQ(topLevels(), before + 1);
        EXPECT_FALSE(placed->isVisible());
        // Taking the parent away also took the host's ownership, so the control has to be deleted
        // by hand.
        delete placed;
    }
    EXPECT_EQ(topLevels(), before);
}

TEST_F(Satellites, AControlWithoutAParentIsNeverShownButKeepsItsFlag) {
    ProbeWithSatellite loose;
    loose.show();
    EXPECT_FALSE(loose.isVisible());
    // Visible() holds what was asked for, isVisible() what Qt shows; the request is kept and takes
    // effect when a parent arrives.
    EXPECT_TRUE(loose.Visible());

    loose.setParent(&host);

    EXPECT_TRUE(loose.isVisible());
    EXPECT_TRUE(loose.widget->isVisible());
}

// Qt hides a widget when its parent changes, so the shown pair has to be shown again while the
// hidden pair stays hidden.
TEST_F(Satellites, FollowAReparentKeepingTheirOwnVisibility) {
    QWidget first(&host);
    QWidget second(&host);
    first.show();
    second.show();
    ProbeWithSatellite shown(&first);
    ProbeWithSatellite hidden(&first);
    hidden.hide();
    ASSERT_TRUE(shown.isVisible());
    ASSERT_TRUE(shown.widget->isVisible());

    shown.setParent(&second);
    hidden.setParent(&second);

    EXPECT_EQ(shown.widget->parentWidget(), &second);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(shown.Visible());
    EXPECT_TRUE(shown.widget->isVisible());
    EXPECT_EQ(hidden.widget->parentWidget(), &second);
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_FALSE(hidden.widget->isVisible());
    EXPECT_EQ(shown.hooks.count(QStringLiteral("parent")), 1);
}

TEST_F(Satellites, LieDirectlyBeneathTheirOwnerOrAtTheBottom) {
    QWidget earlier(&host);
    ProbeWithSatellite label(&host);
    ProbeWithSatellite shape(&host, SatelliteStacking::Bottom);
    const QObjectList& order = host.children();
    // Qt keeps child widgets in stacking order, the last on top, so the place just before the
    // owner is directly beneath it.
    EXPECT_EQ(order.indexOf(label.widget) + 1, order.indexOf(&label));
    EXPECT_LT(order.indexOf(shape.widget), order.indexOf(&earlier));
}

// Which of the parent's children goes first when the parent is deleted.
enum class Deletion { OwnerFirst, SatelliteFirst, OwnerAlone };

class SatelliteDeletion : public testing::TestWithParam<Deletion> {};

// A QPointer turns null when its widget is destroyed, so the last check finds a satellite left
// behind, and a second deletion would break the run.
TEST_P(SatelliteDeletion, IsCleanInEveryOrder) {
    auto parent = std::make_unique<QWidget>();
    QPointer<QWidget> satellite;
    switch (GetParam()) {
        case Deletion::OwnerFirst:
            satellite = (new ProbeWithSatellite(parent.get()))->widget;
            break;
        case Deletion::SatelliteFirst: {
            // Re-parenting puts the owner after its satellite among the parent's children.
            auto* owner = new ProbeWithSatellite(parent.get());
            satellite = owner->widget;
            owner->setParent(nullptr);
            owner->setParent(parent.get());
            ASSERT_LT(parent->children().indexOf(satellite), parent->children().indexOf(owner));
            break;
        }
        case Deletion::OwnerAlone:
            // The temporary owner is destroyed at the end of this statement, while the parent
            // still lives.
            satellite = ProbeWithSatellite(parent.get()).widget;
            break;
    }
    parent.reset();
    EXPECT_TRUE(satellite.isNull());
}

INSTANTIATE_TEST_SUITE_P(Orders, SatelliteDeletion,
                         testing::Values(Deletion::OwnerFirst, Deletion::SatelliteFirst,
                                         Deletion::OwnerAlone));

TEST_F(Satellites, SetBoundsOnAHiddenOwnerMovesTheSatelliteOnceAtOnce) {
    ProbeWithSatellite owner(&host);
    owner.hide();
    owner.hooks.clear();

    owner.setBounds(100, 50, 121, 24);
    EXPECT_EQ(owner.widget->pos(), QPoint(80, 50));
    owner.show();

    // Qt holds back move and resize events for a hidden widget until it is shown; they must not
    // run the hook a second time.
    EXPECT_EQ(owner.hooks.count(QStringLiteral("bounds")), 1);
    EXPECT_EQ(owner.widget->pos(), QPoint(80, 50));
}

TEST_F(Satellites, PlacedOnAHiddenPageFollowOnceWhenThePageIsShown) {
    QWidget page(&host);
    page.hide();
    auto& owner = app::pages::place<ProbeWithSatellite>(page, QStringLiteral("Probe"),
                                                        QRect(100, 50, 121, 24));
    owner.hooks.clear();

    page.show();

    EXPECT_EQ(owner.hooks.count(QStringLiteral("bounds")), 1);
    EXPECT_EQ(owner.widget->pos(), QPoint(80, 50));
    EXPECT_TRUE(owner.widget->isVisible());
}

TEST_F(Satellites, HideThenMoveAwayCarriesTheSatellite) {
    ProbeWithSatellite owner(&host);
    owner.setBounds(100, 50, 121, 24);
    owner.hide();
    EXPECT_FALSE(owner.widget->isVisible());

    owner.move(-20000, owner.y());
    owner.show();

    EXPECT_EQ(owner.widget->pos(), QPoint(-20000 - ProbeWithSatellite::kGap, 50));
}

TEST_F(Satellites, SetLeftTopWidthHeightGoThroughSetBounds) {
    ProbeEdit owner(&host);
    owner.setBounds(10, 20, 30, 40);
    owner.hooks.clear();
    owner.setLeft(11);
    owner.setTop(21);
    owner.setWidth(31);
    owner.setHeight(41);
    owner.setHeight(41);
    EXPECT_EQ(owner.geometry(), QRect(11, 21, 31, 41));
    // Five setters but four changes: the repeated height of 41 alters nothing, so the last
    // recorded bounds still have the height 40.
    EXPECT_EQ(owner.hooks.count(QStringLiteral("bounds")), 4);
    EXPECT_EQ(owner.lastBefore, QRect(11, 21, 31, 40));
}

TEST_F(Satellites, ADisabledParentDisablesNoSatelliteExplicitly) {
    QWidget page(&host);
    page.show();
    ProbeWithSatellite owner(&page);
    owner.hooks.clear();

    page.setEnabled(false);
    EXPECT_FALSE(owner.isEnabled());
    // Qt sets this attribute on a widget disabled by its own call. Set here, it would keep the
    // satellite disabled after the page is enabled again.
    EXPECT_FALSE(owner.widget->testAttribute(Qt::WA_ForceDisabled));
    page.setEnabled(true);
    EXPECT_TRUE(owner.widget->isEnabled());
    owner.setEnabled(false);
    EXPECT_FALSE(owner.widget->isEnabled());
    owner.setEnabled(true);

    // The page's two changes leave no entry; only the control's own do.
    EXPECT_EQ(owner.hooks, QStringList({QStringLiteral("disabled"), QStringLiteral("enabled")}));
}

}  // namespace
