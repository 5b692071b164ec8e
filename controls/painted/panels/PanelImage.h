#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "controls/painted/Colors.h"
#include "controls/painted/Picture.h"
#include "controls/painted/panels/PanelPieces.h"

namespace controls {

// A container whose border is built from eight pictures: corners at their natural size, edges
// stretched between them, so that one small set of pieces frames a group of any size. Its own
// painting is a colour fill with a centred caption; Transparent and the opacity mode leave that
// out and let the parent show through instead.
class TPanelImage : public QWidget {
    Q_OBJECT

public:
    explicit TPanelImage(QWidget* parent = nullptr);

    // Corners are drawn at their natural size, edges stretched between them. Each setter copies
    // the picture and repaints.
    const TPicture& PictureTopLeft() const { return picture(PanelPiece::TopLeft); }
    const TPicture& PictureTopCenter() const { return picture(PanelPiece::TopCenter); }
    const TPicture& PictureTopRight() const { return picture(PanelPiece::TopRight); }
    const TPicture& PictureCenterLeft() const { return picture(PanelPiece::CenterLeft); }
    const TPicture& PictureCenterRight() const { return picture(PanelPiece::CenterRight); }
    const TPicture& PictureBottomLeft() const { return picture(PanelPiece::BottomLeft); }
    const TPicture& PictureBottomCenter() const { return picture(PanelPiece::BottomCenter); }
    const TPicture& PictureBottomRight() const { return picture(PanelPiece::BottomRight); }
    void SetPictureTopLeft(const TPicture& value) { setPicture(PanelPiece::TopLeft, value); }
    void SetPictureTopCenter(const TPicture& value) { setPicture(PanelPiece::TopCenter, value); }
    void SetPictureTopRight(const TPicture& value) { setPicture(PanelPiece::TopRight, value); }
    void SetPictureCenterLeft(const TPicture& value) { setPicture(PanelPiece::CenterLeft, value); }
    void SetPictureCenterRight(const TPicture& value) {
        setPicture(PanelPiece::CenterRight, value);
    }
    void SetPictureBottomLeft(const TPicture& value) { setPicture(PanelPiece::BottomLeft, value); }
    void SetPictureBottomCenter(const TPicture& value) {
        setPicture(PanelPiece::BottomCenter, value);
    }
    void SetPictureBottomRight(const TPicture& value) {
        setPicture(PanelPiece::BottomRight, value);
    }

    // Opacity mode: only bitmap pieces are drawn, each with AlphaValue; pieces of other kinds
    // are kept for when the mode is switched off.
    bool AlphaBlend() const { return alphaBlend_; }
    void SetAlphaBlend(bool alphaBlend);
    // A value outside 0 to 255 is stored as 255.
    int AlphaValue() const { return alphaValue_; }
    void SetAlphaValue(int value);
    // In the opacity mode, the top edge's picture alone is stretched over the whole panel.
    bool SingleImage() const { return singleImage_; }
    void SetSingleImage(bool singleImage);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

    TColor Color() const { return color_; }
    void SetColor(TColor colour);
    // Centred both ways, in the palette's window-text colour.
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    // Fits the panel to its visible children (largest right and bottom edge) whenever they are
    // added, removed, shown, hidden, moved or resized in a way that changes the sums of their
    // widths and heights. Children stay where they are. Children placed by the panel's own
    // layout are fitted at the size the layout asks for them. A fitted panel keeps its size in
    // its parent's layout too.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    const TPicture& picture(PanelPiece piece) const { return pictures_[int(piece)]; }
    void setPicture(PanelPiece piece, const TPicture& picture);
    void drawOwnPainting(QPainter& painter) const;
    void drawPieces(QPainter& painter) const;
    void drawPiecesBlended(QPainter& painter) const;
    PanelPieceRects pieceRects() const;
    // Fitting from inside a paint would paint again and fit again; the check waits for the
    // event loop instead, once however many children changed.
    void queueExtentCheck();
    void checkExtent();
    QList<QWidget*> visibleChildren() const;
    void fit(QSize size);

    std::array<TPicture, kPanelPieceCount> pictures_;
    bool alphaBlend_ = false;
    int alphaValue_ = 255;
    bool singleImage_ = false;
    bool transparent_ = false;
    TColor color_ = clWhite;
    QString caption_;
    bool autoSize_ = false;
    // (sum of widths, sum of heights) of the visible children: only a change of it refits.
    QSize extent_{0, 0};
    bool extentCheckQueued_ = false;
    // The size of the last fit; invalid before the first.
    QSize fitted_;
    QSizePolicy policyBeforeAutoSize_;
};

}  // namespace controls
