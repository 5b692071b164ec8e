/*
 * Ties the bound matrix, breakpoint vectors and live values to one model, which the OpenGL child
 * draws. Keys and the value panel change the selection or write to the matrix; the matrix's notice
 * returns through WMDataChanged, which rereads the cells and asks for a frame. Edits therefore
 * request no frame of their own, and the setters for bound values leave DrawScene to the caller.
 * The child holds a reference to the model and must be deleted before it. Without OpenGL the
 * control still keeps its model and edits.
 */
#include "controls/map3d/Zul3DMap.h"

#include <QPushButton>
#include <cmath>

#include "controls/entry/numeric/NumericEdit.h"
#include "controls/map3d/Map3DEdit.h"
#include "controls/map3d/Map3DGlView.h"
#include "controls/map3d/Map3DValuePanel.h"
#include "controls/map3d/Map3DWorkingPoint.h"

namespace controls {

namespace {

constexpr char16_t kEnter = 0x0D;

// Compares addresses as the common base type. An empty binding matches nothing, not even a null
// source.
template <class T>
bool is(const DataBinding<T>& binding, const TZulSerialData* source) {
    return binding && static_cast<const TZulSerialData*>(binding.get()) == source;
}

}  // namespace

TZul3DMap::TZul3DMap(QWidget* parent) : ControlBase(parent) {
    setFocusPolicy(Qt::StrongFocus);
    panel_ = new Map3DValuePanel(this);
    connect(&panel_->Ok(), &QPushButton::clicked, this, &TZul3DMap::ButtonOKClick);
    connect(&panel_->Cancel(), &QPushButton::clicked, this, &TZul3DMap::ButtonAnnullaClick);
    panel_->Entry().OnKeyPress = [this](QWidget&, QChar& key) { EditPress(key); };
    EnableOpenGL();
    placePanel();
}

TZul3DMap::~TZul3DMap() {
    // The child draws from the model, which goes before Qt deletes the children.
    delete glView_;
}

void TZul3DMap::SetMatrix(TZulMatrix* matrix) {
    data_.set(matrix);
    Refresh();
}

void TZul3DMap::SetColRef(TZulVector* vector) {
    colRef_.set(vector);
    // The old access object dies in this assignment while the model still points to it, so the
    // model must get the new pointer, or null, straight afterwards.
    colAccess_ = vector ? std::make_unique<ZulVectorAccess>(vector) : nullptr;
    model_.SetColRef(colAccess_.get());
    placeWorkingPoint();
}

void TZul3DMap::SetRowRef(TZulVector* vector) {
    rowRef_.set(vector);
    rowAccess_ = vector ? std::make_unique<ZulVectorAccess>(vector) : nullptr;
    model_.SetRowRef(rowAccess_.get());
    placeWorkingPoint();
}

void TZul3DMap::SetHorizontalPosition(TZulPacketData* value) {
    horizontal_.set(value);
    placeWorkingPoint();
}

void TZul3DMap::SetVerticalPosition(TZulPacketData* value) {
    vertical_.set(value);
    placeWorkingPoint();
}

void TZul3DMap::SetBackGroundColor(platform::TColor colour) {
    // Kept here as well, because EnableOpenGL hands it to a view created later.
    background_ = colour;
    if (glView_)
        glView_->SetBackGroundColor(colour);
    OpenGLInitWorld();
}

void TZul3DMap::SetSphereColor(TSphereColor mode) {
    model_.SetSphereColorMode(mode);
    DrawScene();
}

void TZul3DMap::SetSphereCustomColor(platform::TColor colour) {
    model_.SetSphereColor(colour);
    DrawScene();
}

void TZul3DMap::SetSphereRadius(float radius) {
    model_.SetSphereRadius(radius);
    DrawScene();
}

void TZul3DMap::SetDefaultDistance(bool on) {
    model_.SetDefaultDistance(on);
    placeWorkingPoint();
    DrawScene();
}

void TZul3DMap::SetSelection(const TCellRect& selection) {
    model_.SetSelection(selection);
}

void TZul3DMap::Refresh() {
    if (!data_)
        return;
    ZulMatrixAccess access(data_.get());
    model_.Refresh(&access);
    // Placed after the rebuild, since the model's new column and row counts limit the point.
    placeWorkingPoint();
}

void TZul3DMap::RefreshCellValue() {
    if (!data_)
        return;
    ZulMatrixAccess access(data_.get());
    model_.RefreshCellValue(access);
    placeWorkingPoint();
}

void TZul3DMap::DrawScene() {
    ++drawScenes_;
    // A breakpoint vector destroyed meanwhile no longer sets the spacing.
    model_.SetColRef(colRef_ ? colAccess_.get() : nullptr);
    model_.SetRowRef(rowRef_ ? rowAccess_.get() : nullptr);
    if (glView_) {
        // Only schedules a repaint, so the drawing happens later from whatever the model then
        // holds.
        glView_->update();
        ++framesRequested_;
    }
}

void TZul3DMap::SetResetViewValue(double angle, float x, float height, float z, float tilt) {
    model_.SetResetViewValue(angle, x, height, z, tilt);
    DrawScene();
}

void TZul3DMap::EnableOpenGL() {
    if (glView_ || !OpenGLAvailable())
        return;
    glView_ = new Map3DGlView(model_, this);
    glView_->SetBackGroundColor(background_);
    // Focus given to the view passes to this control, whose key handlers do the work.
    glView_->setFocusProxy(this);
    glView_->setGeometry(rect());
    // Keeps the view beneath the value panel, which is its sibling.
    glView_->lower();
    glView_->show();
}

void TZul3DMap::DisableOpenGL() {
    delete glView_;
    // Cleared because the other methods test this pointer before using the view, and EnableOpenGL
    // creates a new one only when it is null.
    glView_ = nullptr;
}

void TZul3DMap::OpenGLInitWorld() {
    inViewContext(&Map3DGlView::OpenGLInitWorld);
}

void TZul3DMap::OpenGLViewportDef() {
    inViewContext(&Map3DGlView::OpenGLViewportDef);
}

void TZul3DMap::inViewContext(void (Map3DGlView::*step)()) {
    if (!glView_ || !glView_->isValid())
        return;
    glView_->makeCurrent();
    (glView_->*step)();
    glView_->doneCurrent();
}

void TZul3DMap::DrawLines(Map3DSink& sink, const Map3DCellShape& cell) const {
    controls::DrawLines(sink, cell);
}

void TZul3DMap::DrawTriangles(Map3DSink& sink, const Map3DCellShape& cell) const {
    controls::DrawTriangles(model_, sink, cell);
}

void TZul3DMap::DrawSphere(Map3DSink& sink) const {
    controls::DrawSphere(model_, sink);
}

void TZul3DMap::DrawCone(Map3DSink& sink) const {
    controls::DrawCone(sink);
}

void TZul3DMap::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    ControlBase::KeyDown(key, modifiers);
    // The base handler takes the key by reference and may set it to 0 to consume it. The data
    // check also covers ctrlKey, which uses the matrix without testing it.
    if (key != 0 && data_)
        editKey(key, modifiers);
}

