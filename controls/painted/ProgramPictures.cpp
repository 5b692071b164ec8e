#include "controls/painted/ProgramPictures.h"

#include <QEvent>
#include <QImage>
#include <QtDebug>
#include <utility>

#include "controls/painted/buttons/ButtonImage.h"
#include "controls/painted/panels/PanelImage.h"

namespace controls {

namespace {

// Each piece of a frame set: the picture's name and where the panel takes it.
struct FramePiece {
    const char* name;
    void (TPanelImage::*set)(const TPicture&);
};
constexpr FramePiece kFramePieces[] = {
    {"top-left", &TPanelImage::SetPictureTopLeft},
    {"top-right", &TPanelImage::SetPictureTopRight},
    {"top-center", &TPanelImage::SetPictureTopCenter},
    {"bottom-left", &TPanelImage::SetPictureBottomLeft},
    {"bottom-right", &TPanelImage::SetPictureBottomRight},
    {"bottom-center", &TPanelImage::SetPictureBottomCenter},
    {"center-left", &TPanelImage::SetPictureCenterLeft},
    {"center-right", &TPanelImage::SetPictureCenterRight},
};

constexpr char kDisabledFaceName[] = "DisabledFace";

// The normal face with its symbol greyed, as a disabled button greys its caption: every pixel
// turns grey and moves halfway to white, so the dark symbol reads as a light grey one on a
// lighter face.
TPicture greyedFace(const TPicture& normal) {
    QImage pixels = normal.Image().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int grey = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return TPicture(pixels, normal.GraphicKind());
}

// A disabled button always wears its normal face: this puts the greyed one in its place for as
// long as the button is disabled. It lives as long as the button, whose child it is.
class DisabledFace final : public QObject {
public:
    DisabledFace(TButtonImage& button, TPicture normal)
        : QObject(&button),
          button_(button),
          normal_(std::move(normal)),
          disabled_(greyedFace(normal_)) {
        setObjectName(QLatin1String(kDisabledFaceName));
        button.installEventFilter(this);
        wear();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange)
            wear();
        return false;
    }

private:
    void wear() { button_.SetPictureNotSelected(button_.isEnabled() ? normal_ : disabled_); }

    TButtonImage& button_;
    TPicture normal_;
    TPicture disabled_;
};

}  // namespace

TPicture programPicture(const QString& name, TPicture::Kind kind) {
    TPicture picture;
    QString error;
    if (!picture.LoadFromFile(QStringLiteral(":/pictures/%1.png").arg(name), kind, &error))
        qWarning().noquote() << error;
    return picture;
}

void setButtonFaces(TButtonImage& button, const QString& family) {
    const auto face = [&family](const char* state) {
        return programPicture(family + QLatin1Char('-') + QLatin1String(state),
                              TPicture::Kind::PngImage);
    };
    // Faces set anew replace a disabled face made from the faces before.
    delete button.findChild<QObject*>(QLatin1String(kDisabledFaceName), Qt::FindDirectChildrenOnly);
    button.SetPictureNotSelected(face("normal"));
    button.SetPictureFocused(face("focused"));
    button.SetPictureSelected(face("selected"));
}

void setSymbolButtonFaces(TButtonImage& button, const QString& family) {
    setButtonFaces(button, family);
    new DisabledFace(button, button.PictureNotSelected());
}

void setPanelFrame(TPanelImage& panel, const QString& set, TPicture::Kind kind) {
    for (const FramePiece& piece : kFramePieces)
        (panel.*
         piece.set)(programPicture(set + QLatin1Char('-') + QLatin1String(piece.name), kind));
}

}  // namespace controls
