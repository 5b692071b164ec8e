#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <functional>

namespace controls {

// Which way a label's text is aligned, and which edge of the label stays put when it sizes
// itself to its text.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// The custom label that the program's labels derive from: no background of its own, sized to its
// caption in its font. Every caption or font change (its own font or one it inherits) runs
// AdjustBounds, which derived labels extend to re-place themselves after the sizing. "&x" in the
// caption underlines x, and Alt+x focuses FocusControl.
class AutoSizeLabel : public QLabel {
    Q_OBJECT

public:
    explicit AutoSizeLabel(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // Qt's name for SetCaption. QLabel::setText is not virtual: through a QLabel pointer the
    // label would not size itself, so code that holds one uses this class.
    void setText(const QString& text) { SetCaption(text); }

    TAlignment Alignment() const { return alignment_; }
    virtual void SetAlignment(TAlignment alignment);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    // Wrapped text keeps the label's width; its height follows the lines.
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool wordWrap);
    // Without it the label fills its rectangle with the palette's window colour.
    bool Transparent() const { return !autoFillBackground(); }
    void SetTransparent(bool transparent);

    QWidget* FocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget* control);

    // A left press followed by a release inside the label.
    std::function<void(QWidget& sender)> OnClick;

    // The ordinary automatic sizing: the caption's extent in the label's font, on one line (or
    // wrapped at the present width); a right-justified label keeps its right edge.
    virtual void AdjustBounds();

protected:
    // The ordinary handling fires OnClick.
    virtual void Click();

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int textFlags() const;

    QString caption_;
    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = true;
    QPointer<QWidget> focusControl_;
    // A left press began inside the label; a double-click's press does not count.
    bool pressed_ = false;
};

}  // namespace controls
