// Writing a whole archive from the entries of another: the copies, the directory, the end
// records, and every failure leaving the original as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/zip/StoredArchive.h"
#include "tests/zip/core/CoreFixture.h"
#include "zip/archive/ZipFile.h"
#include "zip/files/FileSystem.h"

namespace {

using namespace zip;
using testing_support::CoreOwner;
using testing_support::FaultInjectingFileSystem;
using testing_support::ScriptedOperation;
using namespace testing_support::zipbytes;

// A file that cannot be opened reads as empty, so comparing it with a non-empty original fails.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `owner` is declared before `core`, which is built from it. The constructor body then sets
// unattended mode before StartUp, so no test starts an operation with the setting still missing.
class ArchiveCopy : public ::testing::Test {
protected:
    ArchiveCopy() {
        owner.settings.unattended = true;
        core.StartUp();
    }

    // Returns the archive with its entries loaded but its file closed. It uses EXPECT because
    // ASSERT needs a function returning void.
    std::unique_ptr<TZAZipFile> open(const QString& path) {
        auto archive = std::make_unique<TZAZipFile>(core);
        archive->SetFileName(path);
        EXPECT_EQ(archive->OpenZip(false, false), 0);
        archive->Close();
        return archive;
    }
    // The source's entries written into a copy that then replaces it: WriteFrom's result, or
    // -1 when the copy could not take the source's place.
    qint64 rewrite(TZAZipFile& source, DuplicateNames duplicates) {
        TZAZipCopy copy(core);
        if (!copy.CreateTemp(QStringLiteral("zc"), source.FileName()))
            return -kZipIdCannotOpen;
        const qint64 written = copy.WriteFrom(source, true, duplicates);
        // The source is closed on both paths, before the copy is renamed over its file.
        source.Close();
        // Leaving here destroys the copy without a Rename. The tests rely on its temporary file
        // going with it.
        if (written < 0)
            return written;
        copy.Close();
        return copy.Rename(source.FileName(), false) ? written : -1;
    }
    // The data of every entry as read through its local header.
    QList<QByteArray> dataOf(const QString& path) {
        const QByteArray bytes = readAll(path);
        auto archive = open(path);
        QList<QByteArray> data;
        for (int i = 0; i < archive->EntryCount(); ++i) {
            const TZAIRec& entry = *archive->Entry(i);
            const qint64 at = entry.RelOffLocalHdr();
            // Name and extra lengths stand at bytes 26 and 28 of the local header. For entry "a"
            // at offset 0 without extra field the data starts at 0 + 30 + 1 + 0 = 31. The bytes
            // are taken as they are, so this suits stored entries.
            const qint64 start = at + 30 + u16(bytes, at + 26) + u16(bytes, at + 28);
            data << bytes.mid(start, entry.CompressedSize());
        }
        return data;
    }
    QStringList leftOver() const { return QDir(dir.path()).entryList(QDir::Files); }
    static quint32 u16(const QByteArray& bytes, qint64 at) {
        // The cast to quint8 keeps a byte of 0x80 or more from turning negative where char is
        // signed.
        return static_cast<quint8>(bytes[at]) | (static_cast<quint8>(bytes[at + 1]) << 8);
    }

