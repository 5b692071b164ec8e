#pragma once

#include <QString>
#include <optional>

namespace app {

// The window caption and the information page's version line, made from the program's
// four-part version: the part before its last "." is the short version, the rest the build.
struct VersionCaptions {
    QString caption;
    QString labelVersion;
};

// Nothing for an empty version. Edition 1 is the Tarnvel kit.
std::optional<VersionCaptions> versionCaptions(const QString& fileVersion, int edition);

}  // namespace app
