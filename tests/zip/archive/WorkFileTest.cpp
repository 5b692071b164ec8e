/*
 * Tests the work file through which archives are read, copied and replaced, mostly against real
 * files in a temporary folder. A file system double installed through a seam makes a chosen call
 * fail or counts the calls, while the results are read back from disk with Qt. The replacement
 * tests share one path: write a temporary file beside the target, then rename it over the target.
 * They check that a failure leaves the old archive alone in its folder. Other tests cover file
 * identity and times, buffered reading, progress reports, trace messages and copying.
 */
#include "zip/archive/WorkFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>

#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/support/ScopedUmask.h"
#include "tests/zip/ZipBytes.h"
#include "tests/zip/core/CoreFixture.h"
#include "zip/archive/DosDates.h"
#include "zip/component/EZipArchiver.h"
#include "zip/files/FileSystem.h"

namespace {

using namespace zip;
using testing_support::CoreOwner;
using testing_support::FaultInjectingFileSystem;
using testing_support::ScriptedOperation;
using testing_support::zipbytes::writeFile;
using Call = FaultInjectingFileSystem::Call;

// DOS format: years since 1980 from bit 25, month from 21, day from 16, hour from 11. This is 1
// January 2020, 12:00:00.
constexpr quint32 kNewYear2020 = (40u << 25) | (1u << 21) | (1u << 16) | (12u << 11);

QByteArray contents(const QString& path) {
    QFile file(path);
    // The marker makes a missing file differ from an empty one in comparisons.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString& folder) {
    // Hidden files are listed too, so a leftover with a dot name would show up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// An operation object whose messages the test reads.
struct TracedCore {
    // Settings and the message handler are in place before StartUp runs. The handler captures
    // this, so an object of this type must stay where it was built.
    explicit TracedCore(bool trace, bool verbose = false) {
        owner.settings.trace = trace;
        owner.settings.verbose = verbose;
        owner.events.OnMessage = [this](TCustomZipArchiver*, int, const QString& text) {
            messages << text;
        };
        core.StartUp();
    }
    // core is built from a reference to owner, so owner has to be declared first.
    CoreOwner owner;
    ScriptedOperation core{owner};
    QStringList messages;
};

// One way to make a replacement fail. With call set, the nth such call, counted from 1, fails with
// error; without it, the nth write comes shortBy bytes short.
struct ReplacementFault {
    const char* name;
    std::optional<Call> call;
    int nth;
    int error;
    qint64 shortBy;
    bool allowUndo;
};

// Writes "new archive" in two pieces to a temporary file beside the target and puts it in the
// target's place, as a rewrite of an archive does.
int replaceArchive(TZACore& core, const QString& target, bool allowUndo) {
    // Gives 1 when replaced, 0 when Rename declines, -11009 when no temporary file can be made,
    // and the negated id when a step throws. The copy lives inside the try block, so it is
    // destroyed before the handler runs, and its unrenamed temporary file goes with it.
    try {
        TZAWorkFile copy(core);
        if (!copy.CreateTemp(QStringLiteral("ZI$"), target))
            return -11009;
        // Stamped before the rename, so the date is expected on the file that ends up at the
        // target.
        copy.SetFileDateStamp(kNewYear2020);
        copy.WriteCheck("new ", 4, 0);
        copy.WriteCheck("archive", 7, 0);
        return copy.Rename(target, allowUndo) ? 1 : 0;
    } catch (const EZipArchiver& e) {
        return -e.id();
    }
}

TEST(TZAWorkFile, AFailedReplacementLeavesTheArchiveAndNoOtherFile) {
    // The faults follow the replacement from creating the temporary file to syncing the folder. A
    // link failing with EIO ends the attempt, unlike the EPERM of a file system without hard
    // links. EXDEV is also a plain failure: no copy across file systems is tried instead.
    const ReplacementFault rows[] = {
        {"create", Call::Create, 1, EIO, 0, false},
        {"first write", Call::Write, 1, EIO, 0, false},
        {"second write", Call::Write, 2, ENOSPC, 0, false},
        {"short write", std::nullopt, 2, 0, 3, false},
        {"mode", Call::SetMode, 1, EACCES, 0, false},
        {"fsync", Call::Sync, 1, EIO, 0, false},
        {"set times", Call::SetModified, 1, EIO, 0, false},
        {"close", Call::Close, 1, EIO, 0, false},
        {"link", Call::Link, 1, EIO, 0, true},
        {"rename", Call::Rename, 1, EIO, 0, false},
        {"rename across file systems", Call::Rename, 1, EXDEV, 0, true},
        {"folder fsync", Call::SyncFolder, 1, EIO, 0, false},
        {"folder fsync with undo", Call::SyncFolder, 1, EIO, 0, true},
    };
    for (const ReplacementFault& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("archive.zip"));
        ASSERT_TRUE(writeFile(target, "original"));
        FaultInjectingFileSystem files;
        if (row.call)
            files.failCall(*row.call, row.nth, row.error);
        else
            files.shortenWrite(row.nth, row.shortBy);
        // Installed before the core is built and removed after it is gone, as locals are destroyed
        // in reverse order. The double outlives both.
        platform::ScopedSeam<FileSystem> seam(files);
        TracedCore traced(false);

        const int result = replaceArchive(traced.core, target, row.allowUndo);

        // Both ways of failing are accepted here: 0 from Rename and a negative error id.
        EXPECT_LE(result, 0);
        EXPECT_EQ(contents(target), "original");
        // Exactly one name: neither the temporary file nor a backup may remain.
        EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("archive.zip")});
    }
}

