#pragma once

#include <QFrame>
#include <array>
#include <functional>
#include <memory>

#include "controls/base/ControlBase.h"
#include "controls/base/DataBinding.h"
#include "controls/map3d/Map3DData.h"
#include "controls/map3d/Map3DModel.h"
#include "controls/map3d/Map3DScene.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"

namespace controls {

class Map3DGlView;
class Map3DValuePanel;
class TZul3DMap;

// A selection the owner raises or lowers by its own rule, instead of the view's step.
using TCustumEditEvent =
    std::function<void(TZul3DMap& Sender, TZulMatrix* Matrix, TCellRect Selection)>;

// An advance map as a lit 3-D surface the installer turns and walks round with the keyboard,
// with a selection of cells raised, lowered or set from the keyboard or a small value panel,
// and the engine's live working point. Every edit goes through the matrix, whose notice then
// redraws the view.
class TZul3DMap : public ControlBase<QFrame> {
    Q_OBJECT

public:
    explicit TZul3DMap(QWidget* parent = nullptr);
    ~TZul3DMap() override;

    // --- Bound values
    TZulMatrix* Data() const { return data_.get(); }
    // Builds the cells without drawing them; none keeps the previous matrix's cells.
    void SetMatrix(TZulMatrix* matrix);
    TZulVector* ColRef() const { return colRef_.get(); }
    void SetColRef(TZulVector* vector);
    TZulVector* RowRef() const { return rowRef_.get(); }
    void SetRowRef(TZulVector* vector);
    TZulPacketData* HorizontalPosition() const { return horizontal_.get(); }
    void SetHorizontalPosition(TZulPacketData* value);
    TZulPacketData* VerticalPosition() const { return vertical_.get(); }
    void SetVerticalPosition(TZulPacketData* value);

    // --- Look; the background and the three flags show at the next frame.
    platform::TColor BackGroundColor() const { return background_; }
    void SetBackGroundColor(platform::TColor colour);
    TSphereColor SphereColorMode() const { return model_.SphereColorMode(); }
    void SetSphereColor(TSphereColor mode);
    platform::TColor SphereColor() const { return model_.SphereColor(); }
    void SetSphereCustomColor(platform::TColor colour);
    float SphereRadius() const { return model_.SphereRadius(); }
    void SetSphereRadius(float radius);
    bool EnableDrawSphere() const { return model_.EnableDrawSphere; }
    void SetEnableDrawSphere(bool on) { model_.EnableDrawSphere = on; }
    bool EnableDrawLine() const { return model_.EnableDrawLine; }
    void SetEnableDrawLine(bool on) { model_.EnableDrawLine = on; }
    bool EnableDrawTriangles() const { return model_.EnableDrawTriangles; }
    void SetEnableDrawTriangles(bool on) { model_.EnableDrawTriangles = on; }
    bool DefaultDistance() const { return model_.DefaultDistance(); }
    void SetDefaultDistance(bool on);

    // --- Editing
    TEditMode EditMode() const { return editMode_; }
    void SetEditMode(TEditMode mode) { editMode_ = mode; }
    bool EnableModPanel = true;
    const TCellRect& Selection() const { return model_.Selection(); }
    void SetSelection(const TCellRect& selection);
    TCustumEditEvent OnCustumRise;
    TCustumEditEvent OnCustumUnrise;

    // --- Operations
    void Refresh();
    void RefreshCellValue();
    void RefreshSelection() { model_.RefreshSelection(); }
    void ClearListaCelle() { model_.ClearListaCelle(); }
    // Asks for a frame; Qt joins the requests of one pass into one.
    void DrawScene();
    void ReDraw() { DrawScene(); }
    void SetResetViewValue(double angle, float x, float height, float z, float tilt);
    void SetKeyboardCommand(const std::array<unsigned char, 9>& commands) {
        model_.SetKeyboardCommand(commands);
    }
    void EnableOpenGL();
    void DisableOpenGL();
    // The lights, blending and clear colour of the view's context, and its viewport and
    // projection; nothing while OpenGL is inactive or before the context exists.
    void OpenGLInitWorld();
    void OpenGLViewportDef();
    // The scene's own steps for one cell, into a sink the caller chooses.
    void DrawLines(Map3DSink& sink, const Map3DCellShape& cell) const;
    void DrawTriangles(Map3DSink& sink, const Map3DCellShape& cell) const;
    void DrawSphere(Map3DSink& sink) const;
    void DrawCone(Map3DSink& sink) const;
    // Red 1, green and blue falling from white at the smallest value to half at the largest.
    Map3DColour CalcolaColore(double height) const { return model_.CalcolaColore(height); }
    // The spacing after column (row) `index` from the breakpoints, or the default one.
    double CalcolaDistanzaColonne(int index) const { return model_.CalcolaDistanzaColonne(index); }
    double CalcolaDistanzaRighe(int index) const { return model_.CalcolaDistanzaRighe(index); }
    void EnterPress();
    void EditPress(QChar& key);
    void ButtonOKClick();
    void ButtonAnnullaClick();

    const Map3DModel& Model() const { return model_; }
    Map3DValuePanel& ValuePanel() const { return *panel_; }
    // None while OpenGL is inactive.
    Map3DGlView* GlView() const { return glView_; }
    int DrawSceneCount() const { return drawScenes_; }
    int FramesRequested() const { return framesRequested_; }

    void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void KeyPress(QChar& key) override;

protected:
    void BoundsChanged(const QRect& before) override;
    void WMDataChanged(const TZulSerialData* source) override;
    void WMChangeDataDim(int cols, int rows) override;

private:
    void editKey(int key, Qt::KeyboardModifiers modifiers);
    void ctrlKey(int key);
    void applyPanel();
    void closePanel();
    void placePanel();
    // `step` into the view's context, made current for it; nothing before the context exists.
    void inViewContext(void (Map3DGlView::*step)());
    // True when the working point moved or appeared or went.
    bool placeWorkingPoint();

    Map3DModel model_;
    DataBinding<TZulMatrix> data_{*this};
    DataBinding<TZulVector> colRef_{*this};
    DataBinding<TZulVector> rowRef_{*this};
    DataBinding<TZulPacketData> horizontal_{*this};
    DataBinding<TZulPacketData> vertical_{*this};
    std::unique_ptr<ZulMatrixAccess> matrixAccess_;
    std::unique_ptr<ZulVectorAccess> colAccess_;
    std::unique_ptr<ZulVectorAccess> rowAccess_;

    platform::TColor background_ = platform::clSilver;
    TEditMode editMode_ = emSingle;
    Map3DValuePanel* panel_ = nullptr;
    Map3DGlView* glView_ = nullptr;
    int drawScenes_ = 0;
    int framesRequested_ = 0;
};

}  // namespace controls
