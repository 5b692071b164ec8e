#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QPainter;

namespace app {

// The main window's status bar: four sunken panels side by side, the last one taking the rest of
// the width. A panel is plain text, or owner-drawn through OnDrawPanel.
class TStatusBarPanels : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPanelCount = 4;
    static constexpr int kHeight = 30;

    explicit TStatusBarPanels(QWidget* parent = nullptr);

    QString PanelText(int index) const { return panels_.at(index).text; }
    void SetPanelText(int index, const QString& text);
    bool PanelOwnerDrawn(int index) const { return panels_.at(index).ownerDrawn; }
    void SetPanelOwnerDrawn(int index, bool ownerDrawn);
    // The panel's rectangle inside its frame, where the text or the owner's drawing goes.
    QRect PanelRect(int index) const;

    // Draws an owner-drawn panel: painter, panel index, panel rectangle.
    std::function<void(QPainter& painter, int index, const QRect& rect)> OnDrawPanel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Panel {
        QString text;
        bool ownerDrawn = false;
    };
    int panelWidth(int index) const;

    std::array<Panel, kPanelCount> panels_;
};

}  // namespace app
