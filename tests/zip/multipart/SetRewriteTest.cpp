// A change of a multi-part set writes over exactly the files the set was read from: an archive
// that only shares the set's name stays byte for byte, no old part holding a changed entry is
// left, and the component finds the new set through the name it was opened by or the new one.
// Deleting every entry removes every file the archive is made of.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <map>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/support/FileContent.h"
#include "tests/support/SyntheticStub.h"
#include "tests/zip/StoredArchive.h"
#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/multipart/ArchiveFolder.h"
#include "tests/zip/multipart/SetOpenings.h"
#include "tests/zip/multipart/StoredEntries.h"
#include "zip/files/FileSystem.h"

namespace {

using namespace zip;
using testing_support::Beside;
using testing_support::FaultInjectingFileSystem;
using testing_support::fileContent;
using testing_support::kSetOpenings;
using testing_support::SetOpening;
using testing_support::storedEntriesFor;
using testing_support::storedEntriesOf;
using testing_support::WorkerArchiver;
using testing_support::zipbytes::Member;
using testing_support::zipbytes::noise;
using testing_support::zipbytes::storedArchive;
using testing_support::zipbytes::thirteenSetMembers;
using Call = FaultInjectingFileSystem::Call;

// Used both to split the set and to rewrite it, so a change that keeps all the entries gives the
// same number of parts again.
constexpr qint64 kPart = testing_support::zipbytes::kThirteenSetPart;

class SetRewrite : public testing_support::ArchiveFolderTest {
public:
    // data001.zip ... data003.zip, written by WriteSpan from data.zip to data.zip.
    void makeSet() {
        // Splitting onto its own name leaves the source in place, so data.zip stands beside the
        // parts until a test removes or overwrites it.
        write("data.zip", storedArchive(thirteenSetMembers()));
        WorkerArchiver maker;
        maker.SetMaxVolumeSize(kPart);
        ASSERT_EQ(maker.WriteSpan(path("data.zip"), path("data.zip")), 0);
        ASSERT_EQ(folder().join(' '), "data.zip data001.zip data002.zip data003.zip");
    }
    // What the trash holds, by content: the old files, whatever names they were given there.
    QList<QByteArray> trashed() const {
        // A trash folder that was never created lists as empty, which is what a final deletion
        // expects. Sorting by content makes the result independent of the names, so callers must
        // sort their expected list too.
        const QDir files(QDir(trash.path()).filePath("Trash/files"));
        QList<QByteArray> contents;
        for (const QString& name : files.entryList(QDir::Files | QDir::Hidden | QDir::System))
            contents << fileContent(files.filePath(name));
        std::sort(contents.begin(), contents.end());
        return contents;
    }
    // The entries of the set or file `name`, joined through the component.
    QStringList joinedEntries(const QString& name) {
        WorkerArchiver joiner;
        // The joined file goes to a separate temporary folder, so that it never shows up in the
        // listing of the folder under test, and is removed again for the next call.
        QString joined = QDir(scratch.path()).filePath("joined.zip");
        EXPECT_EQ(joiner.ReadSpan(name, joined), 0);
        const QStringList entries = storedEntriesOf(joined);
        QFile::remove(joined);
        return entries;
    }
    static QStringList namesOf(const TCustomZipArchiver& zip) {
        QStringList names;
        for (int index = 0; index < zip.Count(); ++index)
            names << zip.DirEntry(index)->FileName();
        return names;
    }

