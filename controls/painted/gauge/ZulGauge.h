#pragma once

#include <QWidget>

#include "controls/painted/Colors.h"
#include "controls/painted/Picture.h"
#include "controls/painted/gauge/NeedleGeometry.h"
#include "controls/painted/gauge/NeedlePainter.h"

namespace controls {

// A round instrument: a dial picture with a needle drawn into a copy of it, the needle's angle
// proportional to Value between 0 and MaxValue. The live status poll sets Value ten times a
// second, so an unchanged value costs nothing and a changed one costs one copy of the dial.
//
// Every setter redraws, except where it ignores the value. Setting the dial resets the needle's
// radius, hub and centre to the dial's, so a window sets the dial first and its own values
// after.
class TZULGauge : public QWidget {
    Q_OBJECT

public:
    explicit TZULGauge(QWidget* parent = nullptr);

    // No range check: an arc may run either way and past a full turn.
    int StartAngle() const { return needle_.startAngle; }
    void SetStartAngle(int degrees);
    int EndAngle() const { return needle_.endAngle; }
    void SetEndAngle(int degrees);
    // A negative maximum is stored as 0. Value is left as it is.
    int MaxValue() const { return needle_.maxValue; }
    void SetMaxValue(int maxValue);
    // Clamped to at most MaxValue, then to at least 0. Redraws only when it changes, and on the
    // first assignment.
    int Value() const { return needle_.value; }
    void SetValue(int value);
    // Half the needle's base angle: above 90 becomes 90, 0 or less is ignored.
    int AngoloWidthLancetta() const { return needle_.halfWidth; }
    void SetAngoloWidthLancetta(int degrees);
    // Needle length in percent of the dial's smaller side; 0 or less is ignored.
    int Raggio() const { return needle_.raggio; }
    void SetRaggio(int percent);
    // Hub radius in percent of the needle length; 0 or less becomes 1.
    int RaggioPallino() const { return needle_.raggioPallino; }
    void SetRaggioPallino(int percent);
    // The needle's centre in dial pixels, clamped to the gauge's width and height.
    int CentroX() const { return needle_.centre.x(); }
    void SetCentroX(int x);
    int CentroY() const { return needle_.centre.y(); }
    void SetCentroY(int y);
    // A line in the hub's colour from the centre to the tip.
    bool NeedleMiddle() const { return needleMiddle_; }
    void SetNeedleMiddle(bool needleMiddle);
    TColor ColoreLancetta() const { return coloreLancetta_; }
    void SetColoreLancetta(TColor colour);
    TColor ColoreCerchioLancetta() const { return coloreCerchioLancetta_; }
    void SetColoreCerchioLancetta(TColor colour);

    // Reading the dial also redraws the gauge from it.
    const TPicture& DialImage();
    // Any kind of picture is taken and kept as a 32-bit bitmap, the only kind a needle can be
    // drawn into. Resets Raggio to 40, RaggioPallino to 10 and the centre to the dial's middle,
    // without clamping.
    void SetDialImage(const TPicture& dial);

    // What the gauge shows: the dial with the needle. Drawing on it lasts until the next
    // redraw.
    TPicture& Picture() { return picture_; }
    const TPicture& Picture() const { return picture_; }

    // The gauge takes its picture's size whenever the picture changes.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawNeedle();
    void eraseNeedle();
    void fitToPicture();

    TPicture dial_;
    TPicture picture_;
    // Angles, value, sizes and centre as set, with the dial's size: what places the needle.
    NeedleSettings needle_;
    bool needleMiddle_ = false;
    TColor coloreLancetta_ = clRed;
    TColor coloreCerchioLancetta_ = clBlack;
    bool autoSize_ = true;
    bool firstValuePending_ = true;
    NeedlePainter needlePainter_;
    // Where the last needle was drawn, and the picture's key right after: an unchanged key says
    // that nothing else has drawn on the picture since.
    QRect needleArea_;
    qint64 drawnKey_ = 0;
};

}  // namespace controls
