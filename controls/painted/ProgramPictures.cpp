#include "controls/painted/ProgramPictures.h"

#include <QtDebug>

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
    button.SetPictureNotSelected(face("normal"));
    button.SetPictureFocused(face("focused"));
    button.SetPictureSelected(face("selected"));
}

void setPanelFrame(TPanelImage& panel, const QString& set, TPicture::Kind kind) {
    for (const FramePiece& piece : kFramePieces)
        (panel.*
         piece.set)(programPicture(set + QLatin1Char('-') + QLatin1String(piece.name), kind));
}

}  // namespace controls
