#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

namespace zip {

// Drive types, numbered as the component has always reported them.
enum ZipDriveType : quint32 {
    kDriveUnknown = 0,
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveNetwork = 4,
    kDriveRamDisk = 6,
};

// The drive type of a mount: one rule for every path, from its file-system type and whether its
// block device can lose its medium.
quint32 driveTypeFor(const QString& fileSystemType, bool removable);

// The mount a work file lives on: type, label and space, read again on every request. Linux has
// no drive letters, so the letter is always 0, a medium is always present and no label is ever
// written.
class TZAWorkDrive {
public:
    TZAWorkDrive() { ResetDrive(); }

    void ResetDrive();
    // Takes the mount of the path's nearest existing folder; the same mount changes nothing.
    void SetDrive(const QString& path);
    void SetDriveIfChanged(const QString& path);
    // Reads the label and the space; true, as a mounted folder always has its medium.
    bool HasMedia(bool acceptDeviceFailure);
    bool IsNotFloppy() const { return !floppy_; }
    bool WriteVolumeLabel(const QString& label);
    // Bit 1 free bytes, bit 2 total bytes, bit 4 bytes per sector.
    void ReadDiskSpace(int which);
    void RefreshDiskSpace() { ReadDiskSpace(1 | 2 | 4); }

    const QString& VolumeLabel() const { return volumeLabel_; }
    QChar DriveLetter() const { return driveLetter_; }
    const QString& RootPath() const { return rootPath_; }
    quint32 DriveType() const { return driveType_; }
    quint32 BytesPerSector() const { return bytesPerSector_; }
    int SectorsPerCluster() const { return sectorsPerCluster_; }
    qint64 TotalBytes() const { return totalBytes_; }
    qint64 FreeBytes() const { return freeBytes_; }

private:
    QString volumeLabel_;
    bool floppy_ = false;
    QChar driveLetter_;
    QString rootPath_;
    quint32 driveType_ = kDriveUnknown;
    QString setFrom_;
    quint32 bytesPerSector_ = 512;
    int sectorsPerCluster_ = 4;
    qint64 totalBytes_ = 0;
    qint64 freeBytes_ = 0;
};

}  // namespace zip
