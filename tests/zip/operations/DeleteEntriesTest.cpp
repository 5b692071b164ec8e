// Deleting entries: what stays, what is counted, and the archives that refuse.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "tests/support/ScriptedZipDialogs.h"
#include "tests/zip/operations/OperationFixture.h"
#include "zip/component/Worker.h"
#include "zip/files/FileSystem.h"

namespace {

using namespace zip;
using testing_support::OperationTest;
using testing_support::readAll;
using testing_support::ScriptedZipDialogs;
using testing_support::SeamArchiver;
using testing_support::zipbytes::Member;
using testing_support::zipbytes::storedArchive;

// Two names match "*.txt" and one does not, so a spec can take some entries and leave others.
const std::vector<Member> kThree = {{"a.txt", "aa"}, {"b.txt", "bbb"}, {"c.bin", "c"}};

using DeleteEntries = OperationTest;

// The deleted count is compared twice: with the success count and with the number of file specs
// left after the call.
struct DeleteRow {
    const char* name;
    QStringList include;
    QStringList exclude;
    QStringList remaining;
    int deleted;
};

TEST_F(DeleteEntries, ExactlyTheSelectedEntriesGo) {
    // An entry is counted once however many specs match it: "a.txt" with "*.txt" selects a.txt
    // twice and b.txt once, yet the count is 2. In the exclude row "*.txt" finds two entries and
    // the exclusion of a.txt leaves one to delete.
    const DeleteRow rows[] = {
        {"one entry", {"b.txt"}, {}, {"a.txt", "c.bin"}, 1},
        {"spec with an exclude", {"*.txt"}, {"a.txt"}, {"a.txt", "c.bin"}, 1},
        {"overlapping specs", {"a.txt", "*.txt"}, {}, {"c.bin"}, 2},
        {"the same spec twice", {"*.txt", "*.txt"}, {}, {"c.bin"}, 2},
    };
    for (const DeleteRow& row : rows) {
        SCOPED_TRACE(row.name);
        SeamArchiver zip;
        openArchive(zip, QStringLiteral("d.zip"), storedArchive(kThree, {}, "note"));
        zip.SetFSpecArgs(row.include);
        zip.SetFSpecArgsExcl(row.exclude);
        ASSERT_EQ(zip.Delete(), 0);
        EXPECT_EQ(zip.SuccessCnt(), row.deleted);
        // The names are checked in the loaded directory and then in the file on disk, so the two
        // cannot drift apart unnoticed.
        EXPECT_EQ(zip.names(), row.remaining);
        EXPECT_EQ(namesOn(QStringLiteral("d.zip")), row.remaining);
        // After a delete the specs stand for the entries that went, not for what was asked: the
        // single spec in "*.txt" minus a.txt leaves one, and "a.txt" with "*.txt" leaves two.
        EXPECT_EQ(zip.FSpecArgs().size(), row.deleted);
        EXPECT_EQ(zip.ZipComment(), QStringLiteral("note"));
        EXPECT_EQ(folder(), QStringList({"d.zip"}));
        zip.SetFSpecArgs({"*"});
        EXPECT_EQ(zip.ForEach([](const TZADirEntry&, void*) { return 0; }, nullptr), 0);
        EXPECT_EQ(zip.ErrCode(), 0);
    }
}

TEST_F(DeleteEntries, ADeleteThroughALinkChangesTheFileItNamesAndKeepsTheLink) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    ASSERT_TRUE(testing_support::zipbytes::writeFile(path("real/d.zip"), storedArchive(kThree)));
    // Owner read and write plus group read is mode 0640, compared below to show that the replaced
    // file keeps it.
    ASSERT_TRUE(QFile::setPermissions(path("real/d.zip"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // The target is relative, so it resolves from the folder that holds the link and not from the
    // working directory.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/d.zip"), path("link.zip")));
    SeamArchiver zip;
    zip.SetZipFileName(path("link.zip"));
    zip.SetFSpecArgs({"b.txt"});
    ASSERT_EQ(zip.Delete(), 0);
    EXPECT_TRUE(QFileInfo(path("link.zip")).isSymLink());
    EXPECT_EQ(namesOn(QStringLiteral("real/d.zip")), QStringList({"a.txt", "c.bin"}));
    // The mask drops the file type bits and leaves the permission bits.
    EXPECT_EQ(FileSystem::headless().status(path("real/d.zip")).mode & 07777, 0640u);
    // The listing is of the real file's folder, hidden names included: no temporary file may stay
    // next to the target.
    EXPECT_EQ(QDir(path("real")).entryList(QDir::Files | QDir::Hidden), QStringList({"d.zip"}));
}

TEST_F(DeleteEntries, DeletingEveryEntryDeletesTheFile) {
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("d.zip"), storedArchive(kThree));
    // "*.txt" takes two entries and "c.bin" the third, so none is left to write. The file is then
    // removed instead of being replaced by an empty archive, and the success count is 0 although
    // three entries went.
    zip.SetFSpecArgs({"*.txt", "c.bin"});
    ASSERT_EQ(zip.Delete(), 0);
    EXPECT_EQ(zip.SuccessCnt(), 0);
    EXPECT_EQ(zip.Count(), 0);
    EXPECT_TRUE(folder().isEmpty());
}

TEST_F(DeleteEntries, NothingToDeleteIsReportedAndChangesNothing) {
    // No spec at all and a spec that matches no name must end in the same way.
    const QStringList includes[] = {{}, {"*.doc"}};
    for (const QStringList& include : includes) {
        SCOPED_TRACE(include.join(",").toStdString());
        SeamArchiver zip;
        openArchive(zip, QStringLiteral("d.zip"), storedArchive(kThree));
        const QByteArray before = readAll(path("d.zip"));
        zip.SetFSpecArgs(include);
        EXPECT_EQ(zip.Delete(), kZipIdNothingToDelete);
        EXPECT_EQ(zip.reported(kZipIdNothingToDelete), 1);
        EXPECT_EQ(readAll(path("d.zip")), before);
        EXPECT_EQ(zip.Count(), 3);
    }
}

// A self-extracting archive's program in front of an archive zip could have made.
QByteArray program() {
    // The prefix is 2 + 510 = 512 bytes long, the offset at which the first local header then
    // starts.
    return QByteArray("MZ") + QByteArray(510, 'p');
}

TEST_F(DeleteEntries, AProgramArchiveWithoutAStubToWriteIsLeftAsItWas) {
    // The first round leaves the double's stub answer as it was constructed, the second sets it to
    // empty bytes; both must end with the same error.
    for (const bool production : {true, false}) {
        SCOPED_TRACE(production ? "production layer" : "double answering none");
        SeamArchiver zip;
        if (!production)
            zip.worker().stubAnswer = QByteArray();
        // Unattended mode is switched off so that the error is shown in a dialog, whose text is
        // checked below.
        zip.SetUnattended(false);
        openArchive(zip, QStringLiteral("s.exe"), storedArchive(kThree, program()));
        const QByteArray before = readAll(path("s.exe"));
        zip.SetFSpecArgs({"b.txt"});
        ScriptedZipDialogs dialogs;
        // The answer is queued before Delete runs, since the box is shown during that call.
        dialogs.answer(kZipResultOk);
        EXPECT_EQ(zip.Delete(), kZipIdStubNotFound);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        // The box names the missing stub rather than showing the message's bare placeholder.
        EXPECT_FALSE(dialogs.shown()[0].text.contains(QStringLiteral("%s")))
            << dialogs.shown()[0].text.toStdString();
        EXPECT_EQ(zip.reported(kZipIdStubNotFound), 1);
        EXPECT_FALSE(zip.ErrMessage().contains(QStringLiteral("%s")));
        // One request shows that the delete got as far as asking for a stub before it gave up.
        EXPECT_EQ(zip.worker().stubRequests, 1);
        EXPECT_EQ(readAll(path("s.exe")), before);
        EXPECT_EQ(folder(), QStringList({"s.exe"}));
        // The failed operation left the directory to be read again.
        zip.SetUnattended(true);
        // ForEach returns 0 even here; that it had no directory to work on shows in ErrCode alone.
        // List reads the directory again and brings back all three names.
        EXPECT_EQ(zip.ForEach([](const TZADirEntry&, void*) { return 0; }, nullptr), 0);
        EXPECT_EQ(zip.ErrCode(), kZipIdNotAnArchive);
        EXPECT_EQ(zip.List(), 0);
        EXPECT_EQ(zip.names(), QStringList({"a.txt", "b.txt", "c.bin"}));
    }
}

TEST_F(DeleteEntries, AProgramArchiveKeepsTheStubItIsGiven) {
    SeamArchiver zip;
    // The stub handed over is the same 512 bytes that precede the archive, so the rewritten file
    // must start with them and report their length as its offset.
    zip.worker().stubAnswer = program();
    openArchive(zip, QStringLiteral("s.exe"), storedArchive(kThree, program()));
    zip.SetFSpecArgs({"b.txt"});
    ASSERT_EQ(zip.Delete(), 0);
    EXPECT_TRUE(readAll(path("s.exe")).startsWith(program()));
    EXPECT_EQ(zip.SFXOffset(), static_cast<quint32>(program().size()));
    EXPECT_EQ(zip.names(), QStringList({"a.txt", "c.bin"}));
}

// The name decides, not the content: without an exe extension no stub is requested, and the new
// file starts directly with a local header, so the offset falls from 512 to 0.
TEST_F(DeleteEntries, APrefixedArchiveNotNamedExeLosesItsPrefix) {
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("p.zip"), storedArchive(kThree, program()));
    zip.SetFSpecArgs({"b.txt"});
    ASSERT_EQ(zip.Delete(), 0);
    EXPECT_EQ(zip.worker().stubRequests, 0);
    EXPECT_TRUE(readAll(path("p.zip")).startsWith("PK\x03\x04"));
    EXPECT_EQ(zip.SFXOffset(), 0u);
}

TEST_F(DeleteEntries, AMultiPartSetIsRewrittenAsASetAndAMissingCopyChangesNothing) {
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("m.zip"), storedArchive(kThree));
    // The archive is an ordinary single file; setting the flag by hand is enough to send WriteBack
    // down the path for multi-part sets.
    zip.worker().CentralDir().Archive().Spanned = true;
    TZAZipCopy copy(zip.worker());
    // WriteBack hands back an error as the negated code, and the counter shows that the multi-part
    // writer was called once.
    EXPECT_EQ(zip.worker().WriteBack(copy), -kZipIdInputMissing);
    EXPECT_EQ(zip.worker().multiPartWrites, 1);
    zip.worker().multiPartAnswer = 0;
    EXPECT_EQ(zip.worker().WriteBack(copy), 0);
    EXPECT_EQ(folder(), QStringList({"m.zip"}));
}

