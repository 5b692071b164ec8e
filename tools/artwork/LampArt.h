#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace artwork {

// A round indicator lamp, lit or dark, on a transparent square.
QImage drawLamp(int size, const QColor& colour);

// led-red and led-gray, the two states of the live-value window's lamps.
bool writeLamps(const QString& folder);

}  // namespace artwork
