#pragma once

#include <QString>

namespace artwork {

// Two sets of the eight 12 x 12 pieces of a picture panel's frame: frame-<piece> for framed
// groups (loaded as PNG images) and frame-blend-<piece> for the opacity mode (loaded as
// bitmaps). <piece> is top-left, top-center, top-right, center-left, center-right,
// bottom-left, bottom-center or bottom-right.
bool writePanelFrames(const QString& folder);

}  // namespace artwork