    QTemporaryDir scratch;
};

// Each change the component makes without the engine, and the entries it leaves.
struct SetChangeKind {
    // `run` makes the change through the component and returns its code, 0 for success. `expect`
    // makes the same change to the plain list of members that the result is compared with.
    const char* name;
    std::function<int(WorkerArchiver&)> run;
    std::function<void(std::vector<Member>&)> expect;
};

// file02.bin is the second member, hence index 1 in the expected lists. Changing details leaves
// names and contents as they were, so its `expect` does nothing.
const SetChangeKind kSetChanges[] = {
    {"delete",
     [](WorkerArchiver& zip) {
         zip.SetFSpecArgs({"file02.bin"});
         return zip.Delete();
     },
     [](std::vector<Member>& members) { members.erase(members.begin() + 1); }},
    {"rename",
     [](WorkerArchiver& zip) {
         return zip.Rename({{"file02.bin", "renamed.bin", {}, 0}}, 0, TZARenameOpts::zroSpec);
     },
     [](std::vector<Member>& members) { members[1].name = "renamed.bin"; }},
    {"change details",
     [](WorkerArchiver& zip) {
         zip.SetFSpecArgs({"file02.bin"});
         return zip.ChangeFileDetails(
             [](TZADirRec& entry, void*) { return entry.SetFileComment("noted"); }, nullptr);
     },
     [](std::vector<Member>&) {}},
};

TEST_F(SetRewrite, AChangeReplacesExactlyTheSetsFilesAndIsFoundAfterwards) {
    // Five entries against the set's thirteen: if this archive were opened in place of the set,
    // the count check before the change would stop the test.
    const QByteArray unrelated = storedArchive(
        {{"a", "1"}, {"b", "22"}, {"c", "333"}, {"d", "4444"}, {"e", "55555"}}, {}, "other");
    // Four openings, three changes, two part sizes and two ways of deleting make 48 runs, each
    // starting from a newly written set.
    for (const SetOpening& row : kSetOpenings) {
        for (const SetChangeKind& change : kSetChanges) {
            // 0 asks for the changed archive as one file, kPart for a split one again.
            for (const qint64 largest : {qint64{0}, kPart}) {
                for (const TZADeleteOpts how :
                     {TZADeleteOpts::htdFinal, TZADeleteOpts::htdAllowUndo}) {
                    SCOPED_TRACE(testing::Message()
                                 << row.name << ", " << change.name << ", parts " << largest
                                 << ", undo " << (how == TZADeleteOpts::htdAllowUndo));
                    clear();
                    // The trash is emptied as well, because its contents are later compared as a
                    // whole and files of an earlier run would count.
                    QDir(trash.path()).removeRecursively();
                    makeSet();
                    // makeSet leaves the source under data.zip, so the itsSource case needs no
                    // step of its own.
                    if (row.beside == Beside::nothing)
                        QFile::remove(path("data.zip"));
                    if (row.beside == Beside::unrelated)
                        write("data.zip", unrelated);
                    const QByteArray besideBytes = fileContent(path("data.zip"));
                    QList<QByteArray> oldParts;
                    for (const QString part : {"data001.zip", "data002.zip", "data003.zip"})
                        oldParts << fileContent(path(part));
                    // Put in the order trashed() returns, so the two lists can be compared
                    // directly.
                    std::sort(oldParts.begin(), oldParts.end());
                    std::vector<Member> members = thirteenSetMembers();
                    change.expect(members);
                    QStringList names;
                    for (const Member& member : members)
                        names << QString::fromLatin1(member.name);

                    WorkerArchiver zip;
                    zip.SetHowToDelete(how);
                    zip.SetMaxVolumeSize(largest);
                    zip.SetZipFileName(path(row.opened));
                    // Must hold however the set was opened, also through data.zip when no such
                    // file exists.
                    ASSERT_EQ(zip.Count(), 13);
                    ASSERT_EQ(change.run(zip), 0);

                    EXPECT_EQ(zip.Count(), static_cast<int>(members.size()));
                    EXPECT_EQ(namesOf(zip), names);
                    EXPECT_EQ(zip.codes, QList<int>());
                    QStringList files;
                    QString last;
                    // Settles which files must be left and which of them is the last of the new
                    // set, the one other name the component may report afterwards.
                    if (largest == 0) {
                        // One file; under the set's own name only where no other file has it.
                        last = row.beside == Beside::nothing ? "data.zip" : "data003.zip";
                        files << last;
                    } else {
                        files << "data001.zip"
                              << "data002.zip";
                        // Deleting leaves twelve entries, which fit in two parts, so an old
                        // data003.zip must not survive. The other two changes keep thirteen
                        // entries and need the third part.
                        if (members.size() == 13)
                            files << "data003.zip";
                        // Taken before data.zip is added to the list, since the archive beside the
                        // set is never its last part.
                        last = files.back();
                    }
                    if (row.beside != Beside::nothing)
                        files << "data.zip";
                    files.sort();
                    EXPECT_EQ(folder(), files);
                    if (row.beside != Beside::nothing) {
                        EXPECT_EQ(fileContent(path("data.zip")), besideBytes);
                    }
                    // Either name is allowed. After a delete into two parts data003.zip is gone,
                    // yet a component still holding that name must find the set through it, which
                    // the joining and the second reader below check.
                    EXPECT_TRUE(zip.ZipFileName() == path(row.opened) ||
                                zip.ZipFileName() == path(last))
                        << zip.ZipFileName().toStdString();
                    EXPECT_EQ(joinedEntries(zip.ZipFileName()), storedEntriesFor(members));
                    // A new archiver has nothing remembered from the change, so it shows what the
                    // files on disk say.
                    WorkerArchiver reader;
                    reader.SetZipFileName(zip.ZipFileName());
                    EXPECT_EQ(namesOf(reader), names);
                    EXPECT_EQ(reader.codes, QList<int>());
                    // With undo the trash holds exactly the three old parts, byte for byte; a file
                    // of the archive beside the set landing there would fail the comparison. With
                    // final deletion it stays empty.
                    EXPECT_EQ(trashed(),
                              how == TZADeleteOpts::htdAllowUndo ? oldParts : QList<QByteArray>());
                }
            }
        }
    }
}

TEST_F(SetRewrite, AChangeThroughTheProgramReplacesItsPartsAndNoArchiveBesideThem) {
    // The sizes are chosen around the 64 KB parts: all three entries reach prog003.zip, while the
    // 70 KB left after removing other.bin need two parts.
    const std::vector<Member> three = {{"big.bin", noise(70 * 1024, 3)},
                                       {"other.bin", noise(50 * 1024, 4)},
                                       {"small.txt", "small"}};
    const std::vector<Member> kept = {three[0], three[2]};
    const QByteArray unrelated = storedArchive({{"x", "not the set"}});
    for (const bool besideZip : {false, true}) {
        for (const qint64 largest : {qint64{0}, qint64{64 * 1024}}) {
            for (const TZADeleteOpts how : {TZADeleteOpts::htdFinal, TZADeleteOpts::htdAllowUndo}) {
                SCOPED_TRACE(testing::Message()
                             << "prog.zip beside " << besideZip << ", parts " << largest
                             << ", undo " << (how == TZADeleteOpts::htdAllowUndo));
                clear();
                {
                    // The block ends the converter before the program is opened by another
                    // archiver. ASSERT_NO_FATAL_FAILURE is needed because a failed assertion in
                    // the helper leaves only the helper, not this test.
                    WorkerArchiver converter;
                    ASSERT_NO_FATAL_FAILURE(prepareProgramSet(converter, three, 64 * 1024));
                    ASSERT_EQ(converter.ConvertToSpanSFX(path("prog.exe")), 0);
                }
                // The old set must have a third part, otherwise the listing below could not show
                // that a surplus part is removed.
                ASSERT_TRUE(QFile::exists(path("prog003.zip")));
                // Written after the conversion, so it cannot have taken part in making the set.
                if (besideZip)
                    write("prog.zip", unrelated);

                WorkerArchiver zip;
                zip.SetSFXPath(path("ZASFX.BIN"));
                zip.SetMinFreeVolumeSize(1024);
                zip.SetHowToDelete(how);
                zip.SetMaxVolumeSize(largest);
                zip.SetZipFileName(path("prog.exe"));
                ASSERT_EQ(zip.Count(), 3);
                zip.SetFSpecArgs({"other.bin"});
                ASSERT_EQ(zip.Delete(), 0);

                EXPECT_EQ(zip.Count(), 2);
                // ZASFX.BIN and a.zip come from preparing the set and must stay. With part size 0
                // the program holds everything itself and no numbered part is left.
                QStringList files = {"ZASFX.BIN", "a.zip", "prog.exe"};
                if (largest != 0)
                    files << "prog001.zip"
                          << "prog002.zip";
                if (besideZip)
                    files << "prog.zip";
                files.sort();
                EXPECT_EQ(folder(), files);
                if (besideZip) {
                    EXPECT_EQ(fileContent(path("prog.zip")), unrelated);
                }
                // Read through the program, which must lead to the remaining entries whether they
                // lie in it or in the parts.
                EXPECT_EQ(joinedEntries(path("prog.exe")), storedEntriesFor(kept));
            }
        }
    }
}

TEST_F(SetRewrite, AChangeThatFailsAnywhereLeavesTheSetAndTheArchiveBesideIt) {
    // The archive beside the set is replaced by an unrelated one, and the whole folder is recorded
    // as the state a failed change has to return to.
    makeSet();
    write("data.zip", storedArchive({{"a", "1"}, {"b", "22"}}));
    const std::map<QString, QByteArray> before = filesNow();
    // Each run puts the recorded files back first, so no run sees what the one before left. The
    // seam is set only after the set is opened and ends before the archiver does, so the counted
    // and failing calls are those of Delete alone.
    const auto deleteOne = [&](FaultInjectingFileSystem& files) {
        putBack(before);
        WorkerArchiver zip;
        zip.SetHowToDelete(TZADeleteOpts::htdAllowUndo);
        zip.SetMaxVolumeSize(0);
        zip.SetZipFileName(path("data003.zip"));
        zip.SetFSpecArgs({"file02.bin"});
        platform::ScopedSeam<FileSystem> seam(files);
        return zip.Delete();
    };
    // A run without failures comes first: it counts the calls that can fail and gives the folder a
    // successful change leaves.
    FaultInjectingFileSystem counting;
    ASSERT_EQ(deleteOne(counting), 0);
    const std::map<QString, QByteArray> good = filesNow();
    ASSERT_EQ(good.at("data.zip"), before.at("data.zip"));
    FaultInjectingFileSystem::forEachFailingCall(
        counting,
        [&](FaultInjectingFileSystem& failing, Call, int) {
            const int code = deleteOne(failing);
            // Two states are allowed: the complete new one, or the old one with an error code. A
            // mixture of old and new files matches neither, and the old state reported as success
            // is refused too.
            const std::map<QString, QByteArray> now = filesNow();
            // A failure once the new set is in place (reading it again) leaves the new set.
            EXPECT_TRUE(now == good || (code != 0 && now == before))
                << code << ": " << folder().join(' ').toStdString();
        },
        FaultInjectingFileSystem::kFileWritingCalls);
}

TEST_F(SetRewrite, ASetWrittenAsOneFileKeepsTheModeOfItsFirstPart) {
    // Modes 0600 and 0640: a new file that just got some fixed default mode could match one of
    // them but not both.
    for (const QFile::Permissions mode :
         {QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner),
          QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        clear();
        makeSet();
        // Without the source beside it the single new file takes the name data.zip.
        QFile::remove(path("data.zip"));
        for (const QString part : {"data001.zip", "data002.zip", "data003.zip"})
            ASSERT_TRUE(QFile::setPermissions(path(part), mode));
        // Read before the change, because data001.zip is gone afterwards. The mask drops the file
        // type and leaves the permission bits.
        const quint32 expected = FileSystem::headless().status(path("data001.zip")).mode & 07777;
        WorkerArchiver zip;
        zip.SetMaxVolumeSize(0);
        zip.SetZipFileName(path("data.zip"));
        zip.SetFSpecArgs({"file02.bin"});
        ASSERT_EQ(zip.Delete(), 0);
        EXPECT_EQ(folder(), QStringList({"data.zip"}));
        EXPECT_EQ(FileSystem::headless().status(path("data.zip")).mode & 07777, expected);
    }
}

TEST_F(SetRewrite, DeletingEveryEntryRemovesEveryFileTheArchiveIsMadeOf) {
    struct Row {
        const char* name;
        // Builds the archive in the empty test folder; it is given the fixture because a lambda in
        // the table has no other way to its helpers.
        std::function<void(SetRewrite&)> make;
        QString opened;
        // The files that stay beside the archive's, which are no part of it.
        QStringList staying;
    };
    // 70 KB in parts of 48 KB cannot fit in one, so there is a second part whose removal can be
    // seen.
    const auto programSet = [](SetRewrite& test) {
        WorkerArchiver converter;
        ASSERT_NO_FATAL_FAILURE(test.prepareProgramSet(
            converter, {{"big.bin", noise(70 * 1024, 3)}, {"s.txt", "s"}}, 48 * 1024));
        ASSERT_EQ(converter.ConvertToSpanSFX(test.path("prog.exe")), 0);
        ASSERT_TRUE(QFile::exists(test.path("prog002.zip")));
    };
    const Row rows[] = {
        {"a link to an archive",
         [](SetRewrite& test) {
             // The link's target is relative and is resolved from the folder of the link. Both the
             // link and the archive it leads to have to go.
             ASSERT_TRUE(QDir(test.dir.path()).mkdir("real"));
             test.write("real/arch.zip", storedArchive({{"a", "1"}, {"b", "2"}}));
             ASSERT_TRUE(QFile::link("real/arch.zip", test.path("link.zip")));
         },
         "link.zip",
         {}},
        {"a set through its last part",
         [](SetRewrite& test) {
             test.makeSet();
             QFile::remove(test.path("data.zip"));
         },
         "data003.zip",
         {}},
        {"a set through its .zip name",
         [](SetRewrite& test) {
             test.makeSet();
             QFile::remove(test.path("data.zip"));
         },
         "data.zip",
         {}},
        {"a set with its program", programSet, "prog.exe", {"ZASFX.BIN", "a.zip"}},
    };
    for (const Row& row : rows) {
        for (const TZADeleteOpts how : {TZADeleteOpts::htdFinal, TZADeleteOpts::htdAllowUndo}) {
            SCOPED_TRACE(testing::Message()
                         << row.name << ", undo " << (how == TZADeleteOpts::htdAllowUndo));
            // The folder is removed as a whole and made again: a folder `real` left by the run
            // before would make mkdir return false.
            QDir(dir.path()).removeRecursively();
            QDir().mkpath(dir.path());
            QDir(trash.path()).removeRecursively();
            row.make(*this);
            // Collects the archive's bytes before the deletion. The link is passed over since
            // reading it gives the target's bytes, which are added once below from the target
            // itself.
            QList<QByteArray> archiveFiles;
            for (const QString& name : folder())
                if (!row.staying.contains(name) && !QFileInfo(path(name)).isSymLink())
                    archiveFiles << fileContent(path(name));
            if (QFile::exists(path("real/arch.zip")))
                archiveFiles << fileContent(path("real/arch.zip"));
            std::sort(archiveFiles.begin(), archiveFiles.end());

            WorkerArchiver zip;
            zip.SetSFXPath(path("ZASFX.BIN"));
            zip.SetHowToDelete(how);
            zip.SetZipFileName(path(row.opened));
            // An archive that failed to open would also show no entries, and the zero count
            // expected after the deletion would then prove nothing.
            ASSERT_GT(zip.Count(), 0);
            zip.SetFSpecArgs({"*"});
            ASSERT_EQ(zip.Delete(), 0);

            EXPECT_EQ(zip.Count(), 0);
            // The success count goes back to zero with the archive, although every entry was
            // deleted and Delete returned 0.
            EXPECT_EQ(zip.SuccessCnt(), 0);
            EXPECT_EQ(folder(), row.staying);
            // Asks about the link itself, because QFile::exists follows links and would report a
            // dangling one as missing.
            EXPECT_FALSE(QFileInfo(path("link.zip")).isSymLink());
            EXPECT_FALSE(QFile::exists(path("real/arch.zip")));
            // With undo every file of the archive must be in the trash: all parts, the program
            // with its parts, or the archive behind the link.
            EXPECT_EQ(trashed(),
                      how == TZADeleteOpts::htdAllowUndo ? archiveFiles : QList<QByteArray>());
        }
    }
}

}  // namespace
