/*
 * Turns library names into the names of the files that stand for them, changing the file part of a
 * path and leaving its folder alone.
 */
#include "platform/files/RuntimeLibraryNames.h"

#include "platform/files/Folders.h"

namespace platform {

QString runtimeFileName(const QString& libraryName) {
    const auto is = [&](const char* name) {
        return libraryName.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
    };
    if (is("Resources.dll"))
        return QStringLiteral("Resources.rcc");
    if (is("Vivera.dll"))
        return QStringLiteral("Vivera.rcc");
    if (is("Languages.dll"))
        return QStringLiteral("Languages.lng");
    // Tested after the three special names, which end in ".dll" too and would otherwise become
    // ".so".
    if (libraryName.endsWith(QLatin1StringView(".dll"), Qt::CaseInsensitive))
        return libraryName.chopped(4) + QStringLiteral(".so");
    return libraryName;
}

QString runtimeFilePath(const QString& libraryName) {
    const QString path = dataFilePath(libraryName);
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/data/Vivera.dll" is cut into "/data/" and "Vivera.dll" and gives "/data/Vivera.rcc".
    return path.left(slash + 1) + runtimeFileName(path.mid(slash + 1));
}

}  // namespace platform
