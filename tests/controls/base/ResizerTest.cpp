/*
 * Drives the mover that lets a control be dragged and resized with the mouse, and checks the
 * control's geometry, cursor, mouse tracking and event flow. Synthetic mouse events go to the
 * control: an unlocked mover takes left presses and releases, a locked one lets them through.
 * Notices, resize callbacks and the mouse events that get through share one log, so their order
 * can be compared. A new mover starts locked, so the drag tests unlock it first, then hover,
 * press, drag and release. Later tests use real Qt controls and a second kind of mover that can
 * change its control.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <vector>

#include "controls/base/CallLoaded.h"
#include "controls/base/Resizer.h"
#include "platform/system/WindowMessages.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/controls/base/ProbeControl.h"

namespace {

using controls::TComponentResizer;
using controls::TResizer;
using controls::TResizingMode;
using platform::WindowMessage;
using namespace painting_fixtures;

// A control that records the mover's notices and the mouse events that reach it, in order.
class NoticeProbe : public QWidget {
public:
    using QWidget::QWidget;
    QStringList log;

protected:
    // The notices arrive as ordinary Qt events carrying a message number, so they are caught here
    // before QWidget sees them. Returning true marks them handled; the rest goes to
    // QWidget::event, which calls the mouse handlers below.
    bool event(QEvent* event) override {
        switch (WindowMessage::messageOf(*event)) {
            case platform::WM_STARTRESIZING: {
                // The cast is valid only because messageOf has already matched the number of a
                // window message.
                const auto& message = static_cast<WindowMessage&>(*event);
                log << QStringLiteral("start %1 %2").arg(message.wParam()).arg(message.lParam());
                return true;
            }
            case platform::WM_ENDRESIZING:
                log << QStringLiteral("end");
                return true;
            default:
                break;
        }
        return QWidget::event(event);
    }
    // The handlers do not call the base class or ignore the event, so it stays accepted and Qt
    // does not pass it on to the parent widget.
    void mousePressEvent(QMouseEvent*) override { log << QStringLiteral("control press"); }
    void mouseReleaseEvent(QMouseEvent*) override { log << QStringLiteral("control release"); }
    void mouseDoubleClickEvent(QMouseEvent*) override { log << QStringLiteral("control dblclick"); }
};

// Builds the event by Qt's rules: a move names no changed button but reports the one held, and a
// release names its button but reports none held. sendEvent delivers it before returning, so a
// test can check the result on the next line.
void sendMouse(QWidget& widget, QEvent::Type type, QPoint at,
               Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// A move with no button held. It is separate from sendMouse, which would report the left button as
// down and so describe a drag.
void hover(QWidget& widget, QPoint at) {
    QMouseEvent event(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void press(QWidget& widget, QPoint at) {
    sendMouse(widget, QEvent::MouseButtonPress, at);
}
void drag(QWidget& widget, QPoint at) {
    sendMouse(widget, QEvent::MouseMove, at);
}
void release(QWidget& widget, QPoint at) {
    sendMouse(widget, QEvent::MouseButtonRelease, at);
}

// The host owns the control and the control owns the mover, so neither raw pointer is deleted
// here. The host has the 600 x 400 size and the control starts at (20, 20), 100 x 24; the expected
// numbers in the tests build on that.
class ResizerTest : public testing::Test {
protected:
    ResizerTest() {
        control = new NoticeProbe(&host);
        control->setGeometry(20, 20, 100, 24);
        resizer = new TResizer(*control);
        // Resize steps go into the control's own log, between the start and end notices, so that
        // one list comparison proves both the content and the order.
        resizer->OnResize = [this](TResizer& sender, int dx, int dy) {
            EXPECT_EQ(&sender, resizer);
            control->log << QStringLiteral("resize %1 %2").arg(dx).arg(dy);
        };
        host.show();
        QApplication::setActiveWindow(&host);
    }

    Host host{QSize(600, 400)};
    NoticeProbe* control;
    TResizer* resizer;
};

// Uses a mover of its own, as the fixture's sits on a control that already has a size. The mover
// is a child of a control on the stack; being declared later it is destroyed first and leaves its
// parent, so it is not deleted twice.
TEST_F(ResizerTest, ANewMoverIsLockedWithTheDefaultSettingsAndNamed) {
    NoticeProbe empty(&host);
    empty.setGeometry(0, 0, 0, 0);
    TResizer fresh(empty);
    EXPECT_EQ(fresh.objectName(), QStringLiteral("Resizer"));
    EXPECT_EQ(fresh.parent(), &empty);
    EXPECT_TRUE(fresh.LockControl());
    // Stored directly: the border setter would refuse 8 on a 0 x 0 control.
    EXPECT_EQ(fresh.ResizingBorder(), 8);
    EXPECT_EQ(fresh.GridDimension(), 10);
    EXPECT_TRUE(fresh.FixDblClick());
    EXPECT_EQ(fresh.ResizingMode(), TResizingMode(controls::raHorizontal) | controls::raMove);
}

// Each row hovers over one point, checks the cursor, then clicks there without moving and checks
// the zone number in the start notice. With width 100 and border 8, x = 93 is past 92 and gives
// the right edge, while 92 itself still moves the control.
TEST_F(ResizerTest, ZonesAndTheirCursors) {
    using controls::raCorner;
    using controls::raHorizontal;
    using controls::raMove;
    using controls::raVertical;
    const TResizingMode all = TResizingMode(raVertical) | raHorizontal | raCorner | raMove;
    const TResizingMode usual = TResizingMode(raHorizontal) | raMove;
    struct Row {
        TResizingMode mode;
        QPoint at;
        int zone;
        Qt::CursorShape cursor;
    };
    const Row rows[] = {
        // The control is 100 x 24 with a border of 8.
        {usual, {95, 12}, 4, Qt::SizeHorCursor},
        {usual, {3, 12}, 3, Qt::SizeHorCursor},
        {usual, {50, 12}, 9, Qt::SizeAllCursor},
        {usual, {50, 2}, 9, Qt::SizeAllCursor},
        {usual, {50, 22}, 9, Qt::SizeAllCursor},
        // Comparisons are strict.
        {usual, {8, 12}, 9, Qt::SizeAllCursor},
        {usual, {92, 12}, 9, Qt::SizeAllCursor},
        {usual, {93, 12}, 4, Qt::SizeHorCursor},
        {all, {2, 2}, 5, Qt::SizeFDiagCursor},
        {all, {98, 22}, 7, Qt::SizeFDiagCursor},
        {all, {2, 22}, 6, Qt::SizeBDiagCursor},
        {all, {98, 2}, 8, Qt::SizeBDiagCursor},
        {all, {50, 2}, 1, Qt::SizeVerCursor},
        {all, {50, 22}, 2, Qt::SizeVerCursor},
        // Without raMove only the edges and the corner that leave the origin in place.
        {TResizingMode(raCorner), {2, 2}, 0, Qt::ArrowCursor},
        {TResizingMode(raCorner), {98, 22}, 7, Qt::SizeFDiagCursor},
        {TResizingMode(raHorizontal), {3, 12}, 0, Qt::ArrowCursor},
        {TResizingMode(raHorizontal), {97, 12}, 4, Qt::SizeHorCursor},
        {TResizingMode(raVertical), {50, 2}, 0, Qt::ArrowCursor},
        {TResizingMode(raVertical), {50, 22}, 2, Qt::SizeVerCursor},
    };
    // The fixture's mover is still locked, and a locked one would neither change the cursor nor
    // send notices.
    resizer->SetLockControl(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "at " << row.at.x() << ", " << row.at.y() << " mode " << row.mode.toInt());
        resizer->SetResizingMode(row.mode);
        control->log.clear();
        hover(*control, row.at);
        EXPECT_EQ(control->cursor().shape(), row.cursor);
        press(*control, row.at);
        release(*control, row.at);
        // Zone 0 means that nothing may start there, yet the release still sends its end notice.
        // Otherwise the second number packs the pressed point, y in the high half: (95, 12) gives
        // 12 * 65536 + 95 = 786527.
        const QStringList expected = row.zone == 0
                                         ? QStringList{QStringLiteral("end")}
                                         : QStringList{QStringLiteral("start %1 %2")
                                                           .arg(row.zone)
                                                           .arg((row.at.y() << 16) | row.at.x()),
                                                       QStringLiteral("end")};
        EXPECT_EQ(control->log, expected);
        // A press and release without a move between them must leave the geometry as it was, which
        // also lets the next row start from the same place.
        EXPECT_EQ(control->geometry(), QRect(20, 20, 100, 24));
    }
}

// The grid is the default 10. On the right edge, 95 to 109 is 14 pixels, of which 10 are used and
// 4 kept; the next 6 make 10 again, so the width goes 110, then 120. The left edge dragged 21
// pixels moves by 20 and the width drops to 80, leaving the right side in place. A move snaps the
// position itself: 23 + 1 = 24 becomes 20, and 23 + 7 = 30 stays 30.
TEST_F(ResizerTest, DragsMoveAndResizeInGridSteps) {
    struct Step {
        QPoint to;
        QRect expected;
    };
    struct Row {
        const char* name;
        QRect start;
        QPoint pressAt;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"right edge, the remainder carried over",
         {20, 20, 100, 24},
         {95, 12},
         {{{109, 12}, {20, 20, 110, 24}}, {{115, 12}, {20, 20, 120, 24}}}},
        {"right edge far to the left",
         {20, 20, 100, 24},
         {95, 12},
         {{{-300, 12}, {20, 20, 6, 24}}}},
        {"left edge past the parent's border",
         {20, 20, 100, 24},
         {3, 12},
         {{{-47, 12}, {0, 20, 100, 24}}}},
        {"left edge dragged right", {20, 20, 100, 24}, {3, 12}, {{{24, 12}, {40, 20, 80, 24}}}},
        {"move by one pixel", {23, 30, 100, 24}, {50, 12}, {{{51, 12}, {20, 30, 100, 24}}}},
        {"move by seven pixels", {23, 30, 100, 24}, {50, 12}, {{{57, 12}, {30, 30, 100, 24}}}},
        {"move never below 0", {23, 30, 100, 24}, {50, 12}, {{{0, -40}, {0, 0, 100, 24}}}},
    };
    resizer->SetLockControl(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows share one control, so each puts it back to its own start before the press.
        control->setGeometry(row.start);
        hover(*control, row.pressAt);
        press(*control, row.pressAt);
        for (const Step& step : row.steps) {
            // Points are relative to the control as it stands when the event is built. The row
            // with two steps drags the right edge, which keeps the origin still, so both of its
            // points are measured from the same place.
            drag(*control, step.to);
            EXPECT_EQ(control->geometry(), step.expected);
        }
        release(*control, row.steps.back().to);
    }
}

// Edges and corners on the top or left must move the origin and change the size together, so that
// the opposite side stays put: pulling the top from 2 to -18 takes the top from 100 to 80 and the
// height from 40 to 60. Distances off the grid are cut, as in the bottom edge's 22, which adds 20.
TEST_F(ResizerTest, AllFourKindsResizeFromEveryCorner) {
    using controls::raCorner;
    using controls::raHorizontal;
    using controls::raMove;
    using controls::raVertical;
    struct Row {
        QPoint pressAt;
        QPoint to;
        QRect expected;
    };
    const Row rows[] = {
        {{50, 2}, {50, -18}, {100, 80, 100, 60}},    // top edge up by 20
        {{50, 37}, {50, 59}, {100, 100, 100, 60}},   // bottom edge down by 22
        {{2, 2}, {-18, -8}, {80, 90, 120, 50}},      // top-left corner
        {{2, 37}, {-18, 49}, {80, 100, 120, 50}},    // bottom-left corner
        {{97, 37}, {117, 49}, {100, 100, 120, 50}},  // bottom-right corner
        {{97, 2}, {117, -8}, {100, 90, 120, 50}},    // top-right corner
    };
    resizer->SetResizingMode(TResizingMode(raVertical) | raHorizontal | raCorner | raMove);
    resizer->SetLockControl(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.pressAt.x() << ", " << row.pressAt.y());
        // At 40 high with a border of 8, y = 37 lies in the bottom zone, which starts above 32,
        // and y = 2 in the top one.
        control->setGeometry(100, 100, 100, 40);
        hover(*control, row.pressAt);
        press(*control, row.pressAt);
        drag(*control, row.to);
        EXPECT_EQ(control->geometry(), row.expected);
        release(*control, row.to);
    }
}

// The handler gets the position by reference, after the grid has been applied: 20 + 11 = 31
// arrives as 30. What it writes back is used as it is, so the control lands on (200, 150).
TEST_F(ResizerTest, OnMoveMayChangeTheProposedPosition) {
    resizer->OnMove = [this](TResizer& sender, int& left, int& top) {
        EXPECT_EQ(&sender, resizer);
        EXPECT_EQ(left, 30);
        EXPECT_EQ(top, 20);
        left = 200;
        top = 150;
    };
    resizer->SetLockControl(false);
    hover(*control, {50, 12});
    press(*control, {50, 12});
    drag(*control, {61, 12});
    EXPECT_EQ(control->pos(), QPoint(200, 150));
}

// The two setters treat a bad value differently. A border that is negative or not below the
// control's height of 24 is refused and the old one stays, so 23 is accepted and 24 is not; a grid
// below 1 is replaced by 1.
TEST_F(ResizerTest, SettersRefuseOrCorrectOutOfRangeValues) {
    struct Row {
        int border;
        int expectedBorder;
        int grid;
        int expectedGrid;
    };
    // The control is 100 x 24.
    const Row rows[] = {
        {30, 8, 0, 1}, {24, 8, -5, 1}, {-1, 8, 1, 1}, {23, 23, 7, 7}, {0, 0, 10, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.border);
        // Back to a known border first, so that a refused value shows up as 8 and not as whatever
        // the previous row left.
        resizer->SetResizingDistance(8);
        resizer->SetResizingDistance(row.border);
        EXPECT_EQ(resizer->ResizingBorder(), row.expectedBorder);
        resizer->SetGridSpacing(row.grid);
        EXPECT_EQ(resizer->GridDimension(), row.expectedGrid);
    }
}

TEST_F(ResizerTest, NoticesComeOncePerPressBeforeAnyStepAndOncePerRelease) {
    resizer->SetLockControl(false);
    hover(*control, {95, 12});
    press(*control, {95, 12});
    drag(*control, {109, 12});
    drag(*control, {115, 12});
    release(*control, {115, 12});
    // The callback gets the mouse distance before the grid is applied: 109 - 95 = 14, then 115 -
    // 109 = 6 plus the 4 left over, which makes 10.
    EXPECT_EQ(control->log, (QStringList{QStringLiteral("start 4 %1").arg((12 << 16) | 95),
                                         QStringLiteral("resize 14 0"),
                                         QStringLiteral("resize 10 0"), QStringLiteral("end")}));
    EXPECT_EQ(control->cursor().shape(), Qt::ArrowCursor);

    // With no kind allowed a press starts nothing, and the release still ends.
    control->log.clear();
    resizer->SetResizingMode({});
    hover(*control, {95, 12});
    press(*control, {95, 12});
    drag(*control, {120, 12});
    release(*control, {120, 12});
    EXPECT_EQ(control->log, QStringList{QStringLiteral("end")});
    // The width reached by the first drag, 100 + 10 + 10; the second drag must add nothing to it.
    EXPECT_EQ(control->width(), 110 + 10);
}

// Only the left button belongs to the mover. A right click must reach the control even while
// unlocked, and the exact log shows that it brings no start or end notice either.
TEST_F(ResizerTest, OtherButtonsReachTheControlInLayoutMode) {
    resizer->SetLockControl(false);
    sendMouse(*control, QEvent::MouseButtonPress, {50, 12}, Qt::RightButton);
    sendMouse(*control, QEvent::MouseButtonRelease, {50, 12}, Qt::RightButton);
    EXPECT_EQ(control->log,
              (QStringList{QStringLiteral("control press"), QStringLiteral("control release")}));
}

TEST_F(ResizerTest, ADoubleClickLocksTheMoverWhenFixDblClickIsSet) {
    for (const bool fix : {true, false}) {
        SCOPED_TRACE(fix);
        resizer->SetFixDblClick(fix);
        // Needed in the second pass too, because the first one ends with the mover locked.
        resizer->SetLockControl(false);
        control->log.clear();
        hover(*control, {50, 12});
        // Makes sure the mover's cursor is showing, or finding the arrow after the double click
        // would prove nothing.
        ASSERT_EQ(control->cursor().shape(), Qt::SizeAllCursor);
        sendMouse(*control, QEvent::MouseButtonDblClick, {50, 12});
        EXPECT_EQ(resizer->LockControl(), fix);
        EXPECT_EQ(control->log.contains(QStringLiteral("control dblclick")), !fix);
        if (fix) {
            EXPECT_EQ(control->cursor().shape(), Qt::ArrowCursor);
            EXPECT_FALSE(control->hasMouseTracking());
        }
    }
}

// After the lock the mover lets go of the drag: the move no longer resizes, and the release goes
// to the control as its own. The log therefore ends with the control's release, with no end notice
// to pair with the start.
TEST_F(ResizerTest, LockingInMidDragEndsItWithoutANotice) {
    resizer->SetLockControl(false);
    hover(*control, {95, 12});
    press(*control, {95, 12});
    resizer->SetLockControl(true);
    drag(*control, {120, 12});
    release(*control, {120, 12});
    EXPECT_EQ(control->width(), 100);
    EXPECT_EQ(control->log, (QStringList{QStringLiteral("start 4 %1").arg((12 << 16) | 95),
                                         QStringLiteral("control release")}));
}

// Through the window, as a user's mouse: the press grabs the mouse for the control, so the drag
// goes on outside it.
TEST_F(ResizerTest, TheDragFollowsThePointerOutsideTheControl) {
    resizer->SetLockControl(false);
    QWindow* window = host.windowHandle();
    ASSERT_NE(window, nullptr);
    // In the host's coordinates this is (115, 32). Moving by (40, 60) leaves the control, whose
    // bottom is at 44, so the drag goes on only if Qt still sends the moves to the widget that was
    // pressed.
    const QPoint edge = control->mapTo(&host, QPoint(95, 12));
    QTest::mouseMove(window, edge);
    QTest::mousePress(window, Qt::LeftButton, {}, edge);
    QTest::mouseMove(window, edge + QPoint(40, 60));
    QTest::mouseRelease(window, Qt::LeftButton, {}, edge + QPoint(40, 60));
    // 100 + 40, already a whole number of grid steps. The 60 pixels downwards do not count, as the
    // default mode has no vertical resizing.
    EXPECT_EQ(control->width(), 140);
    EXPECT_EQ(control->log.last(), QStringLiteral("end"));
}

TEST(ResizerHookTest, LockedTheMoverIsTransparent) {
    Host host;
    auto* box = new QCheckBox(QStringLiteral("Usa mappa"), &host);
    box->setGeometry(10, 10, 150, 24);
    // Read before the mover is attached, so that the later comparison is with the control's own
    // setting.
    const bool tracking = box->hasMouseTracking();
    TResizer resizer(*box);
    host.show();
    QApplication::setActiveWindow(&host);
    hover(*box, {3, 12});
    QTest::mouseClick(box, Qt::LeftButton, {}, {10, 12});
    EXPECT_TRUE(box->isChecked());
    // Qt sets this attribute when a cursor is given to a widget, so it shows that the locked mover
    // has not set one, not even the same shape.
    EXPECT_FALSE(box->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(box->hasMouseTracking(), tracking);

    // Unlocked, the click is the mover's.
    resizer.SetLockControl(false);
    EXPECT_TRUE(box->hasMouseTracking());
    QTest::mouseClick(box, Qt::LeftButton, {}, {10, 12});
    // A second click that reached the check box would have unticked it, so staying ticked means
    // the mover kept it.
    EXPECT_TRUE(box->isChecked());
}

TEST(ResizerHookTest, LockingPutsBackTheControlsOwnCursorAndTracking) {
    Host host;
    auto* edit = new QLineEdit(&host);
    edit->setGeometry(10, 10, 100, 24);
    const bool tracking = edit->hasMouseTracking();
    ASSERT_EQ(edit->cursor().shape(), Qt::IBeamCursor);
    TResizer resizer(*edit);
    host.show();
    resizer.SetLockControl(false);
    hover(*edit, {97, 12});
    EXPECT_EQ(edit->cursor().shape(), Qt::SizeHorCursor);
    // Locking with the resize cursor showing has to undo both changes, the cursor and the mouse
    // tracking that unlocking turned on.
    resizer.SetLockControl(true);
    EXPECT_EQ(edit->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(edit->hasMouseTracking(), tracking);
}

// A read-only line edit shows an arrow; the end of loading, which locks every mover, must not
// give it back the I-beam it had when hooked.
TEST(ResizerHookTest, AMoverPutsBackTheCursorItFoundNotTheOneItHooked) {
    Host host;
    auto* edit = new QLineEdit(&host);
    edit->setGeometry(10, 10, 100, 24);
    TResizer resizer(*edit);
    host.show();
    // Changed after the mover was attached, so a cursor remembered at that time would be the wrong
    // one to put back. The first check covers a lock with no hover before it, the second a lock
    // after the mover has set its own cursor.
    edit->setCursor(Qt::ArrowCursor);
    resizer.loaded();
    EXPECT_EQ(edit->cursor().shape(), Qt::ArrowCursor);
    resizer.SetLockControl(false);
    hover(*edit, {97, 12});
    ASSERT_EQ(edit->cursor().shape(), Qt::SizeHorCursor);
    resizer.SetLockControl(true);
    EXPECT_EQ(edit->cursor().shape(), Qt::ArrowCursor);
}

TEST(ResizerHookTest, TheEndOfLoadingLocksABaseControlsMover) {
    Host host;
    auto* control = new base_probes::ProbeEdit(&host);
    auto* resizer = new TResizer(*control);
    // A new mover is locked already, so without this the check below would pass even if loading
    // never reached it.
    resizer->SetLockControl(false);
    controls::callLoaded(host);
    EXPECT_TRUE(resizer->LockControl());
}

TEST(ComponentResizerTest, RetargetingKeepsLockControlAndLetsGoOfTheOldControl) {
    Host host;
    auto* first = new QLineEdit(&host);
    first->setGeometry(10, 10, 100, 24);
    const bool firstTracking = first->hasMouseTracking();
    auto* second = new NoticeProbe(&host);
    second->setGeometry(10, 50, 100, 24);
    host.show();
    TComponentResizer resizer(&host);
    EXPECT_TRUE(resizer.objectName().isEmpty());
    EXPECT_EQ(resizer.Component(), nullptr);

    resizer.SetOwner(first);
    resizer.SetLockControl(false);
    hover(*first, {97, 12});
    ASSERT_EQ(first->cursor().shape(), Qt::SizeHorCursor);

    // Changing control while unlocked must give the first one its cursor and tracking back and
    // take up the second at once, with no new call to SetLockControl.
    resizer.SetOwner(second);
    EXPECT_EQ(resizer.Component(), second);
    EXPECT_FALSE(resizer.LockControl());
    EXPECT_EQ(first->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(first->hasMouseTracking(), firstTracking);
    // The old control must no longer react: its I-beam stays under a hover that would show the
    // move cursor if the mover were still attached.
    hover(*first, {50, 12});
    EXPECT_EQ(first->cursor().shape(), Qt::IBeamCursor);
    EXPECT_TRUE(second->hasMouseTracking());
    hover(*second, {97, 12});
    press(*second, {97, 12});
    drag(*second, {117, 12});
    release(*second, {117, 12});
    EXPECT_EQ(second->width(), 120);

    // Without a control there is nothing to move, so the mover locks itself and also releases the
    // second control's tracking.
    resizer.SetOwner(nullptr);
    EXPECT_EQ(resizer.Component(), nullptr);
    EXPECT_TRUE(resizer.LockControl());
    EXPECT_FALSE(second->hasMouseTracking());
}

TEST(ComponentResizerTest, LocksWhenItsControlIsDeleted) {
    Host host;
    auto* control = new NoticeProbe(&host);
    control->setGeometry(10, 10, 100, 24);
    TComponentResizer resizer(&host);
    resizer.SetOwner(control);
    resizer.SetLockControl(false);
    hover(*control, {97, 12});
    press(*control, {97, 12});
    // Deleted between press and release, when the mover is in the middle of a drag. It must drop
    // its pointer and lock, and the calls that follow must work without a control.
    delete control;
    EXPECT_EQ(resizer.Component(), nullptr);
    EXPECT_TRUE(resizer.LockControl());
    resizer.SetLockControl(false);
    resizer.SetOwner(nullptr);
    EXPECT_TRUE(resizer.LockControl());
}

}  // namespace
