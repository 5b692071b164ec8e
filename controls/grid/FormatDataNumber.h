#pragma once

#include <QString>

namespace controls {

// A value as a grid cell shows it: the general number form for an empty format, else the
// pattern of `format`.
QString FormatDataNumber(double value, const QString& format);

}  // namespace controls
