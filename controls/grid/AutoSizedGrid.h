#pragma once

#include <functional>

#include "controls/grid/CustomDrawGrid.h"

namespace controls {

// A grid whose column widths and row heights follow its client size while AutoSize is set: a
// change of the counts, of a width or of a height shares the client area out again by the
// derived grid's rule, raising the client size first where the cells would grow too small.
class TAutoSizedGrid : public TCustomDrawGrid {
    Q_OBJECT

public:
    using TCustomDrawGrid::TCustomDrawGrid;

    bool AutoSize() const { return autoSize_; }
    // Turning it on drops the scroll bars and shares the client area out at once.
    void SetAutoSize(bool on);
    virtual void AdjustColWidths();
    virtual void AdjustRowHeights();

protected:
    // How one axis shares its client size out: the client size it is raised to when smaller,
    // and the size of cell `index` in a client of `clientSize`.
    struct AxisSizes {
        int minimumClient = 0;
        std::function<int(int index, int clientSize)> size;
    };
    virtual AxisSizes axisSizes(bool columns) const = 0;

    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void SizeChanged(int oldColCount, int oldRowCount) override;

private:
    void adjust(bool columns);

    bool autoSize_ = true;
    // Setting the sizes reports width and height changes, which must not adjust again.
    bool adjusting_ = false;
};

}  // namespace controls