using ProgramNames = OperationTest;

// The extension counts in any case, while "exe" without a dot is just a base name and takes no
// stub.
TEST_F(ProgramNames, AnyCaseOfExeTakesAStub) {
    const struct {
        const char* name;
        bool program;
    } rows[] = {
        {"s.exe", true}, {"S.EXE", true}, {"s.Exe", true}, {"s.zip", false}, {"exe", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SeamArchiver zip;
        zip.worker().stubAnswer = QByteArray("MZ stub");
        // The archive has no prefix of its own, so "MZ stub" at the start of the result can only
        // be the double's answer. Two entries are needed because deleting the last one would
        // remove the file.
        openArchive(zip, QString::fromLatin1(row.name), storedArchive({{"a", "1"}, {"b", "2"}}));
        zip.SetFSpecArgs({"b"});
        ASSERT_EQ(zip.Delete(), 0);
        EXPECT_EQ(zip.worker().stubRequests, row.program ? 1 : 0);
        EXPECT_EQ(testing_support::readAll(path(row.name)).startsWith("MZ stub"), row.program);
        // The rows share one test folder, so each clears its file away before the next.
        QFile::remove(path(row.name));
    }
}

TEST_F(ProgramNames, AProgramIsReadAgainAfterARewriteWhateverItHolds) {
    SeamArchiver zip;
    zip.worker().stubAnswer = QByteArray("MZ stub");
    // Even with this answer set to true the component must show the directory of the file it has
    // just written, where only "a" remains.
    zip.worker().detachedAnswer = true;
    openArchive(zip, QStringLiteral("s.exe"), storedArchive({{"a", "1"}, {"b", "2"}}));
    zip.SetFSpecArgs({"b"});
    ASSERT_EQ(zip.Delete(), 0);
    EXPECT_EQ(zip.names(), QStringList({"a"}));
}

}  // namespace
