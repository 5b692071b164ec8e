/*
 * Checks how a work drive describes the mount that holds an archive path. Most tests replace the
 * file system with a fake whose mount record they edit between calls, which shows when the drive
 * reads it again and when it keeps earlier values. The last test uses the real file system and
 * compares the root with what Qt reports.
 */
#include "zip/files/TZAWorkDrive.h"

#include <gtest/gtest.h>

#include <QStorageInfo>
#include <QTemporaryDir>

#include "tests/zip/FakeMount.h"
#include "zip/files/FileSystem.h"

namespace {

using namespace zip;
using testing_support::FakeMount;

TEST(TZAWorkDrive, DriveTypesFollowTheMount) {
    struct Row {
        QString type;
        bool removable;
        quint32 driveType;
    };
    // Memory file systems give 6 even when marked removable, and network types give 4. For the
    // disk types, the removable flag picks 2 over 3.
    const Row rows[] = {
        {"tmpfs", false, 6}, {"ramfs", false, 6}, {"ext4", false, 3}, {"nfs4", false, 4},
        {"nfs", false, 4},   {"cifs", false, 4},  {"smb3", false, 4}, {"fuse.sshfs", false, 4},
        {"vfat", true, 2},   {"ext4", true, 2},   {"tmpfs", true, 6}, {"xfs", false, 3},
    };
    for (const Row& row : rows)
        EXPECT_EQ(driveTypeFor(row.type, row.removable), row.driveType) << row.type.toStdString();
}

TEST(TZAWorkDrive, AFakedNetworkMountReadsAsNetwork) {
    QTemporaryDir folder;
    FakeMount fake;
    fake.mount = MountInfo{QStringLiteral("/srv/share"),
                           QStringLiteral("nfs4"),
                           QStringLiteral("server:/export"),
                           false,
                           QStringLiteral("share"),
                           1000000,
                           250000,
                           0};
    // Locals are destroyed in reverse order, so the drive goes first, then the seam, and the fake
    // it refers to last.
    platform::ScopedSeam<FileSystem> seam(fake);
    TZAWorkDrive drive;
    drive.SetDrive(folder.filePath(QStringLiteral("archive.zip")));
    EXPECT_EQ(drive.DriveType(), 4u);
    EXPECT_EQ(drive.RootPath(), QStringLiteral("/srv/share/"));
    EXPECT_EQ(drive.DriveLetter(), QChar());
    EXPECT_TRUE(drive.IsNotFloppy());
    EXPECT_TRUE(drive.HasMedia(false));
    EXPECT_EQ(drive.VolumeLabel(), QStringLiteral("share"));
    EXPECT_EQ(drive.TotalBytes(), 1000000);
    EXPECT_EQ(drive.FreeBytes(), 250000);
    // The fake's block size is 0, for which the drive reports 512.
    EXPECT_EQ(drive.BytesPerSector(), 512u);
    EXPECT_FALSE(drive.WriteVolumeLabel(QStringLiteral("new")));

    fake.mount->totalBytes = -1;
    fake.mount->freeBytes = -1;
    fake.mount->blockSize = 4096;
    fake.mount->label.clear();
    // The record was changed in place, and HasMedia(true) comes before the new values are checked.
    // Sizes of -1 are passed through as they are, and the real block size replaces 512.
    EXPECT_TRUE(drive.HasMedia(true));
    EXPECT_EQ(drive.TotalBytes(), -1);
    EXPECT_EQ(drive.FreeBytes(), -1);
    EXPECT_EQ(drive.BytesPerSector(), 4096u);
    EXPECT_TRUE(drive.VolumeLabel().isEmpty());

    fake.mount.reset();
    // With no mount left, the argument decides what happens to the sector size: 2 leaves the
    // earlier 4096, while 4 sets it to 0.
    drive.ReadDiskSpace(2);
    EXPECT_EQ(drive.TotalBytes(), -1);
    EXPECT_EQ(drive.BytesPerSector(), 4096u);
    drive.ReadDiskSpace(4);
    EXPECT_EQ(drive.BytesPerSector(), 0u);
}

TEST(TZAWorkDrive, TheSameMountChangesNothing) {
    QTemporaryDir folder;
    FakeMount fake;
    fake.mount = MountInfo{QStringLiteral("/data"),
                           QStringLiteral("ext4"),
                           QStringLiteral("/dev/sda1"),
                           false,
                           QString(),
                           10,
                           5,
                           4096};
    platform::ScopedSeam<FileSystem> seam(fake);
    TZAWorkDrive drive;
    drive.SetDrive(folder.filePath(QStringLiteral("one.zip")));
    EXPECT_EQ(drive.DriveType(), 3u);
    fake.mount->type = QStringLiteral("tmpfs");
    // The type now says tmpfs, but the mount point is still "/data", so the drive keeps type 3.
    // Only the move to "/other" below makes it take the new type, 6.
    drive.SetDrive(folder.filePath(QStringLiteral("two.zip")));
    EXPECT_EQ(drive.DriveType(), 3u);
    fake.mount->mountPoint = QStringLiteral("/other");
    drive.SetDrive(folder.filePath(QStringLiteral("two.zip")));
    EXPECT_EQ(drive.DriveType(), 6u);
    EXPECT_EQ(drive.RootPath(), QStringLiteral("/other/"));
    // The fake was asked about the folder, not about the archive, which does not exist.
    EXPECT_EQ(fake.asked.back(), folder.path());
}

TEST(TZAWorkDrive, APathNotYetCreatedTakesItsAncestorsMount) {
    QTemporaryDir folder;
    TZAWorkDrive drive;
    // None of these folders exist, so the lookup has to climb to the temporary folder before it
    // finds a mount.
    drive.SetDrive(folder.filePath(QStringLiteral("not/yet/there/archive.zip")));
    QString expected = QStorageInfo(folder.path()).rootPath();
    // A root of "/" already ends in a slash; other mount points need one added to match RootPath.
    if (!expected.endsWith(QLatin1Char('/')))
        expected += QLatin1Char('/');
    EXPECT_EQ(drive.RootPath(), expected);
    EXPECT_NE(drive.DriveType(), 0u);
    EXPECT_TRUE(drive.HasMedia(false));
    EXPECT_GT(drive.TotalBytes(), 0);
    EXPECT_GT(drive.BytesPerSector(), 0u);
}

}  // namespace
