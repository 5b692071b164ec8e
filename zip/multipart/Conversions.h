#pragma once

#include <QString>

namespace zip {

// `name` with its last extension (if any) replaced by `extension`, which brings its dot.
QString WithExtension(const QString& name, const QString& extension);

}  // namespace zip
