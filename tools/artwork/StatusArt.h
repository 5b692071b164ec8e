#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace artwork {

// An ignition key on a round plate of `plate` colour.
QImage drawKey(int size, const QColor& plate);
// A relay contact, closed (active) or open (at rest), lit in `light`.
QImage drawRelay(int size, bool closed, const QColor& light);

// key-on, key-off, relay-active and relay-rest: the level emulator's status pictures.
bool writeStatusPictures(const QString& folder);

}  // namespace artwork
