#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

#include "controls/painted/panels/PanelImage.h"
#include "platform/Colour.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class TextSource;

namespace scope {

class ChartSeries;
class ScopeChart;
class TraceSettings;

// The oscilloscope's trace dialog: a semi-transparent panel inside the window that lists the
// traces and edits how each looks. Edits go into the settings in memory; OK writes the file,
// Cancel leaves it as it was.
class TraceDialog final : public controls::TPanelImage {
    Q_OBJECT

public:
    // How the traces took new settings. A reloaded file shows them by itself (or says why it
    // could not load), so only settings applied in place are confirmed to the user.
    enum class Applied { InPlace, ByReloadingTheFile };

    struct Context {
        TraceSettings& settings;
        TextSource& texts;
        // The window's caption, which messages take.
        std::function<QString()> caption;
        // Runs before the dialog opens: the traces' check states are stored first.
        std::function<void()> saveTraceChecks;
        // Runs after OK has saved: the traces take the new settings, either in place or by
        // loading the file on show again.
        std::function<Applied()> applyTraceSettings;
        // The sections the dialog lists, in order.
        std::function<QStringList()> traceNames;
    };

    TraceDialog(QWidget& window, Context context);

    void MenuGestioneTracceClick();
    void TreeViewChange();
    void TreeViewDblClick();
    void CheckBoxTraceVisibleClick();
    void PanelColorClick();
    void ButtonColorClick();
    void ComboBoxStyleChange();
    void UpDown1Click();
    void EditGraphFactorKeyUp();
    void ButtonOKClick();
    void ButtonCancelClick();
    void ApplyLanguage();
    // Ctrl and a press pick the panel up, moves carry it, the release puts it down: each answers
    // whether the panel took the event, so that other presses reach the controls beneath.
    bool PanelTracceMouseDown(const QMouseEvent& event);
    bool PanelTracceMouseMove(const QMouseEvent& event);
    bool PanelTracceMouseUp();
    // The swatch is clickable: the hand-point cursor while the mouse is over it.
    void PanelColorMouseMove();
    void PanelColorMouseLeave();

    // A press with Ctrl held picked the panel up; the moves carry it from the screen point of
    // the last one.
    bool DraggingPanel() const { return draggingPanel_; }
    QPoint DragPoint() const { return dragPoint_; }

    QLabel* LabelTitle;
    QTreeWidget* TreeView;
    ScopeChart* ChartPreview;
    ChartSeries* Series1;
    QLabel* LabelSeriesName;
    QCheckBox* CheckBoxTraceVisible;
    QLabel* PanelColor;
    QPushButton* ButtonColor;
    QLabel* Labelwidth;
    QSpinBox* UpDown1;
    QLabel* LabelStyle;
    QComboBox* ComboBoxStyle;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QLabel* LabelTraceNumber;
    QLabel* LabelGraphFactor;
    QLineEdit* EditGraphFactor;
    QLabel* LabelFileFactor;
    QLineEdit* EditFileFactor;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The section of the selected node; empty when none is selected.
    QString selectedSection() const;
    void writeKey(const QString& key, const QString& value);
    void setSwatch(platform::TColor colour);
    void showError(const QString& text);

    Context context_;
    platform::TColor swatch_ = platform::clWhite;
    bool draggingPanel_ = false;
    QPoint dragPoint_;
};

}  // namespace scope
