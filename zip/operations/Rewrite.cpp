// Rebuilding an archive from the entries that stay and putting the copy in its place: the old
// archive is replaced only by a rename, so a failure at any byte leaves it as it was.
#include <QFileInfo>

#include "zip/archive/ZipFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/component/Worker.h"

namespace zip {

TZAZipFile& TZAWorker::PrepareZip(bool mustBeLoaded, bool checkCancelled) {
    TZAZipFile& archive = CurrentZip(mustBeLoaded, checkCancelled);
    archive.TakeOperationOptions();
    const QString name = ArchiveName();
    if (name.right(4).toUpper() == QStringLiteral(".EXE")) {
        // Written without its program, a self-extracting archive would stop being one under a
        // name that still says it is.
        QByteArray stub;
        int taken = 0;
        {
            const WithheldReports held(*this);
            taken = TakePreparedStub(stub);
        }
        if (stub.isEmpty())
            throw Failure(taken < 0 ? taken : kZipIdStubNotFound);
        archive.SetStub(stub);
        archive.WriteStub = true;
    }
    return archive;
}

int TZAWorker::Rewrite(TZAZipFile& archive, int expected, bool all) {
    TZAZipCopy copy(*this);
    if (!copy.CreateTemp(QStringLiteral("ZI$"), archive.FileName()))
        throw EZipArchiver::fromId(kZipIdCreateOutput, true);
    if (archive.WriteStub && !archive.Stub().isEmpty()) {
        copy.SetStub(archive.Stub());
        copy.WriteStub = true;
    }
    const qint64 written = copy.WriteFrom(archive, all, DuplicateNames::keep);
    archive.Close();
    copy.Close();
    if (written < 0)
        throw EZipArchiver::fromId(static_cast<int>(-written), true);
    if (expected >= 0 && expected != copy.EntryCount())
        throw EZipArchiver::fromId(kZipIdInternalError, true);
    const int back = WriteBack(copy);
    if (back < 0)
        throw EZipArchiver::fromId(-back, true);
    return copy.EntryCount();
}

int TZAWorker::WriteBack(TZAZipCopy& copy) {
    TZAZipFile& archive = CentralDir().Archive();
    const bool loaded = (archive.Status() & zfsLoaded) != 0;
    if (!archive.Spanned && (loaded || !WriteOptions().contains(TZAWriteOptsEnum::zwoDiskSpan)))
        return ReplaceSingle(copy);
    TraceMessage(QStringLiteral("Recreate multi-part: ") + archive.FileName());
    copy.Close();
    return WriteBackMultiPart(copy);
}

int TZAWorker::ReplaceSingle(TZAZipCopy& copy) {
    TZAZipFile& archive = CentralDir().Archive();
    archive.Close();
    TraceMessage(QStringLiteral("Replacing ") + archive.FileName());
    if (!copy.Rename(archive.FileName(), DeleteToTrash()))
        return -kZipIdWriteError;
    return 0;
}

bool TZAWorker::IsDetachedSFXArchive(const QString& name) {
    if (QFileInfo(name).suffix().compare(QStringLiteral("exe"), Qt::CaseInsensitive) != 0)
        return false;
    TZAZipFile archive(*this);
    archive.SetFileName(name);
    if (!archive.Open(0))
        return false;
    const bool read = archive.CheckEOC(true) >= 0;
    archive.Close();
    return read && IsDetachedStub(archive);
}

}  // namespace zip
