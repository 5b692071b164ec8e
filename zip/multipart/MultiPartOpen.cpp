// Opening a multi-part set through any of its names: the part holding the end record is found
// by counting parts, and the numbering of the set is told from the names beside it.
#include <QDir>
#include <QFileInfo>

#include "zip/archive/DosDates.h"
#include "zip/archive/ZipFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/core/TZACore.h"
#include "zip/files/FileSystem.h"
#include "zip/multipart/Conversions.h"
#include "zip/multipart/PartNames.h"

namespace zip {

namespace {

constexpr int kMostParts = 999;

std::optional<qint64> modifiedOf(const QString& name) {
    const FileStatus status = fileSystem().status(name);
    if (!status.exists)
        return std::nullopt;
    return status.modifiedNs;
}

qint32 dosTimeOf(qint64 modifiedNs) {
    return DateTimeToDos(QDateTime::fromMSecsSinceEpoch(modifiedNs / 1000000, Qt::UTC));
}

}  // namespace

int TZAZipFile::MoveToPart(int part) {
    try {
        SetDisk(part);
        const qint64 size = Seek(0, 2);
        if (size < 0)
            return -kZipIdSeekError;
        SetFileSize(size);
        return 0;
    } catch (const EZipArchiver& e) {
        return -e.id();
    }
}

int TZAZipFile::OpenMultiPart(bool quick, int result) {
    const QString name = FileName();
    Drive().SetDrive(name);
    Drive().RefreshDiskSpace();
    SetNumberingStyle(0);
    int pendingStyle = 0;
    const bool discovery = result == -kZipIdInputMissing;
    const QString base = name.left(name.size() - QFileInfo(name).suffix().size() -
                                   (QFileInfo(name).suffix().isEmpty() ? 0 : 1));
    bool searched = false;
    int foundCount = 0;
    const auto finish = [this, &pendingStyle](int outcome) {
        if (outcome < 0) {
            Close();
            SetFileName(QString());
        } else if (pendingStyle != 0) {
            SetNumberingStyle(pendingStyle);
        }
        return outcome;
    };

    if (discovery &&
        QFileInfo(name).suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0) {
        searched = true;
        std::optional<qint32> firstTime;
        const bool anyTime = Worker().SpanOptions().contains(TZASpanOptsEnum::spAnyTime);
        for (int part = 1;; ++part) {
            if (part > kMostParts || Worker().Cancel() != 0)
                return finish(-kZipIdCannotOpen);
            const QString candidate = ExistingName(NumberedName(name, part, false));
            const std::optional<qint64> modified =
                candidate.isEmpty() ? std::nullopt : modifiedOf(candidate);
            if (!modified)
                return finish(-kZipIdInputMissing);
            const qint32 time = dosTimeOf(*modified);
            if (firstTime && *firstTime != time)
                return finish(-kZipIdInputMissing);
            if (!firstTime && !anyTime)
                firstTime = time;
            SetFileName(candidate);
            if (CheckEOC(true) < 0) {
                SetNumberingStyle(2);
                continue;
            }
            if (part != NumberOfParts())
                return finish(-kZipIdCannotOpen);
            SetNumberingStyle(2);
            foundCount = part;
            break;
        }
        if (!IsOpen())
            return finish(-kZipIdInputMissing);
        SetPartsName(name);
        Close();
        // A part of a set numbered by extensions beside it: the numbered search's end record
        // stands, and the file is not opened again for it.
        if (!ExistingName(WithExtension(FileName(), QStringLiteral(".z01"))).isEmpty()) {
            const int checked = CheckEOC(quick);
            Close();
            return finish(checked);
        }
    }

    QStringList tried;
    int outcome = result;
    while (!IsOpen()) {
        outcome = CheckEOC(quick);
        if (outcome >= 0)
            break;
        if (!discovery)
            return finish(-kZipIdNotAnArchive);
        // A name that failed is not tried again, so a set missing its last part ends.
        tried << FileName();
        int count = 0;
        QString part = FindPart(base, false, tried, count);
        pendingStyle = 2;
        if (part.isEmpty()) {
            part = FindPart(base, true, tried, count);
            pendingStyle = 3;
        }
        if (part.isEmpty())
            return finish(tried.size() > 1 ? -kZipIdNotAnArchive : -kZipIdInputMissing);
        foundCount = count;
        const QString found = QFileInfo(base).dir().filePath(part);
        SetPartsName(pendingStyle == 2 ? base + QStringLiteral(".zip") : found);
        SetFileName(found);
    }

    if (discovery) {
        if (ArchiveKind() != 2 && NumberOfParts() == 1 && searched)
            return finish(-kZipIdCannotOpen);
        if (NumberOfParts() != foundCount)
            return finish(-kZipIdNotAnArchive);
    }
    return finish(outcome);
}

void TZAZipFile::DetectNumberingStyle() {
    if (NumberOfParts() < 2)
        return;
    MarkMultiPart();
    if (NumberingStyle() != 0)
        return;
    const QString base = PartBase(FileName());
    if (base.size() < 4) {
        SetNumberingStyle(3);
        return;
    }
    bool number = false;
    if (base.right(3).toInt(&number) == DiskNumber() + 1 && number) {
        const QString plain = StripPartNumber(FileName());
        // Only a real first part, with the spanning marker, says the parts are numbered names.
        const QString first = ExistingName(NumberedName(plain, 1, false));
        if (!first.isEmpty() && IsFirstPart(first)) {
            SetNumberingStyle(2);
            SetPartsName(plain);
        } else {
            SetNumberingStyle(3);
        }
        return;
    }
    // A name without a part number can still belong to either kind of set.
    if (!ExistingName(CompatName(FileName(), 0, false)).isEmpty())
        SetNumberingStyle(3);
}

}  // namespace zip
