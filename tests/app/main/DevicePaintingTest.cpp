/*
 * Checks how much of the main window is repainted when device events, poll ticks, progress steps
 * and status texts arrive. The fixture shows the window on a simulated module and flushes the
 * first paints, so that a PaintRecorder made later sees just what the step under test causes. The
 * tests compare its count or region with the area that was meant to change. Paints still pending
 * must be delivered before a recorder is made, or they would be counted.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "app/main/StatusBarPanels.h"
#include "controls/grid/ZulGrid.h"
#include "device/link/DeviceEventCodes.h"
#include "device/values/TZulPacketData.h"
#include "tests/app/WindowOnModule.h"
#include "tests/support/PaintRecorder.h"

namespace {

// The main window shown on the simulated module, with everything painted once.
class DevicePainting : public ::testing::Test {
protected:
    void SetUp() override {
        window().show();
        deliverWithPaints();
    }

    app::TFormMain& window() { return on_.window(); }
    QRect inWindow(const QWidget& widget, const QRect& rect) {
        return rect.translated(widget.mapTo(&window(), QPoint(0, 0)));
    }
    // The value travels as the first message parameter and the code as the second, the reverse of
    // this helper's argument order.
    void post(int code, qint64 value) {
        platform::postWindowMessage(&window(), platform::WM_DEVICE_EVENT, value, code);
        deliverWithPaints();
    }

    WindowOnModule on_;
};

TEST_F(DevicePainting, AnEventThatChangesNothingPaintsNothing) {
    struct Row {
        const char* what;
        int code;
        qint64 value;
    };
    const Row rows[] = {{"connected", deConnected, 0},
                        {"flags", deFlagsChanged, 0},
                        {"pending changes", dePendingState, 1},
                        {"cylinder count", deCylinderCount, 5},
                        {"configuration name", deConfigurationName, 0},
                        {"serial text", 10, 0},
                        {"time-advance mode", deTimeAdvanceMode, 1}};
    on_.serial().ValueAs<TZulPacketData>(u"Flags")->InitData(0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The first post brings the window to the row's state and may paint; the second, identical
        // one is measured.
        post(row.code, row.value);
        const PaintRecorder recorder(window());
        post(row.code, row.value);
        EXPECT_EQ(recorder.paints, 0);
    }
}

TEST_F(DevicePainting, ConnectedAndIdleThePollPaintsNothingButTheMovingWorkingPoint) {
    window().ActionConnectExecute(window().action(QStringLiteral("ActionConnect")));
    deliverWithPaints();
    ASSERT_TRUE(on_.serial().RefreshEnabled());
    // One tick ahead of the recorder lets the first polled values paint without being counted.
    on_.under.serialTimer->fire();
    deliverWithPaints();
    const auto* map = window().component<controls::TZulGrid>(QStringLiteral("MappaAnticipi313"));
    ASSERT_TRUE(map->isVisible()) << "the advance map's page is shown";
    // The marker's box and its outline, in the window.
    const auto markerArea = [&] {
        // The box grows by one pixel on each side for the outline, moves from the contents area's
        // origin to the widget's, and is clipped so that a marker at the edge excuses no paint
        // outside the contents.
        const QRect marker = map->WorkingPoint()
                                 .markerRect(map->MarkerPosition())
                                 .adjusted(-1, -1, 1, 1)
                                 .translated(map->contentsRect().topLeft());
        return QRegion(inWindow(*map, marker.intersected(map->contentsRect())));
    };

    const PaintRecorder recorder(window());
    QRegion marker;
    for (int tick = 0; tick < 10; ++tick) {
        // A moving marker repaints both the place it leaves and the one it reaches, so its area is
        // gathered before and after the tick.
        marker += markerArea();
        on_.under.serialTimer->fire();
        deliverWithPaints();
        marker += markerArea();
    }
    EXPECT_GT(recorder.paints, 0) << "the engine sweeps, and the marker with it";
    EXPECT_EQ(recorder.painted - marker, QRegion());
}

TEST_F(DevicePainting, AProgressStepPaintsTheBusyPanelAtOnceAndNothingElse) {
    struct Row {
        const char* what;
        int message;
        qint64 wParam, lParam;
    };
    const Row rows[] = {{"read progress", platform::WM_DEVICE_EVENT, 40, deReadProgress},
                        {"library progress", platform::WM_DEVICE_PROGRESS, 30, 0}};
    QWidget* panel = window().component(QStringLiteral("PanelAttesa"));
    QWidget* label = window().component(QStringLiteral("LabelLoad"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The panel's own appearance is painted before recording starts, so only the step counts.
        window().ShowWaitPanel(QStringLiteral("Reading"), true, true);
        deliverWithPaints();
        const PaintRecorder recorder(window());
        // Sent, not posted: the operation that reports the step blocks again right afterwards,
        // and no event loop runs before it ends.
        platform::sendWindowMessage(&window(), row.message, row.wParam, row.lParam);
        EXPECT_TRUE(recorder.painted.intersects(inWindow(*label, label->rect())));
        EXPECT_TRUE((recorder.painted - inWindow(*panel, panel->rect())).isEmpty());
        window().ShowWaitPanel(QString(), false, false);
    }
}

TEST_F(DevicePainting, AStatusPanelIsPaintedAloneAndOnlyWhenItsTextChanges) {
    app::TStatusBarPanels& bar = window().StatusBarMain();
    bar.SetPanelText(2, QStringLiteral("Gas"));
    deliverWithPaints();
    const PaintRecorder recorder(window());
    bar.SetPanelText(2, QStringLiteral("Gas"));
    deliverWithPaints();
    EXPECT_EQ(recorder.paints, 0);

    // The same recorder goes on: it has seen no paint so far, so its region holds this change
    // alone.
    bar.SetPanelText(2, QStringLiteral("Diesel"));
    deliverWithPaints();
    const QRect frame = inWindow(bar, bar.PanelRect(2).adjusted(-2, -2, 2, 2));
    EXPECT_TRUE(recorder.painted.intersects(frame));
    EXPECT_TRUE((recorder.painted - frame).isEmpty());
}

}  // namespace
