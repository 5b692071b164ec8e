/*
 * Sets the map grid of a connected window against the values of the module behind it. Fixed
 * strings pin the expected texts at the edges, and the whole matrix and the throttle axis are then
 * compared through the same number formatter. After that the serial timer is fired over and over,
 * and the grid's active column must agree with the one worked out here from the breakpoints and
 * the engine speed.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <vector>

#include "controls/grid/ZulGrid.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"
#include "platform/text/NumberText.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "tests/app/WindowOnModule.h"
#include "tests/support/PaintRecorder.h"

namespace {

// The index of the breakpoint whose cell holds `value`: a midpoint belongs to the next one.
int cellOf(const std::vector<double>& breakpoints, double value) {
    // Below the first midpoint, or with fewer than two breakpoints, the answer stays 0. For 400,
    // 1000, 2000 the midpoints are 700 and 1500: 699 gives 0, 700 gives 1 and 5000 gives 2.
    int cell = 0;
    for (std::size_t j = 0; j + 1 < breakpoints.size(); ++j)
        if (value >= (breakpoints[j] + breakpoints[j + 1]) / 2)
            cell = int(j) + 1;
    return cell;
}

TEST(AdvanceMapPage, TheMapShowsTheModulesMapAndBreakpointsAndFollowsTheEngine) {
    WindowOnModule on(protozul::defaultProfile());
    app::TFormMain& window = on.window();
    window.show();
    window.ActionConnectExecute(window.action(QStringLiteral("ActionConnect")));
    deliverWithPaints();
    ASSERT_TRUE(on.serial().RefreshEnabled());
    auto* map = window.component<controls::TZulGrid>(QStringLiteral("MappaAnticipi313"));
    ASSERT_NE(map, nullptr);
    auto* matrix = on.serial().ValueAs<TZulMatrix>(u"MappaAnticipi");
    auto* rpm = on.serial().ValueAs<TZulVector>(u"RifGiri");
    auto* throttle = on.serial().ValueAs<TZulVector>(u"RiferimentiTPS313");
    auto* engineSpeed = on.serial().ValueAs<TZulPacketData>(u"GiriAttuali");

    EXPECT_EQ(map->CellText(0, 0), QStringLiteral("T211")) << "the corner's numbered text";
    EXPECT_EQ(map->CellText(1, 1), QStringLiteral("2°"));
    EXPECT_EQ(map->CellText(8, 1), QStringLiteral("12°"));
    // Column 0 and row 0 hold the axes, hence the + 1. CellText takes the column first, GetDouble
    // the row.
    for (int row = 0; row < matrix->RowCount(); ++row)
        for (int col = 0; col < matrix->ColCount(); ++col)
            EXPECT_EQ(map->CellText(col + 1, row + 1),
                      platform::formatFloat(u"0°", matrix->GetDouble(row, col)))
                << "element " << row << ", " << col;
    EXPECT_EQ(map->CellText(1, 0), QStringLiteral("400"));
    EXPECT_EQ(map->CellText(8, 0), QStringLiteral("6000"));
    EXPECT_EQ(map->CellText(0, 1), QStringLiteral("0.51"));
    EXPECT_EQ(map->CellText(0, 8), QStringLiteral("4.00"));
    for (int i = 0; i < throttle->ArrayDimension(); ++i)
        EXPECT_EQ(map->CellText(0, i + 1), platform::formatFloat(u"0.00", throttle->GetDouble(i)));

    std::vector<double> breakpoints(std::size_t(rpm->ArrayDimension()));
    rpm->GetData(breakpoints);
    std::vector<int> columns;
    for (int tick = 0; tick < 50; ++tick) {
        on.under.serialTimer->fire();
        deliverWithPaints();
        SCOPED_TRACE(testing::Message()
                     << "tick " << tick << ", " << engineSpeed->GetDouble() << " rpm");
        // ActiveCol counts data columns from 0, without the axis column that CellText includes.
        EXPECT_EQ(map->ActiveCol(), cellOf(breakpoints, engineSpeed->GetDouble()));
        columns.push_back(map->ActiveCol());
    }
    // Without this, an engine that stayed in its first column would pass the loop too.
    EXPECT_GT(*std::max_element(columns.begin(), columns.end()), columns.front())
        << "the engine sweeps across the map";
}

}  // namespace