TEST(TZAWorkFile, AReplacementKeepsTheModeAndLeavesNoBackup) {
    for (const bool allowUndo : {false, true}) {
        SCOPED_TRACE(allowUndo);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("archive.zip"));
        ASSERT_TRUE(writeFile(target, "original"));
        ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        // Taken before the replacement, to compare mode and inode with afterwards.
        const FileStatus before = FileSystem::headless().status(target);
        // The trash refuses: the backup is removed all the same, as the replacement was asked for.
        FaultInjectingFileSystem files;
        files.failCall(Call::Trash, 1, EACCES);
        platform::ScopedSeam<FileSystem> seam(files);
        TracedCore traced(true);

        EXPECT_EQ(replaceArchive(traced.core, target, allowUndo), 1);

        EXPECT_EQ(contents(target), "new archive");
        EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("archive.zip")});
        const FileStatus after = FileSystem::headless().status(target);
        // The mask leaves the permission bits and cuts off the file type.
        EXPECT_EQ(after.mode & 07777, before.mode & 07777);
        // Another inode shows that a new file took the place, not that the old one was
        // overwritten.
        EXPECT_NE(after.inode, before.inode);
        // Nanoseconds divided by 1000000 give the milliseconds Qt expects; DOS time is coarser, so
        // nothing that matters here is lost.
        EXPECT_EQ(DateTimeToDos(QDateTime::fromMSecsSinceEpoch(after.modifiedNs / 1000000)),
                  static_cast<qint32>(kNewYear2020));
        // The refused trash call shows up as one trace line, and only with undo allowed; without
        // undo no such line appears.
        EXPECT_EQ(traced.messages.filter(QStringLiteral("Trace: Erase failed ")).size(),
                  allowUndo ? 1 : 0);
    }
}

TEST(TZAWorkFile, ANewFileTakesTheUmaskAsItIsNow) {
    // Several masks in one process: a mask read once and remembered would fail from the second
    // round on. For example, 027 gives 0640 and 002 gives 0664.
    for (const mode_t mask : {mode_t{027}, mode_t{077}, mode_t{002}}) {
        SCOPED_TRACE(mask);
        QTemporaryDir folder;
        // The target does not exist yet, so there is no older mode to take over.
        const QString target = folder.filePath(QStringLiteral("archive.zip"));
        const testing_support::ScopedUmask scoped(mask);
        TracedCore traced(false);

        EXPECT_EQ(replaceArchive(traced.core, target, false), 1);

        EXPECT_EQ(FileSystem::headless().status(target).mode & 07777, 0666 & ~mask);
    }
}

