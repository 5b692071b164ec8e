#pragma once

#include <QLineEdit>
#include <QPoint>
#include <QPointer>

#include "controls/base/AutoSizeLabel.h"
#include "controls/base/ChildLabel.h"
#include "controls/base/ControlBase.h"
#include "controls/base/Resizer.h"
#include "controls/entry/numeric/LimitIndex.h"
#include "controls/entry/numeric/NumericRules.h"
#include "controls/skin/SkinMembers.h"

namespace controls {

// A free numeric entry with a caption label of its own, limits and a step, an optional skin and
// unit label, and a simple mover of its own: unlocked, the user drags its middle to move it on a
// grid of 10 and its edges to resize it.
class TZulLabeledEdit : public ControlBase<QLineEdit>, public SkinMembers {
    Q_OBJECT

public:
    explicit TZulLabeledEdit(QWidget* parent = nullptr);

    double GetPrecision() const { return limits_.precision; }
    void SetPrecision(double precision) { limits_.precision = precision; }
    // kMaxLimit is MaxValue, kMinLimit MinValue. A limit that would cross the other one, or that
    // is not finite, is refused silently.
    double GetLimit(int index) const;
    void SetLimit(int index, double limit);
    bool Validation() const { return validation_; }
    void SetValidation(bool validation) { validation_ = validation; }

    double GetDouble() const;
    // A value that is not finite is ignored.
    void SetDouble(double value);
    // The text's whole number; out of the limits or off the step it rewrites the text, but the
    // number read is what it answers.
    int GetInt();
    void SetInt(int value);

    AutoSizeLabel* EditLabel() const { return label_; }
    TLabelPosition LabelPosition() const { return labelPosition_; }
    void SetLabelPosition(TLabelPosition position);
    int LabelSpacing() const { return labelSpacing_; }
    void SetLabelSpacing(int pixels);

    // At run time the shape's left spacing is only stored; the shape stays where it is.
    void SetShapeLeftSpacing(int pixels) { skinSet().StoreShapeLeftSpacing(pixels); }

    // --- The mover.
    int ResizingBorder() const { return resizingBorder_; }
    // Ignored below 0 and from the smaller of the field's width and height up.
    void SetResizingDistance(int pixels);
    TResizingMode ResizingMode() const { return resizingMode_; }
    void SetResizingMode(TResizingMode mode) { resizingMode_ = mode; }
    bool LockControl() const { return locked_; }
    // Ends any drag and gives the field its own cursor back.
    void SetLockControl(bool lock);

    void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void KeyPress(QChar& key) override;
    void DoEnter() override;
    void DoExit() override;

protected:
    void BoundsChanged(const QRect& before) override;
    void EnabledChanged(bool enabled) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValue(double value);
    // The caption takes the new name while it is empty or still the old name, case ignored.
    void renamed(const QString& name);
    void placeLabel();
    void hover(QPoint at);
    void drag(QPoint at);

    numeric_rules::labeled::Limits limits_;
    double stored_ = 0;
    bool validation_ = true;
    QPointer<AutoSizeLabel> label_;
    // The name the caption may still carry.
    QString name_;
    TLabelPosition labelPosition_ = lpAbove;
    int labelSpacing_ = 3;
    int resizingBorder_ = 8;
    TResizingMode resizingMode_ = TResizingMode(raHorizontal) | raMove;
    bool locked_ = true;
    bool dragging_ = false;
    int zone_ = 0;
    QPoint start_;
};

}  // namespace controls
