// Draws the program's own pictures into the folder given as the only argument: button faces,
// panel frames, gauge dials, indicator lamps and status pictures. The output is committed under
// resources/pictures; run this (build target "artwork") whenever the art changes.
#include <QGuiApplication>
#include <cstdio>

#include "tools/artwork/ButtonFaceArt.h"
#include "tools/artwork/DialArt.h"
#include "tools/artwork/LampArt.h"
#include "tools/artwork/PanelFrameArt.h"
#include "tools/artwork/StatusArt.h"

int main(int argc, char** argv) {
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmor_artwork <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool faces = artwork::writeButtonFaces(folder);
    const bool frames = artwork::writePanelFrames(folder);
    const bool dials = artwork::writeDials(folder);
    const bool lamps = artwork::writeLamps(folder);
    const bool status = artwork::writeStatusPictures(folder);
    return faces && frames && dials && lamps && status ? 0 : 1;
}
