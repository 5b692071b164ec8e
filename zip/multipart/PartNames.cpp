/*
 * Builds, takes apart and looks up the file names of a multi-part archive in two styles: the
 * number before the extension, as in set002.zip, or inside it, as in set.z02. PartName picks the
 * style and turns its 0-based disk into the 1-based part that NumberedName takes, while CompatName
 * takes the disk as it is. Building and stripping work on the string alone; ExistingName,
 * IsFirstPart and FindPart look at the files themselves. No state is kept between calls.
 */
#include "zip/multipart/PartNames.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include "zip/archive/WorkFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/files/FileSystem.h"

namespace zip {

namespace {

constexpr int kMostParts = 999;
constexpr int kLastPartCount = 99999;
constexpr quint32 kSpanMarker = 0x08074b50;
constexpr quint32 kLocalMarker = 0x04034b50;

// Where the extension begins: its dot, or the end when the file name has none.
qsizetype extensionAt(const QString& name) {
    // Both searches give -1 when nothing is found, so a name without either falls through to its
    // size. A dot in a folder, as in "a.b/set", lies before the slash and does not count.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? dot : name.size();
}

void refuseTooMany(int part) {
    if (part > kMostParts)
        throw EZipArchiver::fromId(kZipIdTooManyParts, true);
}

QString threeDigits(int number) {
    // Adding 1000 supplies the leading zeros: 7 becomes 1007 and then "007". 1000 would come out
    // as "000", which the limit of 999 rules out.
    return QString::number(number + 1000).right(3);
}

}  // namespace

QString NumberedName(const QString& name, int part, bool strip) {
    refuseTooMany(part);
    const qsizetype at = extensionAt(name);
    QString base = name.left(at);
    if (strip)
        base.chop(3);
    return base + threeDigits(part) + name.mid(at);
}

QString CompatName(const QString& name, int disk, bool last) {
    refuseTooMany(disk + 1);
    const QString base = name.left(extensionAt(name));
    if (last)
        return base + QStringLiteral(".zip");
    const QString number = QString::number(disk + 1);
    // Disk 8 gives ".z09" and disk 9 gives ".z10"; from disk 99 on the number has three digits.
    return base + (disk < 9 ? QStringLiteral(".z0") : QStringLiteral(".z")) + number;
}

QString PartName(const QString& name, int disk, int parts, bool strip, bool compat) {
    if (compat)
        return CompatName(name, disk, parts == disk + 1);
    return NumberedName(name, disk + 1, strip);
}

QString StripPartNumber(const QString& name) {
    const qsizetype at = extensionAt(name);
    // "set001.zip" becomes "set.zip"; a base shorter than three characters is dropped whole.
    return name.left(std::max<qsizetype>(at - 3, 0)) + name.mid(at);
}

QString PartBase(const QString& name) {
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return name.mid(slash + 1, extensionAt(name) - slash - 1);
}

QString ExistingName(const QString& name) {
    if (name.isEmpty())
        return {};
    if (fileSystem().status(name).exists)
        return name;
    const QFileInfo info(name);
    const QDir folder = info.dir();
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return {};
}

bool IsFirstPart(const QString& name) {
    auto file = fileSystem().openRead(name);
    if (!file || file->size() <= 34)
        return false;
    const QByteArray head = file->read(8);
    // The size test comes first, so a short read never reaches the two four-byte loads.
    return head.size() == 8 && qFromLittleEndian<quint32>(head.constData()) == kSpanMarker &&
           qFromLittleEndian<quint32>(head.constData() + 4) == kLocalMarker;
}

QString FindPart(const QString& base, bool numberedExtensions, const QStringList& passOver,
                 int& count) {
    const QFileInfo info(base);
    const QString stem = info.fileName();
    const QDir folder = info.dir();
    QString best;
    count = 0;
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (!entry.startsWith(stem, Qt::CaseInsensitive) ||
            passOver.contains(folder.filePath(entry)))
            continue;
        const QString rest = entry.mid(stem.size());
        int number = 0;
        if (!numberedExtensions) {
            // Exactly three characters and ".zip" may follow the stem, so "set" does not claim
            // "setup001.zip".
            if (rest.size() != 7 || !rest.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
                continue;
            number = rest.left(3).toInt();
        } else {
            if (rest.size() < 4 || !rest.startsWith(QStringLiteral(".z"), Qt::CaseInsensitive))
                continue;
            const QString tail = rest.mid(2).toUpper();
            number = tail == QStringLiteral("IP") ? kLastPartCount : tail.toInt();
        }
        // Text that is no number converts to 0 and never passes this test. The ".zip" part counts
        // as 99999, ahead of the numbered ones, and count then returns that value. The result is
        // the bare entry name, without its folder.
        if (number > count) {
            count = number;
            best = entry;
        }
    }
    return best;
}

}  // namespace zip
