#pragma once

#include <QDir>
#include <QString>
#include <QtGlobal>

// Where the gallery's pictures go: gallery/ under the test's working folder, or the folder
// named by VELMOR_GALLERY_DIR.
inline QString galleryFolder() {
    const QString chosen = qEnvironmentVariable("VELMOR_GALLERY_DIR");
    const QString folder =
        chosen.isEmpty() ? QDir::current().filePath(QStringLiteral("gallery")) : chosen;
    QDir().mkpath(folder);
    return folder;
}
