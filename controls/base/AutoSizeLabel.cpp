/*
 * Keeps a label's bounds fitted to its caption and turns a left press and release into a click.
 * Caption, wrapping, auto-size and font changes all lead to AdjustBounds, which measures the text
 * with the same flags that paintEvent draws with. The mouse handlers share pressed_, which a press
 * sets and the next left release clears.
 */
#include "controls/base/AutoSizeLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <limits>

#include "controls/base/ControlCore.h"

namespace controls {

AutoSizeLabel::AutoSizeLabel(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Virtual dispatch in a constructor stops at this class, so a derived AdjustBounds does not
    // run here.
    AdjustBounds();
}

void AutoSizeLabel::SetCaption(const QString& caption) {
    // An unchanged caption returns before AdjustBounds, so setting it again does not restore a
    // size changed elsewhere.
    if (caption == caption_)
        return;
    caption_ = caption;
    QLabel::setText(caption);
    AdjustBounds();
}

void AutoSizeLabel::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    const Qt::Alignment horizontal = alignment == taRightJustify ? Qt::AlignRight
                                     : alignment == taCenter     ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignTop);
}

void AutoSizeLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    // Switching it off leaves the present size; switching it on fits the label at once.
    AdjustBounds();
}

void AutoSizeLabel::SetWordWrap(bool wordWrap) {
    setWordWrap(wordWrap);
    AdjustBounds();
}

void AutoSizeLabel::SetTransparent(bool transparent) {
    setAutoFillBackground(!transparent);
    update();
}

void AutoSizeLabel::SetFocusControl(QWidget* control) {
    focusControl_ = control;
    setBuddy(control);
}

int AutoSizeLabel::textFlags() const {
    return int(alignment()) | Qt::TextShowMnemonic | Qt::TextExpandTabs |
           (wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
}

void AutoSizeLabel::AdjustBounds() {
    if (!autoSize_)
        return;
    // An empty caption still takes one line, as a single space would.
    const QString measured = caption_.isEmpty() ? QStringLiteral(" ") : caption_;
    const QFontMetrics metrics(font());
    // Half the int range is practically unlimited room, yet leaves headroom when Qt adds offsets
    // to it.
    const int limit = std::numeric_limits<int>::max() / 2;
    const QRect room(0, 0, wordWrap() ? width() : limit, limit);
    const QSize extent = metrics.boundingRect(room, textFlags(), measured).size();
    const int newWidth = wordWrap() ? width() : extent.width();
    // At x 100 and width 50, a right-justified label growing to 80 moves to 100 + 50 - 80 = 70, so
    // its right edge stays at 150. Centred labels keep their left edge, like left-justified ones.
    const int left = alignment_ == taRightJustify ? x() + width() - newWidth : x();
    setBoundsOf(*this, left, y(), newWidth, extent.height());
}

void AutoSizeLabel::Click() {
    if (OnClick)
        OnClick(*this);
}

void AutoSizeLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Draws caption_ itself instead of calling QLabel's painting, so the text gets the measured
    // flags and a disabled label the style's disabled look.
    style()->drawItemText(&painter, contentsRect(), textFlags(), palette(), isEnabled(), caption_,
                          foregroundRole());
}

void AutoSizeLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
}

// The left button belongs to the label from press to release, so that the release comes back
// here even outside it; a plain QLabel would leave the press to its parent.
void AutoSizeLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    event->accept();
}

void AutoSizeLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    // Qt's default takes it for a press, and the release that ends a double-click is no click
    // of its own.
    event->accept();
}

void AutoSizeLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const bool clicked = pressed_ && rect().contains(event->position().toPoint());
    // Cleared before Click, whose handler may delete the label; no member is touched afterwards.
    pressed_ = false;
    if (clicked)
        Click();
}

}  // namespace controls
