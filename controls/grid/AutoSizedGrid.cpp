/*
 * Shares a grid's client area out among its columns and rows. Turning the mode on and changes of
 * counts, widths or heights lead to adjust, which gets the rule for one axis from the derived
 * class through axisSizes and sets each cell of that axis.
 */
#include "controls/grid/AutoSizedGrid.h"

#include <QScopedValueRollback>

namespace controls {

void TAutoSizedGrid::SetAutoSize(bool on) {
    autoSize_ = on;
    if (!on)
        return;
    SetScrollBars(ssNone);
    AdjustColWidths();
    AdjustRowHeights();
}

void TAutoSizedGrid::AdjustColWidths() {
    adjust(true);
}

void TAutoSizedGrid::AdjustRowHeights() {
    adjust(false);
}

void TAutoSizedGrid::adjust(bool columns) {
    if (!autoSize_ || adjusting_)
        return;
    const QScopedValueRollback guard(adjusting_, true);
    const AxisSizes sizes = axisSizes(columns);
    const auto client = [&] { return columns ? ClientWidth() : ClientHeight(); };
    // With a minimum of 200 and a client of 150 the client is raised to 200 first. The lambda
    // reads the size anew, so the cells below share the raised one.
    if (client() < sizes.minimumClient) {
        if (columns)
            SetClientWidth(sizes.minimumClient);
        else
            SetClientHeight(sizes.minimumClient);
    }
    const int count = columns ? ColCount() : RowCount();
    for (int i = 0; i < count; ++i) {
        const int size = sizes.size(i, client());
        if (columns)
            SetColWidths(i, size);
        else
            SetRowHeights(i, size);
    }
}

void TAutoSizedGrid::ColWidthsChanged() {
    AdjustColWidths();
    TCustomDrawGrid::ColWidthsChanged();
}

void TAutoSizedGrid::RowHeightsChanged() {
    AdjustRowHeights();
    TCustomDrawGrid::RowHeightsChanged();
}

void TAutoSizedGrid::SizeChanged(int oldColCount, int oldRowCount) {
    TCustomDrawGrid::SizeChanged(oldColCount, oldRowCount);
    AdjustColWidths();
    AdjustRowHeights();
}

}  // namespace controls