TEST(TZAWorkFile, WithoutHardLinksTheOldFileStepsAsideAndComesBackOnAnyFailure) {
    struct Row {
        const char* name;
        std::optional<Call> call;
        int nth;
        bool replaced;
    };
    // Rename #1 moves the old file aside, #2 puts the new one in place.
    const Row rows[] = {
        {"nothing fails", std::nullopt, 0, true},
        {"moving aside", Call::Rename, 1, false},
        {"putting in place", Call::Rename, 2, false},
        {"folder fsync", Call::SyncFolder, 1, false},
    };
    for (const Row& row : rows) {
        for (const bool allowUndo : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.name << " undo " << allowUndo);
            QTemporaryDir folder;
            const QString target = folder.filePath(QStringLiteral("archive.zip"));
            ASSERT_TRUE(writeFile(target, "original"));
            ASSERT_TRUE(QFile::setPermissions(
                target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
            FaultInjectingFileSystem files;
            // EPERM is what Linux gives for a file system without hard links, and here it fails
            // every time.
            files.failAlways(Call::Link, EPERM);
            if (row.call)
                files.failCall(*row.call, row.nth, EIO);
            platform::ScopedSeam<FileSystem> seam(files);
            TracedCore traced(false);

            // Rename reports these failures by returning false, so the result is 0 and not a
            // negative id.
            EXPECT_EQ(replaceArchive(traced.core, target, allowUndo), row.replaced ? 1 : 0);

            EXPECT_EQ(contents(target), row.replaced ? "new archive" : "original");
            EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("archive.zip")});
            // 0640 is the mode set above. It has to survive in both outcomes, whether the file is
            // the new one or the old one moved back.
            EXPECT_EQ(FileSystem::headless().status(target).mode & 07777, 0640u);
        }
    }
}

TEST(TZAWorkFile, AReplacementThroughALinkChangesTheFileItNamesAndKeepsTheLink) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("real")));
    const QString real = folder.filePath(QStringLiteral("real/archive.zip"));
    const QString link = folder.filePath(QStringLiteral("link.zip"));
    ASSERT_TRUE(writeFile(real, "original"));
    ASSERT_TRUE(
        QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // A relative link target is resolved from the folder of the link, which here is the temporary
    // folder itself.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/archive.zip"), link));
    TracedCore traced(false);

    // A plain rename onto the link would replace the link, so its target has to be found first.
    EXPECT_EQ(replaceArchive(traced.core, link, false), 1);

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(real), "new archive");
    EXPECT_EQ(FileSystem::headless().status(real).mode & 07777, 0640u);
    // The folder of the real file is the one to look at for leftovers.
    EXPECT_EQ(entries(folder.filePath(QStringLiteral("real"))),
              QStringList{QStringLiteral("archive.zip")});
}

TEST(TZAWorkFile, AWriteProtectedTargetIsNotReplaced) {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("archive.zip"));
    ASSERT_TRUE(writeFile(target, "original"));
    // On POSIX a rename needs write permission on the folder, not on the file, so the system alone
    // would let this replacement through. The refusal has to come from a check of the target.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner));
    TracedCore traced(false);
    EXPECT_EQ(replaceArchive(traced.core, target, false), 0);
    EXPECT_EQ(contents(target), "original");
    EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("archive.zip")});
}

TEST(TZAWorkFile, SnapshotTellsAReplacedFileFromOneOnlyRead) {
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("archive.zip"));
    const QString other = folder.filePath(QStringLiteral("other.zip"));
    ASSERT_TRUE(writeFile(name, "same size"));
    ASSERT_TRUE(writeFile(other, "same size"));
    const FileStatus original = FileSystem::headless().status(name);
    // Both files now have the same length and the same modification time, so neither can tell them
    // apart after the rename; something else about the file has to.
    ASSERT_TRUE(FileSystem::headless().setModified(other, original.modifiedNs));
    TracedCore traced(false);

    TZAWorkFile never(traced.core);
    // A file that was never opened has nothing to differ from and counts as unchanged.
    EXPECT_TRUE(never.Unchanged());

    TZAWorkFile file(traced.core);
    file.SetFileName(name);
    // A date is set, but a read-only open never stamps it.
    file.SetFileDateStamp(kNewYear2020);
    ASSERT_TRUE(file.Open(0));
    char first[4];
    EXPECT_EQ(file.Read(first, 4), 4);
    file.Close();
    EXPECT_EQ(FileSystem::headless().status(name).modifiedNs, original.modifiedNs);
    // Asked after Close, so what was noted about the file has to outlast the open handle.
    EXPECT_TRUE(file.Unchanged());

    ASSERT_TRUE(FileSystem::headless().rename(other, name));
    EXPECT_FALSE(file.Unchanged());
}

