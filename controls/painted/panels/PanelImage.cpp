/*
 * Paints a panel framed by eight pictures and, with AutoSize on, sizes it to its children. The
 * appearance setters store a value and schedule a repaint, in which paintEvent takes the plain or
 * the blended path, with rectangles from panelPieceRects. Sizing runs apart from painting: child
 * events, layout requests and showing the panel lead to queueExtentCheck, which posts a single
 * checkExtent to the event loop; that measures the children and hands the wanted size to fit.
 */
#include "controls/painted/panels/PanelImage.h"

#include <QChildEvent>
#include <QPainter>
#include <algorithm>

namespace controls {

TPanelImage::TPanelImage(QWidget* parent) : QWidget(parent) {
    resize(80, 80);
}

void TPanelImage::setPicture(PanelPiece piece, const TPicture& picture) {
    pictures_[int(piece)] = picture;
    update();
}

void TPanelImage::SetAlphaBlend(bool alphaBlend) {
    alphaBlend_ = alphaBlend;
    update();
}

void TPanelImage::SetAlphaValue(int value) {
    alphaValue_ = value < 0 || value > 255 ? 255 : value;
    update();
}

void TPanelImage::SetSingleImage(bool singleImage) {
    singleImage_ = singleImage;
    update();
}

void TPanelImage::SetTransparent(bool transparent) {
    transparent_ = transparent;
    update();
}

void TPanelImage::SetColor(TColor colour) {
    color_ = colour;
    update();
}

void TPanelImage::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TPanelImage::SetAutoSize(bool autoSize) {
    // The early return also protects the saved policy: a second call with true would save Fixed as
    // the policy to restore later.
    if (autoSize == autoSize_)
        return;
    autoSize_ = autoSize;
    // A parent's layout would otherwise stretch or squeeze the panel away from its fit.
    if (autoSize_) {
        policyBeforeAutoSize_ = sizePolicy();
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        queueExtentCheck();
    } else {
        setSizePolicy(policyBeforeAutoSize_);
    }
}

QSize TPanelImage::sizeHint() const {
    if (!autoSize_)
        return QWidget::sizeHint();
    // Before the first fit the hint is the current size, which the Fixed policy then holds in the
    // parent's layout.
    return fitted_.isValid() ? fitted_ : size();
}

bool TPanelImage::event(QEvent* event) {
    // The own layout asks again when a child's wish changed, even if the child's size did not.
    if (event->type() == QEvent::LayoutRequest)
        queueExtentCheck();
    return QWidget::event(event);
}

PanelPieceRects TPanelImage::pieceRects() const {
    PanelPieceSizes sizes;
    for (int i = 0; i < kPanelPieceCount; ++i)
        sizes[i] = pictures_[i].Empty() ? QSize(0, 0) : pictures_[i].Size();
    return panelPieceRects(size(), sizes);
}

void TPanelImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!transparent_ && !alphaBlend_)
        drawOwnPainting(painter);
    if (alphaBlend_)
        drawPiecesBlended(painter);
    else
        drawPieces(painter);
}

void TPanelImage::drawOwnPainting(QPainter& painter) const {
    painter.fillRect(rect(), fromTColor(color_, palette()));
    if (caption_.isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, caption_);
}

void TPanelImage::drawPieces(QPainter& painter) const {
    const PanelPieceRects rects = pieceRects();
    for (int i = 0; i < kPanelPieceCount; ++i) {
        // A corner drawn at a point keeps its picture's own size, while an edge is scaled into its
        // rectangle, which has no positive extent when the corners leave no room.
        if (isPanelCorner(PanelPiece(i)))
            pictures_[i].Draw(painter, rects[i].topLeft());
        else if (rects[i].width() > 0 && rects[i].height() > 0)
            pictures_[i].Draw(painter, rects[i]);
    }
}

void TPanelImage::drawPiecesBlended(QPainter& painter) const {
    const auto isBitmap = [](const TPicture& picture) {
        return picture.GraphicKind() == TPicture::Kind::Bitmap;
    };
    // If the top edge's picture is not a bitmap, nothing is drawn here, whatever the other pieces
    // hold.
    if (singleImage_) {
        const TPicture& whole = PictureTopCenter();
        if (isBitmap(whole))
            whole.Draw(painter, rect(), alphaValue_);
        return;
    }
    const PanelPieceRects rects = pieceRects();
    for (int i = 0; i < kPanelPieceCount; ++i) {
        if (isBitmap(pictures_[i]) && rects[i].width() > 0 && rects[i].height() > 0)
            pictures_[i].Draw(painter, rects[i], alphaValue_);
    }
}

void TPanelImage::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (!event->child()->isWidgetType())
        return;
    // The filter brings a child's own moves, resizes and visibility changes to eventFilter. A
    // child just added may still be under construction, so it is measured later, from the queue.
    if (event->added())
        event->child()->installEventFilter(this);
    else if (event->removed())
        event->child()->removeEventFilter(this);
    else
        return;
    queueExtentCheck();
}

bool TPanelImage::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        // These two arrive even while the panel itself is hidden, matching the isVisibleTo test in
        // visibleChildren.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::Move:
        case QEvent::Resize:
            queueExtentCheck();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void TPanelImage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    queueExtentCheck();
}

void TPanelImage::queueExtentCheck() {
    if (!autoSize_ || extentCheckQueued_)
        return;
    extentCheckQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { checkExtent(); }, Qt::QueuedConnection);
}

QList<QWidget*> TPanelImage::visibleChildren() const {
    QList<QWidget*> visible;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isVisibleTo(this))
            visible.append(child);
    }
    return visible;
}

void TPanelImage::checkExtent() {
    // Cleared before measuring, so that changes caused by the fit itself can queue another check.
    extentCheckQueued_ = false;
    if (!autoSize_)
        return;
    const QList<QWidget*> children = visibleChildren();
    QSize extent(0, 0);
    for (const QWidget* child : children)
        extent += child->size();
    // The own layout sizes the children from the panel's size, so their edges would only
    // follow the panel down to its margins; the layout's own wish does not move with it.
    const bool laidOut = layout() != nullptr;
    if (extent == extent_ && !laidOut)
        return;
    // Stored even with no visible child: the panel then keeps its size, and the next child shown
    // counts as a change from (0, 0).
    extent_ = extent;

    if (children.isEmpty())
        return;
    if (laidOut) {
        // The base class hint asks the layout; the override would return the last fitted size and
        // freeze the panel there.
        fit(QWidget::sizeHint());
        return;
    }
    // Children of 50x20 at (0, 0) and 30x20 at (60, 10) have the extent (80, 40) but are fitted at
    // 90x30, the farthest right and bottom edges.
    int right = 0;
    int bottom = 0;
    for (const QWidget* child : children) {
        right = std::max(right, child->x() + child->width());
        bottom = std::max(bottom, child->y() + child->height());
    }
    fit(QSize(right, bottom));
}

void TPanelImage::fit(QSize size) {
    // The parent's layout is told only of a new fit, but resize always runs, since something else
    // may have resized the panel in between.
    if (size != fitted_) {
        fitted_ = size;
        updateGeometry();
    }
    resize(size);
}

}  // namespace controls
