/*
 * Gives the drawing code its blank canvas and font, and writes the finished pictures as PNG files
 * through a temporary file.
 */
#include "tools/artwork/ArtOutput.h"

#include <QFont>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>

namespace artwork {

bool savePicture(const QImage& image, const QString& folder, const QString& name) {
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    QSaveFile file(path);
    QImageWriter writer(&file, "png");
    // The order matters: commit() puts the file in place only after a complete write.
    const bool written = file.open(QIODevice::WriteOnly) && writer.write(image) && file.commit();
    if (!written) {
        // If opening failed, the writer never ran and still reports UnknownError, so the file
        // holds the reason.
        const QString reason = writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                            : file.errorString();
        std::fprintf(stderr, "artwork: %s cannot be written: %s\n", qPrintable(path),
                     qPrintable(reason));
    }
    return written;
}

QImage transparentCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::transparent);
    return image;
}

QFont artFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace artwork