void TZul3DMap::editKey(int key, Qt::KeyboardModifiers modifiers) {
    // Ctrl is tested first, so Ctrl with Shift edits values and does not grow the selection.
    if (modifiers & Qt::ControlModifier) {
        ctrlKey(key);
        return;
    }
    const Map3DArrow arrow = ArrowOf(key, model_.Turned());
    const int cols = model_.ColCount();
    const int rows = model_.RowCount();
    model_.SetSelection(modifiers & Qt::ShiftModifier
                            ? GrowSelection(model_.Selection(), arrow, cols, rows)
                            : MoveSelection(model_.Selection(), arrow, cols, rows));
    DrawScene();
}

void TZul3DMap::ctrlKey(int key) {
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return;
    const bool up = key == Qt::Key_Up;
    const TCellRect selection = model_.Selection();
    ZulMatrixAccess access(data_.get());
    // A selection of more than one cell is stepped in whatever edit mode; the mode matters only
    // for a single cell.
    const bool block = selection.Left != selection.Right || selection.Top != selection.Bottom;
    if (block || editMode_ == emSingle) {
        StepSelection(access, selection, up ? 1 : -1);
    } else if (editMode_ == emMultiple) {
        // The selection counts from 1 and the cell functions from 0, row first: Left 3, Top 2
        // becomes row 1, column 2.
        if (up)
            RaiseCell(access, selection.Top - 1, selection.Left - 1);
        else
            LowerCell(access, selection.Top - 1, selection.Left - 1);
    } else {
        // In the remaining mode the owner's handler makes the change; without one the key does
        // nothing.
        auto& event = up ? OnCustumRise : OnCustumUnrise;
        if (event)
            event(*this, data_.get(), selection);
    }
}

