/*
 * Keeps the state behind the 3-D map: the cells copied from the matrix, their extremes, the
 * selection flags, the camera and the spacing taken from breakpoints. Refresh takes the counts and
 * rebuilds the cells; a value change can rebuild through RefreshCellValue alone, with the counts
 * as they were. The extremes found there steer the colours, and typed characters move the camera.
 */
#include "controls/map3d/Map3DModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text/NumberText.h"

namespace controls {

namespace {

// The direction of forward and back, in radians. DrawScene aims the camera with the same −0.35, so
// the two must change together for forward to follow the view.
constexpr double kViewAngle = -0.35;
constexpr double kStep = 0.5;
constexpr double kTurnStep = 3;
constexpr double kTurnMax = 30;
constexpr double kTurnMin = -99;
constexpr double kTurnedBelow = -40;
constexpr char16_t kEnter = 0x0D;

// The order is the index into commands_, so it has to match the nine characters given to
// SetKeyboardCommand.
enum Command { TurnRight, TurnLeft, Forward, Back, Up, Down, TiltUp, TiltDown, Reset };

// The first breakpoint is the unit: with 500, 1000 and 2000 and a scale of 1, index 1 gives 500 /
// 500 × 4 = 4 and index 2 gives 8. A first breakpoint of 0 cannot be a divisor, so the default
// applies.
double spacing(Map3DVector* breakpoints, int index, double byDefault, double scale) {
    constexpr int kReferenceFactor = 4;
    double first = 0;
    if (!breakpoints || (breakpoints->GetData(first, 0), first == 0))
        return byDefault;
    if (index == 0)
        return kReferenceFactor * scale;
    double here = 0;
    double before = 0;
    breakpoints->GetData(here, index);
    breakpoints->GetData(before, index - 1);
    return (here - before) / first * kReferenceFactor * scale;
}

}  // namespace

void Map3DModel::Refresh(Map3DMatrix* matrix) {
    if (!matrix)
        return;
    colCount_ = matrix->ColCount();
    rowCount_ = matrix->RowCount();
    RefreshCellValue(*matrix);
}

void Map3DModel::RefreshCellValue(Map3DMatrix& matrix) {
    // The extremes are reset here rather than in Refresh: a data notice rebuilds through this
    // alone, and a lowered maximum must lower the colour scale and the lift.
    resetExtremes();
    rebuilding_ = true;
    cells_.clear();
    cells_.reserve(std::size_t(std::max(0, colCount_ * rowCount_)));
    // Column by column: the cell of column c and row r sits at (c − 1) × rowCount_ + r − 1, and
    // DrawScene and pointHeight index by that.
    for (int c = 1; c <= colCount_; ++c) {
        for (int r = 1; r <= rowCount_; ++r) {
            double value = 0;
            matrix.GetData(value, r - 1, c - 1);
            cells_.push_back({value * 0.1, selection_.contains(c, r), r, c});
            if (value > max_)
                max_ = platform::truncToInt32(value);
            if (value < min_)
                min_ = platform::truncToInt32(value);
        }
    }
    rebuilding_ = false;
}

void Map3DModel::resetExtremes() {
    // Starting from the opposite ends lets the first value set both; without cells min_ stays
    // above max_, which CalcolaColore takes as no range.
    max_ = std::numeric_limits<std::int32_t>::min();
    min_ = std::numeric_limits<std::int32_t>::max();
}

void Map3DModel::RefreshSelection() {
    for (Map3DCell& cell : cells_)
        cell.selected = selection_.contains(cell.col, cell.row);
}

void Map3DModel::SetSelection(const TCellRect& selection) {
    selection_ = selection;
    RefreshSelection();
}

Map3DColour Map3DModel::CalcolaColore(double height) const {
    int t = 255;
    if (min_ < max_) {
        // In double: the 32-bit difference of the extremes can overflow.
        const double range = double(max_) - double(min_);
        // Height is a tenth of the value, hence the 10. With extremes 0 and 100, a value of 0
        // gives 255, 50 gives 191 and 100 gives 128.
        t = int(std::trunc((max_ - 10 * height) * 127 / range + 128));
    }
    const float share = float(t) / 255.0f;
    return {1.0f, share, share, 1.0f};
}

void Map3DModel::SetResetViewValue(double angle, float x, float height, float z, float tilt) {
    // The angle gets the limits the turn keys keep to, since the reset copies it unchecked.
    reset_ = {std::clamp(angle, kTurnMin, kTurnMax), x, height, z, tilt};
}

Map3DTyped Map3DModel::Type(char16_t character) {
    const auto is = [&](Command command) {
        // Command bytes end at 255. When two commands share a character, the first matching branch
        // below wins.
        return character < 256 && character == commands_[command];
    };
    if (is(Forward)) {
        camera_.x += float(kStep * std::sin(kViewAngle));
        camera_.z -= float(kStep * std::cos(kViewAngle));
    } else if (is(TurnLeft)) {
        camera_.angle = std::min(camera_.angle + kTurnStep, kTurnMax);
        turned_ = camera_.angle < kTurnedBelow;
    } else if (is(TurnRight)) {
        camera_.angle = std::max(camera_.angle - kTurnStep, kTurnMin);
        turned_ = camera_.angle < kTurnedBelow;
    } else if (is(Back)) {
        camera_.x -= float(kStep * std::sin(kViewAngle));
        camera_.z += float(kStep * std::cos(kViewAngle));
    } else if (is(Reset)) {
        camera_ = reset_;
        turned_ = camera_.angle < kTurnedBelow;
    } else if (is(Up)) {
        camera_.height += 1;
    } else if (is(Down)) {
        camera_.height -= 1;
    } else if (is(TiltUp)) {
        camera_.tilt += 0.01f;
    } else if (is(TiltDown)) {
        camera_.tilt -= 0.01f;
    } else if (character == kEnter) {
        return Map3DTyped::TogglePanel;
    }
    return Map3DTyped::Camera;
}

double Map3DModel::CalcolaDistanzaColonne(int index) const {
    return spacing(colRef_, index, 4.0, 1.0);
}

double Map3DModel::CalcolaDistanzaRighe(int index) const {
    return spacing(rowRef_, index, 2.0, 0.5);
}

void Map3DModel::SetSphereRadius(float radius) {
    sphereRadius_ = std::clamp(radius, 0.05f, 0.25f);
}

}  // namespace controls
