#pragma once

#include <QSize>
#include <optional>
#include <vector>

#include "controls/grid/Hsv.h"
#include "platform/Colour.h"

class TZulMatrix;

namespace controls {

enum TGridStyle { gsNone, gsImage, gsThermography, gsSkin, gsTermographyRelative };
enum TColoredElement { ceNormal, ceSelected, ceFixed, ceWorkingPoint };
enum TSkinColor { scRed, scGreen, scBlue };

// --- Colours by value

// The lowest element and the width of the scale the thermography spreads its hues over.
struct ThermographyScale {
    double lo = 0;
    double range = 255;
};
// The matrix's declared limits; without a matrix 0 to 255. Limits that meet give the range of
// the matrix's mask.
ThermographyScale absoluteScale(const TZulMatrix* matrix);
// The smallest and largest element, each read through the matrix.
ThermographyScale relativeScale(TZulMatrix* matrix);
// Hue 255 (blue-violet) at the bottom of the scale, 0 (red) at its top; half saturation for a
// selected cell. A scale of no width keeps the bottom hue rather than dividing by zero. `kept`
// receives the triple as clamped.
platform::TColor thermographyColour(const ThermographyScale& scale, TColoredElement kind,
                                    double value, THsv& kept);

// The smallest and largest element of the map as the skin style scales them; a map above 255
// keeps the minimum at 255.
struct SkinRange {
    double minimum = 255.0;
    double maximum = 0.0;
};
// Headers and the marker in the skin's strong colour; data cells in paler shades of it, the
// largest values the most saturated; selected cells from yellow to orange.
platform::TColor skinColour(TSkinColor skin, TColoredElement kind, double value,
                            const SkinRange& range);

// --- Sizes

// The plain rule for one of n columns (rows): every cell (W − lw × n) div n, or, with a fixed
// size for the header, that size first and the rest shared out. No size is below 0.
int plainCellSize(int index, int clientSize, int count, int lineWidth, int fixedSize);
// The client size below which the plain rule makes cells narrower than `perCell`.
int minimumClientSize(int count, int lineWidth, int fixedSize, int perCell);
// The picture style: by the proportions stored during a mouse resize, else shared evenly; at
// least 5.
int imageCellSize(int index, int clientSize, int count, int lineWidth,
                  const std::vector<double>* proportions);

struct DefaultCellSize {
    int colWidth = 0;
    int rowHeight = 0;
};
// The picture style's default cell keeps the picture's proportions inside the client area; none
// for a picture without size.
std::optional<DefaultCellSize> imageDefaultCellSize(QSize client, int cols, int rows, int lineWidth,
                                                    QSize picture);

}  // namespace controls
