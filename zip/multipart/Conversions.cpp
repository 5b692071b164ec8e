// Whole archives converted between a plain archive, a self-extracting program and a set whose
// program sits beside its parts. A single-file output is written as a temporary file beside its
// name and renamed over it only when complete, so a failure leaves the file that was there.
#include <QFileInfo>

#include "zip/EZipArchiver.h"
#include "zip/FileProbes.h"
#include "zip/WAux.h"
#include "zip/Worker.h"
#include "zip/ZipFile.h"
#include "zip/multipart/Conversions.h"

namespace zip {

namespace {

constexpr int kIdCopyFailed = 10182;

}  // namespace

QString WithExtension(const QString& name, const QString& extension) {
    const QFileInfo info(name);
    const QString file = info.fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? file.left(dot) : file;
    const qsizetype slash = name.size() - file.size();
    return name.left(slash) + base + extension;
}

int TZAWAux::WriteConverted(TZAZipFile& archive, const QString& destination,
                            const QByteArray& stub) {
    TZAZipCopy copy(*this);
    if (!copy.CreateTemp(QStringLiteral("zsx"), destination)) {
        archive.Close();
        return -kZipIdCreateOutput;
    }
    if (!stub.isEmpty()) {
        copy.SetStub(stub);
        copy.WriteStub = true;
    }
    const qint64 written = copy.WriteFrom(archive, true, DuplicateNames::keep);
    archive.Close();
    copy.Close();
    if (written < 0)
        return static_cast<int>(written);
    if (!copy.Rename(destination, DeleteToTrash()))
        throw EZipArchiver::formatted(kIdCopyFailed, {destination, copy.FileName()});
    // The new file is the component's archive, read again even under the old name.
    if (destination == ArchiveName())
        LoadZip(destination, false);
    else
        ChangeZipName(destination, 1);
    return 0;
}

int TZAWAux::ConvertToSFX(const QString& destination) {
    TraceMessage(QStringLiteral("ConvertToSFX"));
    TZAZipFile& archive = CurrentZip(true, false);
    spanSfxMode_ = false;
    QByteArray stub;
    const int taken = TakePreparedStub(stub);
    if (taken < 0)
        return taken;
    const QString target =
        destination.isEmpty() ? WithExtension(ArchiveName(), QStringLiteral(".exe")) : destination;
    return WriteConverted(archive, target, stub);
}

int TZAWAux::ConvertToZIP() {
    TraceMessage(QStringLiteral("ConvertToZIP"));
    TZAZipFile& archive = CurrentZip(true, false);
    return WriteConverted(archive, WithExtension(ArchiveName(), QStringLiteral(".zip")), {});
}

int TZAWAux::IsZipSFX(const QString& name) {
    // Only a program with a readable archive behind it is worth reading its stub's records.
    constexpr int kProgramWithArchive = kQzProgram | kQzCentralFound | kQzEndRecord;
    const int probed = QueryZip(name);
    if (probed < 0 || (probed & kProgramWithArchive) != kProgramWithArchive)
        return 0;
    QString archive;
    qint64 stubLength = 0;
    return CheckSFXStub(name, archive, stubLength);
}

}  // namespace zip
