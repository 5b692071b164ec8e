#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "controls/map3d/Map3DData.h"
#include "platform/Colour.h"

namespace controls {

// 1-based cell numbers, bounds included.
struct TCellRect {
    int Left = 1;
    int Top = 1;
    int Right = 1;
    int Bottom = 1;
    bool operator==(const TCellRect&) const = default;
    bool contains(int col, int row) const {
        return Left <= col && col <= Right && Top <= row && row <= Bottom;
    }
};

enum TSphereColor { scDynamic, scFixed };
enum TEditMode { emSingle, emMultiple, emCustom };

struct Map3DCell {
    double height = 0;
    bool selected = false;
    int row = 0;
    int col = 0;
};

struct Map3DCamera {
    double angle = 0;
    float x = 0.85f;
    float height = 2.0f;
    float z = -2.0f;
    float tilt = 0.028f;
};

struct Map3DColour {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
};

// Where the working point lies, in fractional 0-based column and row numbers.
struct Map3DPoint {
    double col = 0;
    double row = 0;
    bool operator==(const Map3DPoint&) const = default;
};

// What a typed character asked of the view.
enum class Map3DTyped { Camera, TogglePanel };

// The cells, camera, selection and drawing options of the 3-D map view, apart from any window.
class Map3DModel {
public:
    // The matrix's counts, then the cells; nothing without a matrix.
    void Refresh(Map3DMatrix* matrix);
    // Rebuilds the cells with the counts taken at the last Refresh. Cells the matrix cannot
    // give read as 0.
    void RefreshCellValue(Map3DMatrix& matrix);
    void RefreshSelection();
    void ClearListaCelle() { cells_.clear(); }
    // True while RefreshCellValue walks the matrix: a notice its reads cause must not start
    // another walk.
    bool Rebuilding() const { return rebuilding_; }

    const std::vector<Map3DCell>& ListaCelle() const { return cells_; }
    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    std::int32_t MaxValue() const { return max_; }
    std::int32_t MinValue() const { return min_; }

    const TCellRect& Selection() const { return selection_; }
    // Recomputes the flags.
    void SetSelection(const TCellRect& selection);

    // Red 1, green and blue falling from white at the smallest value to half at the largest.
    Map3DColour CalcolaColore(double height) const;

    // --- Camera
    const Map3DCamera& Camera() const { return camera_; }
    const Map3DCamera& ResetView() const { return reset_; }
    bool Turned() const { return turned_; }
    // Takes effect at the reset key.
    void SetResetViewValue(double angle, float x, float height, float z, float tilt);
    // Turn −3°, turn +3°, forward, back, up, down, tilt up, tilt down, reset view.
    void SetKeyboardCommand(const std::array<unsigned char, 9>& commands) { commands_ = commands; }
    const std::array<unsigned char, 9>& KeyboardCommand() const { return commands_; }
    Map3DTyped Type(char16_t character);

    // --- Spacing
    void SetColRef(Map3DVector* vector) { colRef_ = vector; }
    void SetRowRef(Map3DVector* vector) { rowRef_ = vector; }
    Map3DVector* ColRef() const { return colRef_; }
    Map3DVector* RowRef() const { return rowRef_; }
    bool DefaultDistance() const { return defaultDistance_; }
    void SetDefaultDistance(bool on) { defaultDistance_ = on; }
    double CalcolaDistanzaColonne(int index) const;
    double CalcolaDistanzaRighe(int index) const;
    bool ColumnsFromBreakpoints() const { return colRef_ && !defaultDistance_; }
    bool RowsFromBreakpoints() const { return rowRef_ && !defaultDistance_; }

    // --- Drawing options
    TSphereColor SphereColorMode() const { return sphereMode_; }
    void SetSphereColorMode(TSphereColor mode) { sphereMode_ = mode; }
    platform::TColor SphereColor() const { return sphereColour_; }
    void SetSphereColor(platform::TColor colour) { sphereColour_ = colour; }
    float SphereRadius() const { return sphereRadius_; }
    void SetSphereRadius(float radius);
    bool EnableDrawSphere = true;
    bool EnableDrawLine = true;
    bool EnableDrawTriangles = true;

    // --- Working point, none while a binding it needs is missing
    const std::optional<Map3DPoint>& WorkingPoint() const { return workingPoint_; }
    void SetWorkingPoint(const std::optional<Map3DPoint>& point) { workingPoint_ = point; }

private:
    void resetExtremes();

    std::vector<Map3DCell> cells_;
    int colCount_ = 0;
    int rowCount_ = 0;
    std::int32_t max_ = 0;
    std::int32_t min_ = 0;
    bool rebuilding_ = false;
    TCellRect selection_;

    Map3DCamera camera_;
    Map3DCamera reset_;
    bool turned_ = false;
    std::array<unsigned char, 9> commands_{'d', 'a', 'w', 's', 'z', 'x', 'c', 'v', 'r'};

    Map3DVector* colRef_ = nullptr;
    Map3DVector* rowRef_ = nullptr;
    bool defaultDistance_ = false;

    TSphereColor sphereMode_ = scFixed;
    platform::TColor sphereColour_ = platform::clBlack;
    float sphereRadius_ = 0.15f;
    std::optional<Map3DPoint> workingPoint_;
};

}  // namespace controls
