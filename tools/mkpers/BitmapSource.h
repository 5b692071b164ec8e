#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace mkpers {

using NamedPng = std::pair<QString, QByteArray>;

// A C++ source that defines personalisation::embeddedBitmaps() over `bitmaps`, their names as
// UTF-8. The library embeds the pictures this way because it may link nothing but the C++
// runtime.
QByteArray bitmapSource(const std::vector<NamedPng>& bitmaps);

}  // namespace mkpers