// The time comes from the open file itself: a name replaced meanwhile lends it nothing, and a
// file not open or not answering has none.
TEST(TZAWorkFile, LastWriteTimeIsTheOpenFilesOwn) {
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("archive.zip"));
    const QString other = folder.filePath(QStringLiteral("other.zip"));
    ASSERT_TRUE(writeFile(name, "opened"));
    ASSERT_TRUE(writeFile(other, "put in its place"));
    // Built from local time, as a DOS date carries no zone. The odd nanoseconds must come back
    // exactly from LastWriteTime, so the temporary folder needs a file system that stores them.
    const qint64 written =
        QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8), Qt::LocalTime).toMSecsSinceEpoch() * 1000000 +
        123456789;
    ASSERT_TRUE(FileSystem::headless().setModified(name, written));
    // One hour later, so a time taken by name after the rename would differ.
    ASSERT_TRUE(FileSystem::headless().setModified(other, written + 3600LL * 1000000000));
    // Seconds are stored in units of two, so 8 seconds become 4.
    const quint32 dos = (41u << 25) | (3u << 21) | (4u << 16) | (5u << 11) | (6u << 5) | 4u;
    FaultInjectingFileSystem files;
    platform::ScopedSeam<FileSystem> seam(files);
    TracedCore traced(false);
    TZAWorkFile file(traced.core);
    file.SetFileName(name);
    // Three answers for a file that is not open: no value, -1 and 0.
    EXPECT_EQ(file.LastWriteTime(), std::nullopt);
    EXPECT_EQ(file.FileDate(), -1);
    EXPECT_EQ(file.LastWriteDosDate(), 0u);

    ASSERT_TRUE(file.Open(0));
    // The open handle still refers to the old file, although its name now leads to the other one.
    ASSERT_TRUE(FileSystem::headless().rename(other, name));
    EXPECT_EQ(file.LastWriteTime(), written);
    EXPECT_EQ(file.FileDate(), static_cast<qint32>(dos));
    EXPECT_EQ(file.LastWriteDosDate(), dos);

    // One more than the calls made so far picks the very next Stat. LastWriteDosDate is asked
    // first and answers 0; FileDate, asked after it, still gives the date.
    files.failCall(Call::Stat, files.count(Call::Stat) + 1, EIO);
    EXPECT_EQ(file.LastWriteDosDate(), 0u);
    EXPECT_EQ(file.FileDate(), static_cast<qint32>(dos));
}

TEST(TZAWorkFile, ATemporaryFileGoesWithItsObjectUnlessRenamed) {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("archive.zip"));
    TracedCore traced(false);
    QString kept;
    {
        TZAWorkFile temporary(traced.core);
        ASSERT_TRUE(temporary.CreateTemp(QStringLiteral("ZI$"), target));
        EXPECT_TRUE(temporary.FileName().startsWith(folder.filePath(QStringLiteral("ZI$"))));
        // The prefix is followed by six generated characters.
        EXPECT_EQ(temporary.FileName().size(), folder.filePath(QStringLiteral("ZI$")).size() + 6);
        EXPECT_EQ(entries(folder.path()).size(), 1);
    }
    EXPECT_TRUE(entries(folder.path()).isEmpty());
    {
        TZAWorkFile temporary(traced.core);
        ASSERT_TRUE(temporary.CreateTemp(QStringLiteral("ZI$"), target));
        temporary.WriteCheck("data", 4, 0);
        // After a successful rename the file belongs to the target name, and the end of this block
        // must not remove it.
        ASSERT_TRUE(temporary.Rename(target, false));
    }
    EXPECT_EQ(contents(target), "data");
    EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("archive.zip")});
}

