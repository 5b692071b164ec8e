#pragma once

#include <QString>

#include "controls/painted/Picture.h"

namespace controls {

class TButtonImage;
class TPanelImage;

// The program's own pictures, compiled in as :/pictures/<name>.png: button faces
// (<family>-normal, -focused, -selected), panel frames (<set>-top-left ... <set>-bottom-right),
// gauge dials (dial-rpm-9000, dial-rpm-10000, dial-trimmer), lamps (led-red, led-gray) and the
// level emulator's status (key-on, key-off, relay-active, relay-rest).

// An empty picture, with a warning, when the program has no picture of that name.
TPicture programPicture(const QString& name, TPicture::Kind kind);

// The three faces of a family, loaded as PNG images.
void setButtonFaces(TButtonImage& button, const QString& family);

// The faces of a family whose pictures carry the button's symbol instead of a caption, and a
// fourth that the button wears while disabled: the normal one with the symbol greyed, as a
// captioned button greys its caption.
void setSymbolButtonFaces(TButtonImage& button, const QString& family);

// The eight pieces of a frame set. Framed groups load them as PNG images; the opacity mode
// draws only bitmaps, so its set is loaded as bitmaps.
void setPanelFrame(TPanelImage& panel, const QString& set, TPicture::Kind kind);

}  // namespace controls
