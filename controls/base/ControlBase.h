#pragma once

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWidget>

#include "controls/base/ControlCore.h"
#include "controls/base/TypedKey.h"

namespace controls {

// A data-bound control over the Qt widget class it derives from (QLineEdit, QComboBox,
// QCheckBox, QFrame, AutoSizeLabel): hands the widget's events to ControlCore. A template
// cannot carry Q_OBJECT; the concrete controls do.
template <class QtWidget>
class ControlBase : public QtWidget, public ControlCore {
public:
    explicit ControlBase(QWidget* parent = nullptr)
        : QtWidget(parent), ControlCore(static_cast<QWidget&>(*this)) {
        constructed();
    }

    // Changes the control's own Visible flag, which its satellites follow.
    void setVisible(bool visible) override { requestVisible(visible); }

protected:
    void setWidgetVisible(bool visible) override { QtWidget::setVisible(visible); }

    bool event(QEvent* event) override {
        if (!beforeEvent(*event))
            return true;
        const bool handled = QtWidget::event(event);
        afterEvent(*event);
        return handled;
    }

    void keyPressEvent(QKeyEvent* event) override {
        runKeySteps(*this, *event, [this](QKeyEvent& key) { QtWidget::keyPressEvent(&key); });
    }

    void keyReleaseEvent(QKeyEvent* event) override {
        keyReleased(*event);
        QtWidget::keyReleaseEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override {
        QtWidget::focusInEvent(event);
        focusIn(*event);
    }

    void focusOutEvent(QFocusEvent* event) override {
        QtWidget::focusOutEvent(event);
        focusOut(*event);
    }

    void moveEvent(QMoveEvent* event) override {
        QtWidget::moveEvent(event);
        geometryMaybeChanged();
    }

    void resizeEvent(QResizeEvent* event) override {
        QtWidget::resizeEvent(event);
        geometryMaybeChanged();
    }
};

}  // namespace controls
