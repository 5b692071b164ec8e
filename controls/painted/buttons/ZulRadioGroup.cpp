/*
 * Lays out, paints and hit-tests radio items inside one widget, working out positions from the
 * current size and font at each use. paintEvent and ItemAt both build on ButtonRect and
 * halfFontHeight, so text and click bands move together. A left press turns its height into an
 * item, stores it and calls OnClick if the choice changed; SetItems and SetItemIndex change the
 * choice without calling it.
 */
#include "controls/painted/buttons/ZulRadioGroup.h"

#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

#include "controls/base/FocusMoves.h"

namespace controls {

namespace {

constexpr int kButtonSize = 12;
constexpr int kButtonLeft = 8;
constexpr int kPictureTextGap = 10;
constexpr int kMarkTextOffset = 20;

}  // namespace

TZulRadioGroup::TZulRadioGroup(QWidget* parent) : QGroupBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

void TZulRadioGroup::SetItems(const QStringList& items) {
    items_ = items;
    // The checked position survives a new list while it is still in range: index 2 stays with
    // three items and becomes -1 with two.
    if (itemIndex_ >= items_.size())
        itemIndex_ = -1;
    update();
}

void TZulRadioGroup::SetItemIndex(int index) {
    itemIndex_ = index >= 0 && index < items_.size() ? index : -1;
    update();
}

void TZulRadioGroup::SetColumns(int columns) {
    // ButtonRect divides by columns_, so it must not reach 0.
    columns_ = std::max(1, columns);
    update();
}

void TZulRadioGroup::SetPictureChecked(const TPicture& picture) {
    pictureChecked_ = picture;
    update();
}

void TZulRadioGroup::SetPictureNotChecked(const TPicture& picture) {
    pictureNotChecked_ = picture;
    update();
}

void TZulRadioGroup::SetTransparent(bool transparent) {
    transparent_ = transparent;
    setAutoFillBackground(!transparent);
    update();
}

int TZulRadioGroup::halfFontHeight() const {
    // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize() returns
    // -1.
    return QFontInfo(font()).pixelSize() / 2;
}

// All divisions truncate, as the layout the items were designed for did.
QRect TZulRadioGroup::ButtonRect(int index) const {
    // Dividing by n + 1 leaves equal gaps and is valid for an empty list: height 100 with 3 items
    // gives tops 25, 50 and 75. perColumn rounds up, so 5 items in 2 columns give 3 and index 3
    // opens column 1, at left 108 for a width of 210. Tops keep growing across columns, which lets
    // ItemAt work from y alone.
    const int n = int(items_.size());
    const int spacing = height() / (n + 1);
    const int perColumn = (n + columns_ - 1) / columns_;
    const int column = perColumn > 0 ? index / perColumn : 0;
    const int left = kButtonLeft + column * ((width() - 10) / columns_);
    return QRect(left, (index + 1) * spacing, kButtonSize, kButtonSize);
}

int TZulRadioGroup::ItemAt(int y) const {
    const int half = halfFontHeight();
    int hit = -1;
    for (int i = 0; i < items_.size(); ++i) {
        const int top = ButtonRect(i).top();
        // With half 8 and top 25 the band runs from 21 to 39. The loop does not stop at a match,
        // so where bands overlap the later item wins.
        if (top - half + kButtonSize / 3 <= y && y <= top + kButtonSize / 2 + half)
            hit = i;
    }
    return hit;
}

const TPicture& TZulRadioGroup::pictureOf(int index) const {
    return index == itemIndex_ ? pictureChecked_ : pictureNotChecked_;
}

void TZulRadioGroup::paintEvent(QPaintEvent* event) {
    QGroupBox::paintEvent(event);
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const int half = halfFontHeight();
    for (int i = 0; i < items_.size(); ++i) {
        const QRect button = ButtonRect(i);
        const TPicture& picture = pictureOf(i);
        int textLeft = button.left() + kMarkTextOffset;
        if (picture.GraphicKind() == TPicture::Kind::Bitmap && !picture.Empty()) {
            // Centred on the middle of the mark's square: a picture 20 high at top 25 starts at 25
            // + 6 - 10 = 21.
            const QRect target(button.left(), button.top() + kButtonSize / 2 - picture.Height() / 2,
                               picture.Width(), picture.Height());
            picture.Draw(painter, target);
            textLeft = target.left() + target.width() + kPictureTextGap;
        } else {
            QStyleOptionButton mark;
            mark.initFrom(this);
            mark.rect = button;
            // initFrom copies the whole group's state, so focus or hover would otherwise show on
            // every mark.
            mark.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
            mark.state |= i == itemIndex_ ? QStyle::State_On : QStyle::State_Off;
            style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &mark, &painter, this);
        }
        // The same expression as the upper bound in ItemAt; change both together, or clicks drift
        // away from the text.
        const int textTop = button.top() - half + kButtonSize / 3;
        painter.drawText(QRect(textLeft, textTop, std::max(0, width() - textLeft), height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, items_[i]);
    }
}

void TZulRadioGroup::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (CanFocus(this))
        setFocus(Qt::MouseFocusReason);
    const int hit = ItemAt(int(event->position().y()));
    // Compared before itemIndex_ is overwritten. A press outside every band keeps the present
    // choice.
    const bool changed = hit >= 0 && hit != itemIndex_;
    if (hit >= 0)
        itemIndex_ = hit;
    update();
    // Called last, so the handler already reads the new ItemIndex.
    if (changed && OnClick)
        OnClick();
}

void TZulRadioGroup::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

}  // namespace controls
