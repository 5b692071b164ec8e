/*
 * Keeps what is known of the mount behind a path. Setting the drive finds the mount and stores its
 * root and type only; label and space arrive when the media check or a space query asks for the
 * mount again by that stored root. The drive must therefore be set before either gives useful
 * figures.
 */
#include "zip/files/TZAWorkDrive.h"

#include <QDir>
#include <QFileInfo>

#include "zip/files/FileSystem.h"
#include "zip/files/Paths.h"

namespace zip {

namespace {

constexpr quint32 kDefaultSectorSize = 512;

// The path itself when it exists, else its nearest existing folder: a work file is often named
// before it is written.
QString nearestExisting(const QString& path) {
    // Made absolute and clean so that each step up strips one real folder. For
    // "/mnt/usb/new/a.zip" with only "/mnt/usb" present, the loop stops there after two steps.
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!fileSystem().status(current).exists) {
        const QString parent = QFileInfo(current).path();
        // The root is its own parent; without this test a failing status of "/" would loop
        // forever.
        if (parent == current)
            break;
        current = parent;
    }
    return current;
}

}  // namespace

quint32 driveTypeFor(const QString& fileSystemType, bool removable) {
    static const QStringList kRamDisks{QStringLiteral("tmpfs"), QStringLiteral("ramfs")};
    static const QStringList kNetwork{QStringLiteral("nfs"), QStringLiteral("nfs4"),
                                      QStringLiteral("cifs"), QStringLiteral("smb3"),
                                      QStringLiteral("fuse.sshfs")};
    // The file-system type decides before the removable flag, which counts only for types in
    // neither list.
    if (kRamDisks.contains(fileSystemType))
        return kDriveRamDisk;
    if (kNetwork.contains(fileSystemType))
        return kDriveNetwork;
    return removable ? kDriveRemovable : kDriveFixed;
}

void TZAWorkDrive::ResetDrive() {
    volumeLabel_.clear();
    rootPath_.clear();
    setFrom_.clear();
    floppy_ = false;
    driveLetter_ = QChar();
    driveType_ = kDriveUnknown;
    bytesPerSector_ = kDefaultSectorSize;
    sectorsPerCluster_ = 4;
    totalBytes_ = 0;
    freeBytes_ = 0;
}

void TZAWorkDrive::SetDrive(const QString& path) {
    const QString existing = nearestExisting(path);
    const std::optional<MountInfo> mount = fileSystem().mountOf(existing);
    // Without a mount the existing path serves as root and the type stays kDriveUnknown.
    const QString root = DelimitPath(mount ? mount->mountPoint : existing, true);
    // Compared by mount root, so another path on the same mount keeps the label and space already
    // read.
    if (root == setFrom_)
        return;
    // Must come before the assignments, since it clears setFrom_ and rootPath_ as well.
    ResetDrive();
    setFrom_ = root;
    rootPath_ = root;
    if (mount)
        driveType_ = driveTypeFor(mount->type, mount->removable);
}

void TZAWorkDrive::SetDriveIfChanged(const QString& path) {
    // Spares the mount lookup only when the path equals the stored root, trailing "/" included;
    // "/mnt/usb" still goes to SetDrive, which then finds nothing changed.
    if (path != rootPath_)
        SetDrive(path);
}

bool TZAWorkDrive::HasMedia(bool) {
    // Cleared first, so a mount that has gone leaves zeros and no label rather than old values.
    totalBytes_ = 0;
    freeBytes_ = 0;
    volumeLabel_.clear();
    if (const std::optional<MountInfo> mount = fileSystem().mountOf(rootPath_)) {
        volumeLabel_ = mount->label;
        RefreshDiskSpace();
    }
    return true;
}

bool TZAWorkDrive::WriteVolumeLabel(const QString&) {
    return false;
}

void TZAWorkDrive::ReadDiskSpace(int which) {
    const std::optional<MountInfo> mount = fileSystem().mountOf(rootPath_);
    // -1 marks an unknown figure, as opposed to 0 for a full medium.
    const qint64 freeBytes = mount ? mount->freeBytes : -1;
    const qint64 totalBytes = mount ? mount->totalBytes : -1;
    // Stays 0 without a mount; a mount that reports no block size gets 512.
    quint32 sectorSize = 0;
    if (mount)
        sectorSize =
            mount->blockSize > 0 ? static_cast<quint32>(mount->blockSize) : kDefaultSectorSize;
    // Figures not asked for keep their old values: 5 renews free bytes and sector size but not the
    // total.
    if (which & 1)
        freeBytes_ = freeBytes;
    if (which & 2)
        totalBytes_ = totalBytes;
    if (which & 4)
        bytesPerSector_ = sectorSize;
}

}  // namespace zip
