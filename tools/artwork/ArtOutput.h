#pragma once

#include <QFont>
#include <QImage>
#include <QString>

namespace artwork {

// Writes `image` as <folder>/<name>.png, whole or not at all. Reports a failure on stderr.
bool savePicture(const QImage& image, const QString& folder, const QString& name);

// A transparent canvas in the format the program keeps its pictures in.
QImage transparentCanvas(int width, int height);

// The one typeface of the artwork, unhinted, so that the pictures come out the same on every
// machine that has it.
QFont artFont(int pixelSize, bool bold);

}  // namespace artwork