void TZul3DMap::KeyPress(QChar& key) {
    ControlBase::KeyPress(key);
    if (key.isNull())
        return;
    // The model handles the character itself and reports back only when the panel must be toggled.
    // A frame is requested either way.
    if (model_.Type(key.unicode()) == Map3DTyped::TogglePanel)
        EnterPress();
    DrawScene();
}

void TZul3DMap::EnterPress() {
    // Tested before the toggle, so with the flag off an open panel is not closed here either.
    if (!EnableModPanel)
        return;
    // Asks whether the panel itself was hidden, not whether it is on screen, so the toggle also
    // works while the parent window is not shown.
    if (!panel_->isHidden()) {
        panel_->hide();
        return;
    }
    panel_->show();
    panel_->raise();
    panel_->Entry().setFocus(Qt::OtherFocusReason);
}

void TZul3DMap::EditPress(QChar& key) {
    // The entry has settled its value before its owner hears Enter.
    if (key != QChar(kEnter) || !data_)
        return;
    applyPanel();
    closePanel();
}

void TZul3DMap::ButtonOKClick() {
    if (!data_)
        return;
    applyPanel();
    closePanel();
}

void TZul3DMap::ButtonAnnullaClick() {
    closePanel();
}

// Callers check that a matrix is bound. The value goes to the selection as it stands now, not as
// it was when the panel opened.
void TZul3DMap::applyPanel() {
    // Rounded half away from zero, so that −1 and −100 act as typed.
    const double value = std::round(panel_->Entry().StoredValue());
    ZulMatrixAccess access(data_.get());
    ApplyValue(access, model_.Selection(), panel_->Mode(), value);
}

void TZul3DMap::closePanel() {
    panel_->hide();
    // Takes the focus back from the panel, so that the next keys reach the map.
    setFocus(Qt::OtherFocusReason);
}

void TZul3DMap::BoundsChanged(const QRect& before) {
    ControlBase::BoundsChanged(before);
    // No layout manages the children, so the view is resized and the panel moved by hand at each
    // change of bounds.
    if (glView_)
        glView_->setGeometry(rect());
    placePanel();
}

void TZul3DMap::placePanel() {
    // Bottom right corner: a 200 by 142 panel in a 600 by 400 control goes to (400, 258). In a
    // control narrower than the panel the left position turns negative and the panel's left side
    // is cut off.
    panel_->move(width() - panel_->width(), height() - panel_->height());
}

void TZul3DMap::WMDataChanged(const TZulSerialData* source) {
    ControlBase::WMDataChanged(source);
    // The rebuild's own first read announces the values it is reading.
    if (model_.Rebuilding())
        return;
    // A null source names no particular value and is treated like a change of the matrix.
    // RefreshCellValue also places the working point again, so changed breakpoints or live values
    // are covered too.
    if (!source || is(data_, source)) {
        RefreshCellValue();
        DrawScene();
    } else if (is(colRef_, source) || is(rowRef_, source)) {
        placeWorkingPoint();
        // Drawn even if the point stayed put, because breakpoints also set the spacing of the
        // cells.
        DrawScene();
    } else if (is(horizontal_, source) || is(vertical_, source)) {
        // Live values change nothing but the working point, so a frame is requested only when it
        // differs.
        if (placeWorkingPoint())
            DrawScene();
    }
}

void TZul3DMap::WMChangeDataDim(int cols, int rows) {
    ControlBase::WMChangeDataDim(cols, rows);
    // New dimensions need the cells rebuilt, not just their values reread.
    Refresh();
    DrawScene();
}

bool TZul3DMap::placeWorkingPoint() {
    std::optional<Map3DPoint> point;
    // The access objects outlive a destroyed vector, so the bindings are tested as well. If
    // anything is missing the point stays empty, which removes one shown earlier.
    if (data_ && colAccess_ && rowAccess_ && colRef_ && rowRef_ && horizontal_ && vertical_ &&
        !model_.ListaCelle().empty()) {
        point = WorkingPointOf(horizontal_->GetDouble(), *colAccess_, model_.ColCount(),
                               vertical_->GetDouble(), *rowAccess_, model_.RowCount());
    }
    // Two empty points also count as equal, so an incomplete set of bindings does not report a
    // change each time.
    if (point == model_.WorkingPoint())
        return false;
    model_.SetWorkingPoint(point);
    return true;
}

}  // namespace controls
