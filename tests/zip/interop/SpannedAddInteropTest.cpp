// The engine adding to a multi-part set: the set written again holds every old entry and the
// new one, in the old set's naming, checked by unzip and Python on its join. A set with its
// program beside it gets both written again, or keeps both as they were.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cerrno>
#include <map>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/support/SyntheticStub.h"
#include "tests/zip/OperatorArchiver.h"
#include "tests/zip/interop/SpanSets.h"
#include "zip/component/TZipArchiver.h"

namespace {

using namespace zip;
using testing_support::FaultInjectingFileSystem;
using testing_support::joinSet;
using testing_support::makeZipSet;
using testing_support::OperatorArchiver;
using testing_support::run;
using testing_support::zipSpanSources;

// Every entry's name with the SHA-256 of its expanded bytes; Python checks each CRC on the way.
const char* const kContents = R"(
import sys, json, zipfile, hashlib
z = zipfile.ZipFile(sys.argv[1])
print(json.dumps({i.filename: hashlib.sha256(z.read(i)).hexdigest() for i in z.infolist()}))
)";

// A script that fails, as on a bad CRC, prints no JSON: the status check fails the test and the
// returned object is empty, so a later comparison fails too. Entries sharing a name fall together
// under one key, so the size counts distinct names.
QJsonObject contentsOf(const QString& archive) {
    const auto [status, output] = run("python3", {"-c", kContents, archive}, true);
    EXPECT_EQ(status, 0) << output.constData();
    return QJsonDocument::fromJson(output).object();
}

// ProgramSetAdd runs the two helpers in their needed order: makeProgramSet writes the files and
// converts them, then setUpAdd opens the finished program for the add. Tests then change options
// on its archiver, call Add() and compare with `expected`.
class SpannedAddInterop : public testing_support::EngineSetTest {
protected:
    // The span sources zipped and converted by `zip` into prog.exe beside its parts in
    // `folder`, with `added.txt` to add; `expected` gets what Python reads from the archive.
    static bool makeProgramSet(const QDir& folder, TZipArchiver& zip, QJsonObject& expected) {
        // Failures come back as false, since gtest's ASSERT macros can only leave a function that
        // returns void; the tests assert on `made` instead.
        if (!zipSpanSources(folder, "source.zip"))
            return false;
        // Read from the single plain archive before any conversion, so the expected hashes do not
        // depend on the span code under test.
        expected = contentsOf(folder.filePath("source.zip"));
        QFile stub(folder.filePath("ZASFX.BIN"));
        if (!stub.open(QIODevice::WriteOnly))
            return false;
        stub.write(testing_support::syntheticStub());
        stub.close();
        QFile added(folder.filePath("added.txt"));
        if (!added.open(QIODevice::WriteOnly))
            return false;
        added.write(kAdded);
        added.close();
        zip.SetUnattended(true);
        zip.SetSFXPath(folder.filePath("ZASFX.BIN"));
        zip.SetMaxVolumeSize(65536);
        zip.SetMinFreeVolumeSize(1024);
        zip.SetZipFileName(folder.filePath("source.zip"));
        // The third part must exist as well, so a source that shrank to fewer parts fails here
        // instead of quietly testing a smaller set.
        return zip.ConvertToSpanSFX(folder.filePath("prog.exe")) == 0 &&
               QFile::exists(folder.filePath("prog003.zip"));
    }
    // The add of `added.txt` to prog.exe, as a user sets it up.
    static void setUpAdd(const QDir& folder, TZipArchiver& zip) {
        zip.SetZipFileName(folder.filePath("prog.exe"));
        EXPECT_TRUE(zip.IsSpanned());
        EXPECT_EQ(zip.Count(), 3);
        // The argument "added.txt" is relative to this folder, and the tests expect the entry
        // under that bare name.
        zip.SetRootDir(folder.path());
        zip.SetWriteOptions({TZAWriteOptsEnum::zwoDiskSpan});
        zip.SetFSpecArgs({"added.txt"});
    }
    // A set with its program made in a fresh folder, and the add of `added.txt` set up on it.
    struct ProgramSetAdd {
        // The constructor's body runs after all members are built, and `made` keeps its false when
        // the set could not be made; the add is then not set up.
        ProgramSetAdd() {
            zip.SetTempDir(scratch.path());
            made = makeProgramSet(folder, zip, expected);
            if (made)
                setUpAdd(folder, zip);
        }
        // The order of these members matters: `folder` takes its path from `work` while it is
        // initialised, and `zip` comes after both temporary folders so that it is destroyed before
        // they are removed.
        QTemporaryDir work;
        QTemporaryDir scratch;
        const QDir folder{work.path()};
        OperatorArchiver zip;
        QJsonObject expected;
        bool made = false;
    };
    // Names and bytes together, hidden files included, so comparing two of these maps finds a
    // changed, missing or left-over file. A file that cannot be opened still appears, with empty
    // bytes.
    static std::map<QString, QByteArray> filesIn(const QDir& folder) {
        std::map<QString, QByteArray> files;
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
            QFile file(folder.filePath(name));
            files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        return files;
    }

