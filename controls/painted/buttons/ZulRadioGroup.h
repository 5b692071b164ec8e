#pragma once

#include <QGroupBox>
#include <QRect>
#include <QStringList>
#include <functional>

#include "controls/painted/Picture.h"

namespace controls {

// A group of radio items drawn and hit-tested by the group itself, with no button widgets: the
// items are spread evenly down the group's height, each with the picture of its state (or the
// style's radio mark when that picture is not a bitmap) and its text. A click at the height of
// an item's text checks it, wherever it falls across the group.
class TZulRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit TZulRadioGroup(QWidget* parent = nullptr);

    const QStringList& Items() const { return items_; }
    void SetItems(const QStringList& items);
    // −1 when no item is checked.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    int Columns() const { return columns_; }
    // At least 1.
    void SetColumns(int columns);

    const TPicture& PictureChecked() const { return pictureChecked_; }
    void SetPictureChecked(const TPicture& picture);
    const TPicture& PictureNotChecked() const { return pictureNotChecked_; }
    void SetPictureNotChecked(const TPicture& picture);
    // No fill of its own: the parent shows behind the frame and the items.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

    // The 12 × 12 square of item `index`'s radio mark.
    QRect ButtonRect(int index) const;
    // The item a click at height `y` checks, or −1.
    int ItemAt(int y) const;

    // Fired when a click changed the checked item.
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The negative pixel height of the group's font, halved and made positive.
    int halfFontHeight() const;
    const TPicture& pictureOf(int index) const;

    QStringList items_;
    int itemIndex_ = -1;
    int columns_ = 1;
    TPicture pictureChecked_;
    TPicture pictureNotChecked_;
    bool transparent_ = false;
};

}  // namespace controls
