/*
 * Translates library names ending in .dll into the file names used here, leaving other names
 * unchanged. runtimeFilePath() translates the last path component and keeps the folder before it.
 */
#include "platform/RuntimeLibraryNames.h"

#include "platform/Folders.h"

namespace platform {

QString runtimeFileName(const QString& libraryName) {
    const auto is = [&](const char* name) {
        return libraryName.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
    };
    // The exact names come before the general .dll rule, which would otherwise turn
    // "Resources.dll" into "Resources.so".
    if (is("Resources.dll"))
        return QStringLiteral("Resources.rcc");
    if (is("Vivera.dll"))
        return QStringLiteral("Vivera.rcc");
    if (is("Languages.dll"))
        return QStringLiteral("Languages.lng");
    if (libraryName.endsWith(QLatin1StringView(".dll"), Qt::CaseInsensitive))
        return libraryName.chopped(4) + QStringLiteral(".so");
    return libraryName;
}

QString runtimeFilePath(const QString& libraryName) {
    QString normalized = libraryName;
    normalized.replace(u'\\', u'/');
    const qsizetype slash = normalized.lastIndexOf(u'/');
    // A bare name goes into the data folder, while "plugins\Foo.DLL" becomes "plugins/Foo.so".
    if (slash < 0)
        return dataFolder() + runtimeFileName(normalized);
    return normalized.left(slash + 1) + runtimeFileName(normalized.mid(slash + 1));
}

}  // namespace platform
