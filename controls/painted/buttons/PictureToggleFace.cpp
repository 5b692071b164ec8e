#include "controls/painted/buttons/PictureToggleFace.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QPainter>

#include "controls/painted/Colors.h"

namespace controls {

namespace {

constexpr int kEnabledOpacity = 255;
constexpr int kDisabledOpacity = 150;
constexpr int kCaptionGap = 5;

// Qt's own repaint of a state change covers the whole box and would erase the caption under a
// picture-only repaint; the box asks for the picture's rectangle itself.
class NoRepaintScope {
public:
    explicit NoRepaintScope(QWidget& widget)
        : widget_(widget), previous_(widget.testAttribute(Qt::WA_UpdatesDisabled)) {
        widget_.setAttribute(Qt::WA_UpdatesDisabled, true);
    }
    ~NoRepaintScope() { widget_.setAttribute(Qt::WA_UpdatesDisabled, previous_); }
    NoRepaintScope(const NoRepaintScope&) = delete;
    NoRepaintScope& operator=(const NoRepaintScope&) = delete;

private:
    QWidget& widget_;
    bool previous_;
};

}  // namespace

const TPicture& PictureToggleFace::pictureOf(const QAbstractButton& button) const {
    return button.isChecked() ? PictureChecked : PictureNotChecked;
}

bool PictureToggleFace::replacesSystemFace(const QAbstractButton& button, bool faceOn) const {
    return faceOn && !pictureOf(button).Empty();
}

QRect PictureToggleFace::pictureRect(const QAbstractButton& button) const {
    const TPicture& picture = pictureOf(button);
    return QRect(0, (button.height() - picture.Height()) / 2, picture.Width(), picture.Height());
}

QRect PictureToggleFace::togglePictureOnly(QAbstractButton& button,
                                           const std::function<void()>& toggle) const {
    QRect region = pictureRect(button);
    {
        const NoRepaintScope pictureOnly(button);
        toggle();
    }
    return region | pictureRect(button);
}

void PictureToggleFace::paint(QPainter& painter, const QAbstractButton& button,
                              bool withCaption) const {
    const TPicture& picture = pictureOf(button);
    if (picture.GraphicKind() != TPicture::Kind::Bitmap)
        return;
    // isEnabled() is false as well when the parent is disabled.
    const bool enabled = button.isEnabled();
    picture.Draw(painter, pictureRect(button), enabled ? kEnabledOpacity : kDisabledOpacity);
    if (!withCaption)
        return;
    painter.setFont(button.font());
    painter.setPen(enabled ? button.palette().color(QPalette::WindowText) : fromTColor(clGray));
    // The text's top, not its baseline: a negative font height added to the height centres the
    // line for usual fonts.
    const int fontHeight = -QFontInfo(button.font()).pixelSize();
    const int left = picture.Width() + kCaptionGap;
    const int top = (fontHeight + button.height() - 2) / 2;
    painter.drawText(QRect(left, top, std::max(0, button.width() - left), button.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine,
                     button.text());
}

bool IsThemeClassic() {
    return false;
}

}  // namespace controls