    // 24 bytes repeated 500 times, so 12,000 bytes before compression.
    static inline const QByteArray kAdded = QByteArray("a line added to the set\n").repeated(500);
};

// Each row makes a set, joins it to learn its contents, adds one file through the component and
// joins the result again. The join before and the join after must differ by exactly that one
// entry.
TEST_F(SpannedAddInterop, TheEnginesAddToASetHoldsTheOldEntriesAndTheNewOne) {
    struct Row {
        const char* name;
        // True has the zip tool's kind of set made by makeZipSet; false has the component write
        // its own through WriteSpan. The two differ in how they name their parts, which
        // `firstPart` records.
        bool zipMade;
        TZAAddOpts options;
        QString firstPart;
    };
    const Row rows[] = {
        {"a zip -s set, plain add", true, {}, "backup.z01"},
        {"a numbered set, update", false, {TZAAddOptsEnum::AddUpdate}, "backup001.zip"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir work;
        QTemporaryDir scratch;
        const QDir folder(work.path());
        const QString set = folder.filePath("backup.zip");
        TZipArchiver zip;
        zip.SetUnattended(true);
        zip.SetTempDir(scratch.path());
        // Set before the set is made, as WriteSpan splits by it, and still in force when Add()
        // writes the set again.
        zip.SetMaxVolumeSize(65536);
        if (row.zipMade) {
            ASSERT_TRUE(makeZipSet(folder, "backup.zip"));
        } else {
            ASSERT_TRUE(zipSpanSources(folder, "source.zip"));
            ASSERT_EQ(zip.WriteSpan(folder.filePath("source.zip"), set), 0);
        }
        ASSERT_TRUE(QFile::exists(folder.filePath(row.firstPart)));
        // Python's zipfile does not read an archive split over several files, so the contents are
        // taken from a joined copy.
        ASSERT_TRUE(joinSet(set, folder.filePath("before.zip")));
        QJsonObject expected = contentsOf(folder.filePath("before.zip"));
        ASSERT_EQ(expected.size(), 3);

        const QByteArray bytes = QByteArray("a line added to the set\n").repeated(500);
        QFile added(folder.filePath("added.txt"));
        ASSERT_TRUE(added.open(QIODevice::WriteOnly));
        added.write(bytes);
        added.close();
        zip.SetZipFileName(set);
        ASSERT_TRUE(zip.IsSpanned());
        zip.SetRootDir(work.path());
        zip.SetWriteOptions({TZAWriteOptsEnum::zwoDiskSpan});
        zip.SetAddOptions(row.options);
        zip.SetFSpecArgs({"added.txt"});
        EXPECT_EQ(zip.Add(), 0);
        // Only the new entry counts as a success; the three old ones carried over do not.
        EXPECT_EQ(zip.SuccessCnt(), 1);

        // The same name was there before the add, so finding it again shows that the rewrite kept
        // the old naming.
        EXPECT_TRUE(QFile::exists(folder.filePath(row.firstPart)));
        const QString joined = folder.filePath("after.zip");
        ASSERT_TRUE(joinSet(set, joined));
        const auto [status, output] = run("unzip", {"-t", "-qq", joined});
        EXPECT_EQ(status, 0) << output.constData();
        // toHex() writes lower-case digits as Python's hexdigest() does, so the two strings can be
        // compared directly.
        expected.insert("added.txt",
                        QString::fromLatin1(
                            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        EXPECT_EQ(contentsOf(joined), expected);
        EXPECT_EQ(zip.Count(), 4);
        EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(SpannedAddInterop, AnAddToASetWithItsProgramKeepsTheProgramBesideTheNewSet) {
    // Taking names exactly concerns the name the caller gives, not the set's own ".zip" name
    // the add reads the entries through.
    for (const bool exact : {false, true}) {
        SCOPED_TRACE(exact);
        ProgramSetAdd set;
        ASSERT_TRUE(set.made);
        OperatorArchiver& zip = set.zip;
        if (exact)
            zip.SetSpanOptions({TZASpanOptsEnum::spExactName});
        QJsonObject& expected = set.expected;
        const QString program = set.folder.filePath("prog.exe");
        EXPECT_EQ(zip.Add(), 0);
        EXPECT_EQ(zip.SuccessCnt(), 1);
        EXPECT_EQ(zip.Count(), 4);

        // The program must still be one that stands beside its parts. IsZipSFX gives 2068 for this
        // form, where the conversion tests get 20 for a program holding the whole archive.
        EXPECT_TRUE(zip.worker().IsDetachedSFXArchive(program));
        EXPECT_EQ(zip.IsZipSFX(program), 2068);
        expected.insert("added.txt",
                        QString::fromLatin1(
                            QCryptographicHash::hash(kAdded, QCryptographicHash::Sha256).toHex()));
        // A second archiver opens the program from disk, so the listing cannot come from what
        // `zip` still holds in memory.
        TZipArchiver reader;
        reader.SetZipFileName(program);
        QStringList listed;
        for (int index = 0; index < reader.Count(); ++index)
            listed << reader.DirEntry(index)->FileName().replace('\\', '/');
        // Directory order is not under test here, so both lists are sorted before they are
        // compared.
        listed.sort();
        QStringList names = expected.keys();
        names.sort();
        EXPECT_EQ(listed, names);
        QString joined = set.folder.filePath("after.zip");
        ASSERT_EQ(reader.ReadSpan(program, joined), 0);
        const auto [status, output] = run("unzip", {"-t", "-qq", joined});
        EXPECT_EQ(status, 0) << output.constData();
        EXPECT_EQ(contentsOf(joined), expected);
        EXPECT_EQ(QDir(set.scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// Five faults, each with both ways of deleting, make ten runs, each on a freshly made set. After
// the failed add the folder, the scratch folder and the archiver's own state must all look as
// before.
TEST_F(SpannedAddInterop, AFailingFileCallLeavesTheProgramAndItsPartsAsTheyWere) {
    using Call = FaultInjectingFileSystem::Call;
    // `call` is the file call made to fail with `error`; with `links` false every hard link is
    // refused too, which sends old parts aside by another route.
    const struct {
        const char* name;
        Call call;
        int error;
        bool links;
    } rows[] = {
        {"the scratch copy cannot be written", Call::Write, EIO, true},
        {"the first new part cannot be put in place", Call::Rename, EXDEV, true},
        {"the new set cannot be made durable once in place", Call::SyncFolder, EIO, true},
        {"without hard links, an old part cannot step aside", Call::Rename, EIO, false},
        {"without hard links, the new set cannot be made durable", Call::SyncFolder, EIO, false},
    };
    for (const auto& row : rows) {
        for (const TZADeleteOpts how : {TZADeleteOpts::htdFinal, TZADeleteOpts::htdAllowUndo}) {
            SCOPED_TRACE(testing::Message()
                         << row.name << ", undo " << (how == TZADeleteOpts::htdAllowUndo));
            ProgramSetAdd set;
            ASSERT_TRUE(set.made);
            TZipArchiver& zip = set.zip;
            zip.SetHowToDelete(how);
            // Taken after the add is set up but before faults begin, so it includes the stub,
            // source.zip and added.txt as well as the set.
            const std::map<QString, QByteArray> before = filesIn(set.folder);

            FaultInjectingFileSystem failing;
            failing.failCall(row.call, 1, row.error);
            if (!row.links)
                failing.failAlways(Call::Link, EPERM);
            int code = 0;
            {
                // Only Add() runs inside this block, so making the set and checking the folder
                // afterwards are not disturbed by the fault.
                platform::ScopedSeam<FileSystem> seam(failing);
                code = zip.Add();
            }
            // Shows that the run reached the call meant to fail; otherwise the row would be
            // testing some other failure.
            EXPECT_GE(failing.count(row.call), 1);
            EXPECT_NE(code, 0);
            EXPECT_EQ(zip.SuccessCnt(), 0);
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print the bytes of whole files
            // on a mismatch.
            EXPECT_TRUE(filesIn(set.folder) == before);
            EXPECT_EQ(QDir(set.scratch.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList());
            // The archiver must still stand on the program with its three old entries, not on a
            // scratch copy or an empty archive.
            EXPECT_EQ(zip.ZipFileName(), set.folder.filePath("prog.exe"));
            EXPECT_EQ(zip.Count(), 3);
        }
    }
}

}  // namespace
