/*
 * Computes the colours and cell sizes of the grid's drawing styles from plain values, without a
 * grid. For thermography, absoluteScale or relativeScale supplies the scale and thermographyColour
 * maps a value onto it; skinColour does the like with a SkinRange. The size functions share a
 * client width or height among columns or rows in whole pixels.
 */
#include "controls/grid/GridStyles.h"

#include <algorithm>
#include <cmath>

#include "device/values/arrays/TZulMatrix.h"

namespace controls {

namespace {

template <class Visit>
void forEachElement(TZulMatrix& matrix, Visit visit) {
    for (int row = 0; row < matrix.RowCount(); ++row)
        for (int col = 0; col < matrix.ColCount(); ++col)
            visit(row, col);
}

ThermographyScale scaleBetween(const TZulMatrix& matrix, double lo, double hi) {
    // Equal limits take the mask as the width, so that a flat map still has a scale to place
    // values on.
    return {lo, hi == lo ? double(matrix.DataMask()) : hi - lo};
}

}  // namespace

ThermographyScale absoluteScale(const TZulMatrix* matrix) {
    if (!matrix)
        return {};
    return scaleBetween(*matrix, matrix->ValueMin(), matrix->ValueMax());
}

ThermographyScale relativeScale(TZulMatrix* matrix) {
    if (!matrix)
        return {};
    double hi = -2147483647.0;
    double lo = 2147483647.0;
    forEachElement(*matrix, [&](int row, int col) {
        const double element = matrix->GetDouble(row, col);
        hi = std::max(hi, element);
        lo = std::min(lo, element);
    });
    return scaleBetween(*matrix, lo, hi);
}

platform::TColor thermographyColour(const ThermographyScale& scale, TColoredElement kind,
                                    double value, THsv& kept) {
    // With lo 0 and range 200, a value of 50 gets the hue 255 − 50 × 255 / 200 = 191.25.
    const double hue = scale.range == 0 ? 255.0 : 255.0 - (value - scale.lo) * 255.0 / scale.range;
    kept = THsv(hue, kind == ceSelected ? 0.5 : 1.0, 1.0);
    return HsvToColor(kept.Hue(), kept.Saturation(), kept.Value());
}

platform::TColor skinColour(TSkinColor skin, TColoredElement kind, double value,
                            const SkinRange& range) {
    if (kind == ceFixed || kind == ceWorkingPoint) {
        switch (skin) {
            case scBlue:
                return platform::rgbColour(46, 106, 179);
            case scGreen:
                return platform::rgbColour(7, 132, 73);
            default:
                return platform::rgbColour(225, 31, 38);
        }
    }
    // e falls from 255 at the minimum to 128 at the maximum: for 0 to 100, the value 50 gives
    // 191.5, cut to 191. A range without width gives 255 and avoids dividing by zero.
    const int e = range.maximum <= range.minimum
                      ? 255
                      : int((range.maximum - value) * 127 / (range.maximum - range.minimum) + 128);
    if (kind == ceSelected)
        return platform::rgbColour(255, e, 0);
    switch (skin) {
        case scGreen:
            return platform::rgbColour(e, 255, e);
        case scBlue:
            // Stretches 128 .. 255 to 64 .. 255, so that red fades faster than green towards the
            // largest values.
            return platform::rgbColour((e - 128) * 191 / 127 + 64, e, 255);
        default:
            return platform::rgbColour(255, e, e);
    }
}

int plainCellSize(int index, int clientSize, int count, int lineWidth, int fixedSize) {
    if (count <= 0)
        return 0;
    if (fixedSize == 0)
        return std::max((clientSize - lineWidth * count) / count, 0);
    // A lone header leaves nothing to share out, and the division below would be by zero.
    if (index == 0 || count == 1)
        return index == 0 ? fixedSize : 0;
    // The header's own line is not counted: 200 pixels, 5 columns, lines of 1 and a header of 40
    // give (200 − 4 − 40) / 4 = 39.
    return std::max((clientSize - lineWidth * (count - 1) - fixedSize) / (count - 1), 0);
}

int minimumClientSize(int count, int lineWidth, int fixedSize, int perCell) {
    if (fixedSize == 0)
        return count * (lineWidth + perCell);
    // The rule of plainCellSize solved for the client size: 5 columns, lines of 1, a header of 40
    // and 10 per cell need 4 × 11 + 40 = 84.
    return (count - 1) * (lineWidth + perCell) + fixedSize;
}

int imageCellSize(int index, int clientSize, int count, int lineWidth,
                  const std::vector<double>* proportions) {
    if (count <= 0)
        return 5;
    const int room = clientSize - lineWidth * count;
    int size = room / count;
    // Rounds to the nearest pixel: a share of 0.25 of 195 is 48.75 and becomes 49.
    if (proportions && index >= 0 && index < int(proportions->size()))
        size = int(std::trunc(room * (*proportions)[std::size_t(index)] + 0.5));
    return std::max(size, 5);
}

std::optional<DefaultCellSize> imageDefaultCellSize(QSize client, int cols, int rows, int lineWidth,
                                                    QSize picture) {
    if (picture.width() <= 0 || picture.height() <= 0 || cols <= 0 || rows <= 0 ||
        client.height() <= 0)
        return std::nullopt;
    const double ratio = double(picture.width()) / picture.height();
    DefaultCellSize size;
    // When the area is wider in proportion than the picture, the height is the limit: 400 × 100
    // with a 2 : 1 picture, 4 rows and lines of 1 gives rows of 24 and columns of 48.
    if (double(client.width()) / client.height() > ratio) {
        size.rowHeight = (client.height() - lineWidth * rows) / rows;
        size.colWidth = int(std::trunc(size.rowHeight * ratio));
    } else {
        size.colWidth = (client.width() - lineWidth * cols) / cols;
        size.rowHeight = int(std::trunc(size.colWidth / ratio));
    }
    return size;
}

}  // namespace controls
