/*
 * Builds picture paths from a base name and a suffix, loads each through programPicture, and hands
 * the results to a button's three states or a panel's frame pieces. Nothing is cached, so each
 * call loads its pictures again.
 */
#include "controls/ProgramPictures.h"

#include <QtDebug>
#include <array>

#include "controls/ButtonImage.h"
#include "controls/PanelImage.h"

namespace controls {

namespace {

// Named in the order of PanelPiece.
constexpr std::array<const char*, kPanelPieceCount> kPieceNames{
    "top-left",     "top-right",     "top-center",  "bottom-left",
    "bottom-right", "bottom-center", "center-left", "center-right"};

}  // namespace

TPicture programPicture(const QString& name, TPicture::Kind kind) {
    TPicture picture;
    QString error;
    // A failed load is only logged: the caller still gets the picture, as LoadFromFile left it.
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
    for (int i = 0; i < kPanelPieceCount; ++i) {
        // The index selects both piece and file name, so the two orders must agree: for set "box",
        // piece 0 loads ":/pictures/box-top-left.png".
        panel.SetPicture(
            PanelPiece(i),
            programPicture(set + QLatin1Char('-') + QLatin1String(kPieceNames[i]), kind));
    }
}

}  // namespace controls
