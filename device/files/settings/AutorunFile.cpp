/*
 * Locates the autorun file, reads it within the size limit and takes the identifier from the end
 * of its last line. A missing or unreadable file gives nullopt, whereas an empty one gives an
 * empty identifier.
 */
#include "device/files/settings/AutorunFile.h"

#include <QDir>
#include <QFile>

#include "device/modules/personalisation/PersonalisationEntryPoints.h"
#include "platform/files/BoundedFile.h"
#include "platform/text/Windows1252Text.h"

namespace {

const QLatin1StringView kAutorunName("AUTORUN.INF");

// The exact name wins over other spellings, so that a folder holding several reads the same on
// every system.
QString autorunPath(const QString& programFolder) {
    const QDir folder(programFolder);
    if (QFileInfo(folder.filePath(kAutorunName)).isFile())
        return folder.filePath(kAutorunName);
    // Sorting by name settles which file is taken when several other spellings exist.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (name.compare(kAutorunName, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return {};
}

}  // namespace

QString autorunIdentifier(QByteArrayView content) {
    if (content.endsWith('\n'))
        content.chop(1);
    // Without a line break lastIndexOf gives -1 and the slice starts at 0, taking the whole
    // content. "a\r\nb\r\n" has lost its final LF here, so the slice is "b\r" and the result "b".
    QByteArrayView line = content.sliced(content.lastIndexOf('\n') + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return platform::decodeWindows1252(line).right(qsizetype(personalisation::kIdentifierLength));
}

std::optional<QString> readAutorunIdentifier(const QString& programFolder) {
    const QString path = autorunPath(programFolder);
    if (path.isEmpty())
        return std::nullopt;
    const platform::BoundedFileRead content = platform::readBoundedFile(path, kMaxAutorunSize);
    if (!content.bytes)
        return std::nullopt;
    return autorunIdentifier(*content.bytes);
}
