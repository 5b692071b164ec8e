// Whole archives converted between a plain archive, a self-extracting program and a set whose
// program sits beside its parts. A single-file output is written as a temporary file beside its
// name and renamed over it only when complete, so a failure leaves the file that was there.
#include <QFileInfo>
#include <algorithm>

#include "zip/archive/ZipFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/component/TZADLLOpr.h"
#include "zip/component/WAux.h"
#include "zip/component/Worker.h"
#include "zip/files/FileProbes.h"
#include "zip/multipart/Conversions.h"
#include "zip/multipart/DetachedProgram.h"

namespace zip {

namespace {

constexpr int kIdCopyFailed = 10182;
constexpr int kIdHeaderTooLarge = 10810;
constexpr qint64 kLargestPart = 2147483647;
// What a detached program needs beyond its directory part.
constexpr qint64 kProgramSlack = 26;
// The numbering of a set whose program sits beside it: name001.zip, name002.zip ...
constexpr int kNumberedNames = 2;

// Puts back what an operation changed for its own run.
template <typename Restore>
class OnExit {
public:
    explicit OnExit(Restore restore) : restore_(std::move(restore)) {}
    ~OnExit() { restore_(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    Restore restore_;
};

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
    // A set written again as one program: its parts go once the program is in place.
    for (const QString& part : replacedSet_) {
        if (part != PlacedName(destination))
            copy.EraseOld(part, DeleteToTrash());
    }
    // The new file is the component's archive, read again even under the old name.
    if (destination == ArchiveName())
        LoadZip(destination, false);
    else
        ChangeZipName(destination, 1);
    return 0;
}

int TZAWAux::DoConvertToSFX(const QString& destination) {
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

qint64 TZAWAux::DetachedHeaderSize(TZAZipFile& archive) {
    if (preparedStub_.isEmpty()) {
        const int prepared = PrepareStub();
        if (prepared < 0)
            return prepared;
    }
    return preparedStub_.size() + DetachedDirectorySize(archive);
}

int TZAWAux::WriteDetachedStub(TZAZipCopy& set, const QString& name) {
    TraceMessage(QStringLiteral("Write detached SFX stub"));
    TZALoader loader(*this);
    loader.SetSpanSource(set);
    if (!loader.CreateTemp(QStringLiteral("zsx"), name))
        return -kZipIdFileError;
    const int committed = loader.Commit(false);
    if (committed < 0)
        return committed;
    return set.AddFollower(loader, name) ? 0 : -kZipIdWriteError;
}

int TZAWAux::WriteSetAndProgram(TZAZipFile& source, const QString& program, const QByteArray& stub,
                                qint64 header, int numberingStyle) {
    TZAWorkDrive drive;
    drive.SetDrive(program);
    drive.RefreshDiskSpace();
    const qint64 room = std::min({drive.TotalBytes(), kLargestPart, MaxVolumeSize()});
    if (room < header + kProgramSlack)
        throw EZipArchiver::fromId(kIdHeaderTooLarge, true);
    // The first part leaves the program's room, as when the program shared its disk.
    const quint32 keepFree = KeepFreeOnDisk1();
    const OnExit restore([this, keepFree] { SetKeepFreeOnDisk1(keepFree); });
    const qint64 sector = drive.BytesPerSector();
    const qint64 reserved = sector > 0 ? (header + sector - 1) / sector * sector : header;
    SetKeepFreeOnDisk1(static_cast<quint32>(keepFree + reserved));

    TZAZipCopy set(*this);
    set.SetFileName(WithExtension(program, QStringLiteral(".zip")));
    set.SetNumberingStyle(numberingStyle);
    set.SetStub(stub);
    set.HoldRenames();
    if (!replacedSet_.isEmpty())
        set.ReplaceSet(replacedSet_, {});
    int result = WriteSpanCore(source, set, true);
    if (result == 0)
        result = WriteDetachedStub(set, program);
    if (result == 0 && set.PlaceParts() < 0)
        throw EZipArchiver::formatted(kIdCopyFailed, {program, set.FileName()});
    return result;
}

int TZAWAux::DoConvertToSpanSFX(const QString& destination) {
    spanSfxMode_ = true;
    const OnExit restore([this] { spanSfxMode_ = false; });
    const int prepared = PrepareStub();
    if (prepared < 0)
        return prepared;
    TZAZipFile& archive = CurrentZip(true, false);
    if (MaxVolumeSize() <= 0 || preparedStub_.size() + archive.FileSize() < MaxVolumeSize()) {
        TraceMessage(QStringLiteral("Too small for span sfx"));
        spanSfxMode_ = false;
        return DoConvertToSFX(destination);
    }
    const qint64 header = DetachedHeaderSize(archive);
    if (header < 0)
        return static_cast<int>(header);
    // The program names its set by the set's ".zip" name, which numbered extensions would give
    // to the set's last part: its parts are numbered names whatever the span options say.
    const int result = WriteSetAndProgram(archive, destination, TakeStub(), header, kNumberedNames);
    if (result == 0)
        ChangeZipName(destination, 1);
    return result;
}

int TZAWAux::WriteBackDetached(TZAZipCopy& copy) {
    TraceMessage(QStringLiteral("Recreate detached SFX"));
    TZAZipFile& archive = CentralDir().Archive();
    const QString program = ArchiveName();
    const QByteArray stub = archive.Stub();
    TZAZipFile rebuilt(*this);
    rebuilt.SetFileName(copy.FileName());
    // The rebuilt copy may already carry the program in front of its entries.
    const qint64 entries =
        fileSystem().status(copy.FileName()).size - (copy.WriteStub ? copy.Stub().size() : 0);
    int result = 0;
    // Exactly the parts the set was read from are replaced: an archive that only shares the
    // set's ".zip" name is none of them.
    const ReplacingSet replacing(*this, PlacedPartsOf(archive));
    if (MaxVolumeSize() <= 0 || stub.size() + entries < MaxVolumeSize()) {
        // One program holds it all; the old parts go once it is in place.
        const int opened = rebuilt.OpenZip(false, false);
        if (opened < 0)
            return opened;
        result = WriteConverted(rebuilt, program, stub);
    } else {
        const int style = archive.NumberingStyle() == 3 ? kNumberedNames : archive.NumberingStyle();
        const qint64 header = stub.size() + DetachedDirectorySize(copy);
        result = WriteSetAndProgram(rebuilt, program, stub, header, style);
    }
    CentralDir().Attach(nullptr);
    return result;
}

int TZAWAux::DoConvertToZIP() {
    TraceMessage(QStringLiteral("ConvertToZIP"));
    TZAZipFile& archive = CurrentZip(true, false);
    return WriteConverted(archive, WithExtension(ArchiveName(), QStringLiteral(".zip")), {});
}

int TZADLLOpr::WriteEmptySfx(const QString& name) {
    TraceMessage(QStringLiteral("Write empty SFX stub"));
    QByteArray program;
    const int taken = TakePreparedStub(program);
    if (taken < 0)
        return taken;
    // An end record of an archive without entries, its directory where the record is, so that
    // a reader finds no bytes unaccounted for behind the program.
    const auto offset = static_cast<quint32>(program.size());
    program += QByteArray("PK\x05\x06", 4) + QByteArray(12, '\0');
    for (int shift = 0; shift < 32; shift += 8)
        program += static_cast<char>((offset >> shift) & 0xFF);
    program += QByteArray(2, '\0');
    TZAWorkFile file(*this);
    const bool written = file.CreateTemp(QStringLiteral("zsx"), name) &&
                         file.WriteRaw(program.constData(), program.size()) == program.size() &&
                         file.Rename(name, DeleteToTrash());
    if (!written)
        return -kZipIdWriteError;
    TraceMessage(QStringLiteral("finished write empty SFX stub"));
    return 0;
}

int TZAWAux::IsSFXArchive(const QString& name) {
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
