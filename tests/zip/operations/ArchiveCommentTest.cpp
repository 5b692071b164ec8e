// Writing the archive comment: the bytes that change, the comments refused, the reload.
#include <gtest/gtest.h>

#include <limits>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/zip/operations/OperationFixture.h"
#include "zip/archive/EndOfCentral.h"
#include "zip/component/Worker.h"
#include "zip/files/FileSystem.h"

namespace {

using namespace zip;
using testing_support::FaultInjectingFileSystem;
using testing_support::OperationTest;
using testing_support::readAll;
using testing_support::SeamArchiver;
using testing_support::zipbytes::Member;
using testing_support::zipbytes::storedArchive;

// Both names match "*", which is why a later run over every entry counts two successes.
const std::vector<Member> kTwo = {{"a.txt", "aa"}, {"b.txt", "bbb"}};

using ArchiveComment = OperationTest;

TEST_F(ArchiveComment, TheEndRecordTakesTheNewCommentAndTheRestStays) {
    // One comment longer than the seven bytes of "old one", one shorter and one empty, so the file
    // has to grow, shrink and lose its comment altogether.
    const char* comments[] = {"a much longer comment than before", "s", ""};
    for (const char* comment : comments) {
        SCOPED_TRACE(comment);
        SeamArchiver zip;
        openArchive(zip, QStringLiteral("c.zip"), storedArchive(kTwo, {}, "old one"));
        const QByteArray before = readAll(path("c.zip"));
        zip.SetZipComment(QString::fromLatin1(comment));
        ASSERT_EQ(zip.ErrCode(), 0);
        const QByteArray after = readAll(path("c.zip"));
        EXPECT_EQ(after, storedArchive(kTwo, {}, comment));
        // Just the comment's bytes may change the size, and 7 is the length of "old one": the
        // three rows give 33 - 7 = 26, 1 - 7 = -6 and 0 - 7 = -7. The cast to a signed type keeps
        // the shrinking cases negative instead of letting them wrap.
        EXPECT_EQ(after.size() - before.size(), qsizetype(strlen(comment)) - 7);
        EXPECT_EQ(zip.ZipComment(), QString::fromLatin1(comment));
        // The temporary file the write went through must not stay beside the archive.
        EXPECT_EQ(folder(), QStringList({"c.zip"}));
        // The directory was read again: the next operation runs.
        zip.SetFSpecArgs({"*"});
        EXPECT_EQ(zip.ForEach([](const TZADirEntry&, void*) { return 0; }, nullptr), 0);
        EXPECT_EQ(zip.ErrCode(), 0);
        EXPECT_EQ(zip.SuccessCnt(), 2);
    }
}

// A refused comment is reported; the component goes on showing the file's own comment and
// its next operation runs.
TEST_F(ArchiveComment, ACommentThatWouldBreakTheEndRecordOrDoesNotFitIsRefused) {
    // The two flags default to false, so a row names them only when it needs a full disk or a
    // damaged directory.
    struct Row {
        const char* name;
        QByteArray comment;
        int code;
        bool diskFull = false;
        // The last record's comment length runs on over the end record into the comment.
        bool recordRunsOn = false;
    };
    // The end record stores the comment length in 16 bits, so 65535 bytes still fit and 65536 do
    // not. Readers find that record by searching for PK 05 06, so a comment holding these four
    // bytes could be taken for the record itself.
    const Row rows[] = {
        {"largest", QByteArray(65535, 'x'), 0},
        {"one byte more", QByteArray(65536, 'x'), kZipIdEndWriteError},
        {"holds the signature", QByteArray("before PK\x05\x06 after"), kZipIdEndWriteError},
        {"a full disk", QByteArray("new"), kZipIdEndWriteError, true},
        {"records read from the end record", QByteArray("x"), kZipIdStructureWarning, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SeamArchiver zip;
        QByteArray bytes = storedArchive(kTwo, {}, "old");
        if (row.recordRunsOn) {
            // Offset 32 of a central directory record is its comment length. The value 24 covers
            // the 22 fixed bytes of the end record and two bytes of comment: with "old" the file
            // has 22 + 3 = 25 bytes there and the record still fits, but with "x" it would have 22
            // + 1 = 23 and the record would run past the end of the file.
            const qsizetype last = bytes.lastIndexOf("PK\x01\x02");
            bytes[last + 32] = 22 + 2;
        }
        openArchive(zip, QStringLiteral("c.zip"), bytes);
        const QByteArray before = readAll(path("c.zip"));
        FaultInjectingFileSystem full;
        // "new" is as long as "old", so the rewritten archive would have exactly the old size and
        // a budget one byte below it runs out just before the end. The other rows get a limit they
        // cannot reach.
        full.limitBytes(row.diskFull ? before.size() - 1 : std::numeric_limits<qint64>::max());
        {
            // The limited file system is in place for this one call; the comparison and the
            // ForEach below run without it.
            platform::ScopedSeam<FileSystem> seam(full);
            zip.SetZipComment(QString::fromLatin1(row.comment));
        }
        EXPECT_EQ(zip.ErrCode(), row.code);
        // A refusal is reported exactly once, and an accepted comment reports nothing.
        EXPECT_EQ(zip.reported(row.code), row.code == 0 ? 0 : 1);
        EXPECT_EQ(readAll(path("c.zip")),
                  row.code == 0 ? storedArchive(kTwo, {}, row.comment) : before);
        EXPECT_EQ(zip.ZipComment(), QString::fromLatin1(row.code == 0 ? row.comment : "old"));
        EXPECT_EQ(folder(), QStringList({"c.zip"}));
        zip.SetFSpecArgs({"*"});
        EXPECT_EQ(zip.ForEach([](const TZADirEntry&, void*) { return 0; }, nullptr), 0);
        EXPECT_EQ(zip.ErrCode(), 0);
        EXPECT_EQ(zip.SuccessCnt(), 2);
    }
}

TEST_F(ArchiveComment, TheSameCommentWritesNothing) {
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("c.zip"), storedArchive(kTwo, {}, "same"));
    // A rewrite puts a newly created file in the archive's place, which would show as another
    // inode. Comparing bytes could not tell, since rewriting the same comment gives the same
    // bytes.
    const quint64 inode = fileSystem().status(path("c.zip")).inode;
    zip.worker().SetZipComment("same");
    EXPECT_EQ(fileSystem().status(path("c.zip")).inode, inode);
}

TEST_F(ArchiveComment, AMissingArchiveIsNotedSilently) {
    SeamArchiver zip;
    zip.SetZipFileName(path("missing.zip"));
    // Naming a file that does not exist may already have noted codes; they are dropped so that the
    // check below sees those of SetZipComment alone.
    zip.codes.clear();
    zip.SetZipComment(QStringLiteral("new"));
    // The code is kept in ErrCode but never reaches the list of reported codes, and no file is
    // created for the comment.
    EXPECT_EQ(zip.ErrCode(), kZipIdInputMissing);
    EXPECT_TRUE(zip.codes.isEmpty());
    EXPECT_TRUE(folder().isEmpty());
}

}  // namespace
