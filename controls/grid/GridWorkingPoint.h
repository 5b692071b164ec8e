#pragma once

#include <QObject>
#include <QRect>
#include <functional>
#include <optional>
#include <span>

#include "controls/base/DataBinding.h"
#include "controls/painted/Colors.h"
#include "controls/painted/Picture.h"
#include "device/values/TZulPacketData.h"

namespace controls {

class TZulGrid;

// The live marker of a map grid ("Point"). Its two packet values report to the grid, not to the
// marker, so that one notice both refreshes the map and moves the marker.
class TGridWorkingPoint : public QObject {
    Q_OBJECT

public:
    explicit TGridWorkingPoint(TZulGrid& grid);
    ~TGridWorkingPoint() override;

    TColor Color() const { return color_; }
    // Index 1 is the marker's fill, any other the highlighted headers' fill.
    void SetColor(int index, TColor colour);
    TColor ActiveRefColor() const { return activeRefColor_; }
    int Dimension() const { return dimension_; }
    void SetDimension(int pixels);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool ShowActiveRef() const { return showActiveRef_; }
    void SetShowActiveRef(bool show);
    bool CustomDrawing() const { return customDrawing_; }
    void SetCustomDrawing(bool custom);
    const TPicture& Glyph() const { return glyph_; }
    // Copies the picture and makes it transparent.
    void SetGlyph(const TPicture& glyph);
    TZulPacketData* HorizontalPosition() const { return horizontal_.get(); }
    void SetHorizontalPosition(TZulPacketData* value) { horizontal_.set(value); }
    TZulPacketData* VerticalPosition() const { return vertical_.get(); }
    void SetVerticalPosition(TZulPacketData* value) { vertical_.set(value); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // The rectangle the marker covers when centred on `at`.
    QRect markerRect(QPoint at) const;

private:
    void repaintGrid();

    TZulGrid& grid_;
    TColor color_ = clRed;
    int dimension_ = 10;
    bool visible_ = false;
    bool showActiveRef_ = false;
    TColor activeRefColor_ = clYellow;
    bool customDrawing_ = false;
    TPicture glyph_;
    DataBinding<TZulPacketData> horizontal_;
    DataBinding<TZulPacketData> vertical_;
    bool enabled_ = false;
};

// --- Where the marker sits on one axis

// The breakpoint a live value belongs to and the span of values its cell stands for: the cell's
// leading edge is `lo`, its centre `centre`, its trailing edge `hi`. A value on a midpoint
// belongs to the next breakpoint. Beyond the outer breakpoints the span reaches a fifth further
// (away from zero). None without breakpoints.
struct AxisSpan {
    int active = 0;
    double lo = 0;
    double centre = 0;
    double hi = 0;
};
std::optional<AxisSpan> axisSpan(std::span<const double> breakpoints, double value);

// The pixel between `start` and `end` (the cell's edges, `end` one past its last pixel) that
// stands for `value`; outside the span the marker sticks to the edge.
int placeOnAxis(const AxisSpan& span, double value, int start, int end);

// The map value along one axis at `value`, by the straight line between the active breakpoint's
// element and its neighbour's on the side of `value`. `element(i)` is the element at breakpoint
// i on the other axis' active index.
double interpolateAlong(std::span<const double> breakpoints, int active, double value,
                        const std::function<double(int)>& element);

}  // namespace controls