TEST(TZAWorkFile, ReadFieldsOnASingleFileIsOneRead) {
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("archive.zip"));
    QByteArray bytes;
    for (int i = 0; i < 300; ++i)
        bytes += QByteArray(46, static_cast<char>(i));
    ASSERT_TRUE(writeFile(name, bytes));
    FaultInjectingFileSystem files;
    platform::ScopedSeam<FileSystem> seam(files);
    TracedCore traced(false);
    TZAWorkFile file(traced.core);
    file.SetFileName(name);
    ASSERT_TRUE(file.Open(0));
    // The sizes add up to 46, the fixed part of a central header.
    const int sizes[] = {4, 2, 2, 2, 2, 4, 4, 4, 4, 2, 2, 2, 2, 2, 4, 4};
    QByteArray record(46, '\0');
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(file.ReadFields(record.data(), sizes), 46);
        ASSERT_EQ(record, QByteArray(46, static_cast<char>(i)));
    }
    // A whole directory of 300 records comes in one buffered read.
    EXPECT_EQ(files.count(Call::Read), 1);
    // The position counts the bytes handed out, whatever was read ahead.
    EXPECT_EQ(file.Position(), 300 * 46);
    // The 1 means relative to the current position: 13800 - 46 = 13754.
    EXPECT_EQ(file.Seek(-46, 1), 299 * 46);
    ASSERT_EQ(file.ReadFields(record.data(), sizes), 46);
    EXPECT_EQ(record, QByteArray(46, static_cast<char>(299)));
    EXPECT_TRUE(file.AtEnd());
}

TEST(TZAWorkFile, ProgressStylesMapKinds) {
    // Kinds 0 to 8; -1 marks a dropped report.
    const struct {
        int style;
        int kinds[9];
    } rows[] = {
        {0, {0, -1, 0, 0, -1, 0, -1, 0, 8}},
        {1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {2, {0, -1, 7, 3, -1, 6, 6, 7, 8}},
    };
    for (const auto& row : rows) {
        for (int kind = 0; kind <= 8; ++kind) {
            SCOPED_TRACE(QStringLiteral("style %1 kind %2").arg(row.style).arg(kind).toStdString());
            EXPECT_EQ(ProgressKindFor(row.style, kind), row.kinds[kind]);
        }
    }
}

TEST(TZAWorkFile, TraceLinesOnlyWhenTracing) {
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("archive.zip"));
    ASSERT_TRUE(writeFile(name, "x"));
    for (const auto& [trace, verbose, lines] :
         {std::tuple{false, false, 0}, std::tuple{false, true, 0}, std::tuple{true, false, 2}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(trace).arg(verbose).toStdString());
        TracedCore traced(trace, verbose);
        TZAWorkFile file(traced.core);
        file.SetFileName(name);
        ASSERT_TRUE(file.Open(0));
        file.Close();
        const QStringList expected = {QStringLiteral("Trace: Opening ") + name,
                                      QStringLiteral("Trace: Closed ") + name};
        // The whole list is compared, so an extra message fails too. Verbose without trace expects
        // none, as mid(0, 0) is empty.
        EXPECT_EQ(traced.messages, expected.mid(0, lines));
    }
}

