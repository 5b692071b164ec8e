/*
 * Splits the version text at its last point and words the two parts for display.
 */
#include "app/startup/VersionCaptions.h"

namespace app {

std::optional<VersionCaptions> versionCaptions(const QString& fileVersion, int edition) {
    if (fileVersion.isEmpty())
        return std::nullopt;
    const qsizetype lastPoint = fileVersion.lastIndexOf(u'.');
    const QString shortVersion = lastPoint < 0 ? QString() : fileVersion.left(lastPoint);
    const QString build = fileVersion.mid(lastPoint + 1);
    const QString title = edition == 1 ? QStringLiteral("Tarnvel") : QStringLiteral("Velmor");
    return VersionCaptions{
        title + QStringLiteral("  V: ") + shortVersion,
        QStringLiteral("VERSION: ") + shortVersion + QStringLiteral(" (Build ") + build + u')'};
}

}  // namespace app