    QTemporaryDir dir;
    CoreOwner owner;
    ScriptedOperation core{owner};
};

// The two entries named "a" differ in their data, so a test can tell whether both were copied and
// in which order.
const std::vector<Member> kDuplicates = {{"a", "first a"}, {"a", "second a"}, {"b", "bee"}};

TEST_F(ArchiveCopy, KeepingDuplicatesCopiesEveryEntryWithItsData) {
    const QString path = dir.filePath("dup.zip");
    ASSERT_TRUE(writeFile(path, storedArchive(kDuplicates, {}, "kept comment")));
    auto source = open(path);
    ASSERT_EQ(rewrite(*source, DuplicateNames::keep), 0);
    auto copied = open(path);
    ASSERT_EQ(copied->EntryCount(), 3);
    EXPECT_EQ(copied->ZipComment(), "kept comment");
    EXPECT_EQ(dataOf(path), QList<QByteArray>({"first a", "second a", "bee"}));
    // The listing holds files alone and would show a temporary file left beside the archive.
    EXPECT_EQ(leftOver(), QStringList({"dup.zip"}));
}

// The whole file is compared, so even a rewrite with equal entries but other bytes would be
// noticed.
TEST_F(ArchiveCopy, RefusingDuplicatesCommitsNothing) {
    const QString path = dir.filePath("dup.zip");
    const QByteArray original = storedArchive(kDuplicates);
    ASSERT_TRUE(writeFile(path, original));
    auto source = open(path);
    EXPECT_EQ(rewrite(*source, DuplicateNames::refuse), -kZipIdDuplicateName);
    EXPECT_EQ(readAll(path), original);
    EXPECT_EQ(leftOver(), QStringList({"dup.zip"}));
}

TEST_F(ArchiveCopy, APrefixWithUnadjustedOffsetsIsLeftBehind) {
    const QString path = dir.filePath("sfx.zip");
    const std::vector<Member> members = {{"x.txt", "ex"}, {"y.txt", "why"}};
    // The offsets leave out the 300 bytes in front, which is why opening reports them as
    // SFXOffset.
    ASSERT_TRUE(writeFile(path, storedArchive(members, QByteArray(300, 'S'), {}, true)));
    auto source = open(path);
    ASSERT_EQ(source->SFXOffset(), 300u);
    ASSERT_EQ(rewrite(*source, DuplicateNames::keep), 0);
    // Two local entries of 37 and 38 bytes, a directory of 102 and an end record of 22 make 199
    // bytes, against 499 in the source.
    EXPECT_EQ(readAll(path).size(), storedArchive(members).size());
    EXPECT_EQ(open(path)->SFXOffset(), 0u);
    EXPECT_EQ(dataOf(path), QList<QByteArray>({"ex", "why"}));
}

TEST_F(ArchiveCopy, ASourceTouchedAfterOpeningIsRefused) {
    const QString path = dir.filePath("a.zip");
    ASSERT_TRUE(writeFile(path, storedArchive(kDuplicates)));
    auto source = open(path);
    // The bytes stay the same and the modification time alone moves, which must be enough to
    // refuse the source.
    ASSERT_TRUE(fileSystem().setModified(path, 1000000000LL * 1000000000LL));
    EXPECT_EQ(rewrite(*source, DuplicateNames::keep), -kZipIdFileChanged);
}

// Runs one rewrite without faults to count its file system calls, then repeats it once for each
// counted call with that call failing. A new call in the copy code is thereby covered without a
// change here, as long as its kind is in the list.
TEST_F(ArchiveCopy, EveryFailingCallLeavesTheOriginalAndNoTemporaryFile) {
    const QString path = dir.filePath("a.zip");
    const QByteArray original = storedArchive(kDuplicates, {}, "c");
    ASSERT_TRUE(writeFile(path, original));
    using Call = FaultInjectingFileSystem::Call;
    std::vector<std::pair<Call, int>> faults;
    {
        // The source is opened before the seam goes in, so the counts cover the rewrite alone. The
        // block ends the seam before the faults are tried.
        auto source = open(path);
        FaultInjectingFileSystem counting;
        platform::ScopedSeam<FileSystem> seam(counting);
        // This run already replaces the file. Nothing writes the original back afterwards, so the
        // first rounds below start from the copy made here.
        ASSERT_EQ(rewrite(*source, DuplicateNames::keep), 0);
        for (Call call :
             {Call::Open, Call::Create, Call::Read, Call::Write, Call::Sync, Call::Close,
              Call::SetModified, Call::Rename, Call::SyncFolder, Call::Link, Call::Remove}) {
            for (int nth = 1; nth <= counting.count(call); ++nth)
                faults.emplace_back(call, nth);
        }
    }
    // Without counted calls the loop below would pass without testing anything.
    ASSERT_FALSE(faults.empty());
    for (const auto& [call, nth] : faults) {
        SCOPED_TRACE((FaultInjectingFileSystem::nameOf(call) + QString::number(nth)).toStdString());
        // Opened ahead of the seam as in the counting run, so that `nth` means the same call in
        // both.
        auto source = open(path);
        FaultInjectingFileSystem files;
        platform::ScopedSeam<FileSystem> seam(files);
        files.failCall(call, nth, EIO);
        const qint64 result = rewrite(*source, DuplicateNames::keep);
        // Holds for both outcomes: neither a failed nor a completed rewrite may leave a second
        // file.
        EXPECT_EQ(leftOver(), QStringList({"a.zip"}));
        // A call whose failure the copy survives, such as syncing the folder, replaced it.
        if (result == 0) {
            EXPECT_EQ(dataOf(path), QList<QByteArray>({"first a", "second a", "bee"}));
            // Later rounds compare against the original bytes, so they are put back after a
            // completed rewrite.
            ASSERT_TRUE(writeFile(path, original));
            continue;
        }
        EXPECT_LT(result, 0);
        EXPECT_EQ(readAll(path), original);
    }
    auto source = open(path);
    FaultInjectingFileSystem files;
    platform::ScopedSeam<FileSystem> seam(files);
    // A write that comes up short is a separate case from one that fails with an error, and must
    // also end the copy.
    files.shortenWrite(2, 3);
    EXPECT_LT(rewrite(*source, DuplicateNames::keep), 0);
    EXPECT_EQ(readAll(path), original);
    EXPECT_EQ(leftOver(), QStringList({"a.zip"}));
}

}  // namespace