TEST(TZAWorkFile, CopiesInChunksAndStopsAtAShortSource) {
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source.zip"));
    QByteArray bytes;
    for (int i = 0; i < 25000; ++i)
        bytes += static_cast<char>(i % 251);
    ASSERT_TRUE(writeFile(source, bytes));
    TracedCore traced(false);
    const struct {
        qint64 count;
        // 25000 is two chunks of 10240 and a rest of 4520; 10240 ends exactly on a chunk. Asking
        // for one byte more than the source has gives -11054.
        qint64 result;
    } rows[] = {{25000, 25000}, {10240, 10240}, {0, 0}, {25001, -11054}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        TZAWorkFile from(traced.core);
        from.SetFileName(source);
        ASSERT_TRUE(from.Open(0));
        TZAWorkFile to(traced.core);
        ASSERT_TRUE(to.CreateNew(folder.filePath(QStringLiteral("copy.zip"))));
        EXPECT_EQ(to.CopyFrom(from, row.count), row.result);
        to.Close();
        const QByteArray copied = contents(folder.filePath(QStringLiteral("copy.zip")));
        if (row.result >= 0) {
            EXPECT_EQ(copied, bytes.left(row.count));
        }
    }

    // Through a stream and back.
    TZAWorkFile from(traced.core);
    from.SetFileName(source);
    ASSERT_TRUE(from.Open(0));
    QBuffer stream;
    ASSERT_TRUE(stream.open(QIODevice::ReadWrite));
    EXPECT_EQ(from.ReadToStream(stream, 25000), 25000);
    // The source is used up, so even one byte is an error, and the stream keeps the content it
    // had.
    EXPECT_EQ(from.ReadToStream(stream, 1), -11056);
    EXPECT_EQ(stream.data(), bytes);
    stream.seek(20000);
    TZAWorkFile to(traced.core);
    ASSERT_TRUE(to.CreateNew(folder.filePath(QStringLiteral("tail.zip"))));
    // Here a short source is no error: from 20000 the stream has 5000 bytes left, and that count
    // is returned.
    EXPECT_EQ(to.WriteFromStream(stream, 99999), 5000);
    to.Close();
    EXPECT_EQ(contents(folder.filePath(QStringLiteral("tail.zip"))), bytes.mid(20000));
}

// A large copy moves its bytes in a few big writes, yet reports progress in 10240-byte pieces,
// and a failure leaves copied, and reported, only the whole pieces before it.
TEST(TZAWorkFile, CopiesLargeBlocksButReportsEveryPiece) {
    constexpr qint64 kPiece = 10240;
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source.zip"));
    // 205 whole pieces make 2099200 bytes, and 800 remain for a last one.
    QByteArray bytes(2100000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 251);
    ASSERT_TRUE(writeFile(source, bytes));
    const struct {
        const char* name;
        qint64 count;
        qint64 shortBy;  // on the second write
        qint64 result;
        qint64 reported;
        int maxWrites;
    } rows[] = {
        {"whole", 2100000, 0, 2100000, 2100000, 3},
        {"short source", 2100001, 0, -11054, 205 * kPiece, 3},
        {"short write", 2100000, 5000, -11055, 1024000 + 99 * kPiece, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FaultInjectingFileSystem files;
        if (row.shortBy > 0)
            files.shortenWrite(2, row.shortBy);
        platform::ScopedSeam<FileSystem> seam(files);
        TracedCore traced(false);
        std::vector<qint64> pieces;
        qint64 position = 0;
        traced.owner.events.OnProgress = [&](TCustomZipArchiver*, const TZAProgressDetails& d) {
            // Reports carry the running total, so the difference from the previous one gives the
            // size of the piece.
            pieces.push_back(d.TotalPosition() - position);
            position = d.TotalPosition();
        };
        TZAWorkFile from(traced.core);
        from.SetFileName(source);
        ASSERT_TRUE(from.Open(0));
        TZAWorkFile to(traced.core);
        // Style 1 leaves the kinds of reports as they are, so none is dropped.
        to.SetProgressStyle(1);
        ASSERT_TRUE(to.CreateNew(folder.filePath(QStringLiteral("copy.zip"))));
        // Counted from here, so a write made while opening or creating would not be charged to the
        // copy.
        const int writesBefore = files.count(Call::Write);
        EXPECT_EQ(to.CopyFrom(from, row.count), row.result);
        EXPECT_LE(files.count(Call::Write) - writesBefore, row.maxWrites);
        to.Close();
        // Rounded up, because a last piece may be partial: 2100000 bytes give 206 reports.
        ASSERT_EQ(pieces.size(), static_cast<size_t>((row.reported + kPiece - 1) / kPiece));
        // The last piece is left out, as it may be shorter. Writing i + 1 < size avoids the wrap
        // of size - 1 when there are no pieces.
        for (size_t i = 0; i + 1 < pieces.size(); ++i)
            ASSERT_EQ(pieces[i], kPiece) << i;
        EXPECT_EQ(position, row.reported);
        if (row.result < 0 && row.shortBy == 0) {
            EXPECT_EQ(contents(folder.filePath(QStringLiteral("copy.zip"))),
                      bytes.left(row.reported));
        }
    }
}

}  // namespace
