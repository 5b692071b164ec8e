// Converting an archive between a plain one and one with a program in front, and what a failure
// on the way leaves behind: every old file as it was and no temporary file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <iterator>
#include <span>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/support/SyntheticStub.h"
#include "tests/zip/StoredArchive.h"
#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/multipart/ArchiveFolder.h"
#include "tests/zip/multipart/StoredEntries.h"
#include "tests/zip/operations/OperationFixture.h"
#include "zip/archive/ZipFile.h"

namespace {

using namespace zip;
using testing_support::FaultInjectingFileSystem;
using testing_support::readAll;
using testing_support::SeamArchiver;
using testing_support::storedEntriesFor;
using testing_support::storedEntriesOf;
using testing_support::WorkerArchiver;
using testing_support::zipbytes::Member;
using testing_support::zipbytes::noise;
using testing_support::zipbytes::storedArchive;
using Call = FaultInjectingFileSystem::Call;

// 1,201 bytes of data in three entries, one of them in a folder. noise() is given a size and a
// seed, so the archive and the expected entries are built from the same bytes.
const std::vector<Member> kMembers = {
    {"first.bin", noise(700, 1)}, {"dir/second.txt", noise(500, 2)}, {"third", "3"}};

// A program's bytes in front of the archive, its offsets counted from the file's start.
QByteArray program() {
    return QByteArray("MZ") + noise(400, 9);
}

// A stub file as SFXPath names it: its version, then the program.
QByteArray stubFile() {
    return testing_support::syntheticStub();
}

// A stub as the component prepares it: the program and its settings header.
QByteArray preparedStub(qint64 size = 40 * 1024) {
    // Leaves out the version that stubFile() has in front, as this stands for a stub that is ready
    // to be written. The test of a set skips the same four bytes with mid(4).
    testing_support::SyntheticStubOptions options;
    options.withVersion = false;
    options.size = size;
    return testing_support::syntheticStub(options) +
           testing_support::settingsHeader(0x0C005A44, 16, 0, 2, 0, QByteArray(4, '\0'));
}

class Conversions : public testing_support::ArchiveFolderTest {
protected:
    SeamArchiver zip;
};

// In each row a program with an archive behind it becomes a plain archive: under a new name, over
// an older file, or in its own place. The rows use different file names and share one folder, so
// the final listing covers what all of them left.
TEST_F(Conversions, APlainArchiveComesBackWithoutTheProgramAndBecomesTheArchive) {
    const QByteArray sfx = storedArchive(kMembers, program(), "the comment");
    struct Row {
        const char* name;
        QString program;
        QString plain;
        QByteArray before;
    };
    const Row rows[] = {
        {"new name", "a.exe", "a.zip", {}},
        {"over an older archive", "b.EXE", "b.zip", storedArchive({{"old", "old bytes"}})},
        {"a program under the archive's own name", "c.zip", "c.zip", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write(row.program, sfx);
        if (!row.before.isEmpty())
            write(row.plain, row.before);
        zip.SetZipFileName(path(row.program));
        ASSERT_EQ(zip.Count(), 3);
        // Makes sure that the file opened as one with a program in front, or there would be
        // nothing to strip.
        ASSERT_GT(zip.SFXOffset(), 0u);

        EXPECT_EQ(zip.ConvertToZIP(), 0);
        const QByteArray plain = readAll(path(row.plain));
        EXPECT_TRUE(plain.startsWith("PK\x03\x04"));
        // Exactly the 402 bytes of program() are gone, so no other byte was dropped or added. The
        // entries are then read back, which needs offsets that fit the shorter file.
        EXPECT_EQ(plain.size(), sfx.size() - program().size());
        EXPECT_EQ(storedEntriesOf(path(row.plain)), storedEntriesFor(kMembers));
        // The program is only read and must stay as it was, except in the third row, where the
        // output takes its place.
        if (row.program != row.plain) {
            EXPECT_EQ(readAll(path(row.program)), sfx);
        }
        // The archiver moves on to the new file: its name, entries, offset and comment are now
        // those of the plain archive.
        EXPECT_EQ(zip.ZipFileName(), path(row.plain));
        EXPECT_EQ(zip.Count(), 3);
        EXPECT_EQ(zip.SFXOffset(), 0u);
        EXPECT_EQ(zip.ZipComment(), QStringLiteral("the comment"));
    }
    // Also shows that no temporary file stayed behind. Capitals sort before small letters in this
    // list.
    EXPECT_EQ(folder(), QStringList({"a.exe", "a.zip", "b.EXE", "b.zip", "c.zip"}));
}

TEST_F(Conversions, AProgramIsWrittenBesideTheArchiveAndBecomesTheArchive) {
    const QByteArray plain = storedArchive(kMembers, {}, "the comment");
    const QByteArray stub = preparedStub();
    // The worker hands out this stub, so the test needs no stub file in the folder.
    zip.worker().stubAnswer = stub;
    struct Row {
        const char* name;
        QString archive;
        QString program;
        QByteArray before;
    };
    const Row rows[] = {
        {"new name", "a.zip", "a.exe", {}},
        {"over an older program", "b.zip", "b.exe", storedArchive({{"old", "x"}}, program())},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write(row.archive, plain);
        if (!row.before.isEmpty())
            write(row.program, row.before);
        zip.SetZipFileName(path(row.archive));
        ASSERT_EQ(zip.Count(), 3);

        EXPECT_EQ(zip.ConvertToSFX(), 0);
        const QByteArray written = readAll(path(row.program));
        EXPECT_TRUE(written.startsWith(stub));
        // Stub and archive stand back to back with nothing between them, so the offset reported
        // further down equals the stub's size.
        EXPECT_EQ(written.size(), stub.size() + plain.size());
        EXPECT_EQ(storedEntriesOf(path(row.program)), storedEntriesFor(kMembers));
        EXPECT_EQ(readAll(path(row.archive)), plain);
        EXPECT_EQ(zip.ZipFileName(), path(row.program));
        EXPECT_EQ(zip.Count(), 3);
        EXPECT_EQ(zip.SFXOffset(), static_cast<quint32>(stub.size()));
        EXPECT_EQ(zip.IsZipSFX(path(row.program)), 20);
    }
    EXPECT_EQ(folder(), QStringList({"a.exe", "a.zip", "b.exe", "b.zip"}));
}

TEST_F(Conversions, WithoutAStubNothingIsWritten) {
    write("a.zip", storedArchive(kMembers));
    // An empty answer means that there is no stub. The conversion must then stop with 10802,
    // report it once and stay on the old archive.
    zip.worker().stubAnswer = QByteArray();
    zip.SetZipFileName(path("a.zip"));
    EXPECT_EQ(zip.ConvertToSFX(), 10802);
    EXPECT_EQ(zip.reported(10802), 1);
    EXPECT_EQ(zip.ZipFileName(), path("a.zip"));
    EXPECT_EQ(folder(), QStringList({"a.zip"}));
}

TEST_F(Conversions, ASetWithItsProgramBesideItOpensThroughTheProgram) {
    const std::vector<Member> members = {{"big.bin", noise(100 * 1024, 3)},
                                         {"dir/small.txt", "small"}};
    // Builds by hand the form that storedEntriesOf() gives: the name with backslashes, an equals
    // sign and the data in hex, as in "dir\small.txt=736d616c6c".
    QStringList expected;
    for (const Member& member : members)
        expected << QString::fromLatin1(member.name).replace('/', '\\') + QLatin1Char('=') +
                        QString::fromLatin1(member.data.toHex());
    // The program finds its parts by numbered names, which it gets whatever the span options
    // ask: numbered extensions would give the set's ".zip" name to its last part.
    for (const TZASpanOpts options : {TZASpanOpts{}, TZASpanOpts{TZASpanOptsEnum::spCompatName}}) {
        SCOPED_TRACE(options.contains(TZASpanOptsEnum::spCompatName));
        clear();
        // Hides the fixture's archiver, so each pass starts with fresh options and no codes from
        // the pass before.
        SeamArchiver zip;
        // A fatal failure in a helper only leaves that helper; the macro makes it end this test as
        // well.
        ASSERT_NO_FATAL_FAILURE(prepareProgramSet(zip, members, 48 * 1024));
        zip.SetSpanOptions(options);

        EXPECT_EQ(zip.ConvertToSpanSFX(path("prog.exe")), 0);
        EXPECT_EQ(zip.codes, QList<int>());
        EXPECT_EQ(folder(), QStringList({"ZASFX.BIN", "a.zip", "prog.exe", "prog001.zip",
                                         "prog002.zip", "prog003.zip", "prog004.zip"}));
        // The four bytes skipped are the stub file's version, which is not part of the written
        // program.
        EXPECT_TRUE(readAll(path("prog.exe")).startsWith(stubFile().mid(4)));
        EXPECT_EQ(zip.IsZipSFX(path("prog.exe")), 2068);
        EXPECT_EQ(zip.ZipFileName(), path("prog.exe"));
        EXPECT_EQ(zip.Count(), 2);
        EXPECT_TRUE(zip.IsSpanned());
        QString joined = path("joined.zip");
        // Joined only after the folder was listed, so joined.zip does not disturb that check;
        // clear() removes it before the next pass.
        ASSERT_EQ(zip.ReadSpan(path("prog.exe"), joined), 0);
        EXPECT_EQ(storedEntriesOf(joined), expected);
    }
}

// Each row makes a set of at least three parts with its program, changes it through the program,
// then checks the files left, the names in order and the joined contents. The old parts must be
// replaced as a whole, not mixed with new ones.
TEST_F(Conversions, ARewriteThroughAProgramBesideItsSetWritesBothAgain) {
    const Member big = {"big.bin", noise(70 * 1024, 3)};
    const Member other = {"other.bin", noise(50 * 1024, 4)};
    const Member small = {"dir/small.txt", "small"};
    struct Row {
        // `largest` is the part size for the rewrite, `names` the entries as the archiver lists
        // them afterwards, `members` their contents, and `files` the whole folder.
        const char* name;
        qint64 largest;
        std::function<int(SeamArchiver&)> change;
        QStringList names;
        std::vector<Member> members;
        QStringList files;
    };
    // What remains when two parts are enough. Deleting the 50 KiB entry leaves about 70 KiB, so
    // the old third part has to go; rows that keep about 120 KiB add it back to this list.
    const QStringList sets = {"ZASFX.BIN", "a.zip", "prog.exe", "prog001.zip", "prog002.zip"};
    const Row rows[] = {
        {"delete",
         64 * 1024,
         [](SeamArchiver& zip) {
             zip.SetFSpecArgs({"other.bin"});
             return zip.Delete();
         },
         {"big.bin", "dir\\small.txt"},
         {big, small},
         sets},
        {"rename",
         64 * 1024,
         [](SeamArchiver& zip) {
             // The renamed entry is expected in its old place between the other two, with its data
             // unchanged.
             return zip.Rename({{"other.bin", "renamed.bin", {}, 0}}, 0, TZARenameOpts::zroSpec);
         },
         {"big.bin", "renamed.bin", "dir\\small.txt"},
         {big, {"renamed.bin", other.data}, small},
         sets + QStringList{"prog003.zip"}},
        {"change details",
         64 * 1024,
         [](SeamArchiver& zip) {
             zip.SetFSpecArgs({"big.bin"});
             // Only a comment changes, so the names and data expected are the old ones, though the
             // whole set is written again.
             return zip.ChangeFileDetails(
                 [](TZADirRec& entry, void*) { return entry.SetFileComment("noted"); }, nullptr);
         },
         {"big.bin", "other.bin", "dir\\small.txt"},
         {big, other, small},
         sets + QStringList{"prog003.zip"}},
        {"delete into one program",
         0,
         [](SeamArchiver& zip) {
             // With a part size of 0 the rewrite puts everything into prog.exe, and none of the
             // numbered parts may stay.
             zip.SetFSpecArgs({"other.bin"});
             return zip.Delete();
         },
         {"big.bin", "dir\\small.txt"},
         {big, small},
         {"ZASFX.BIN", "a.zip", "prog.exe"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clear();
        SeamArchiver zip;
        ASSERT_NO_FATAL_FAILURE(prepareProgramSet(zip, {big, other, small}, 64 * 1024));
        ASSERT_EQ(zip.ConvertToSpanSFX(path("prog.exe")), 0);
        ASSERT_TRUE(QFile::exists(path("prog003.zip")));
        // Set after the conversion, so every row starts from the same set and only the rewrite
        // uses the row's size.
        zip.SetMaxVolumeSize(row.largest);

        ASSERT_EQ(row.change(zip), 0);

        EXPECT_EQ(folder(), row.files);
        EXPECT_EQ(zip.names(), row.names);
        QString joined = path("joined.zip");
        ASSERT_EQ(zip.ReadSpan(path("prog.exe"), joined), 0);
        EXPECT_EQ(storedEntriesOf(joined), storedEntriesFor(row.members));
        QFile::remove(joined);
        if (row.largest == 0) {
            // The value for a program that holds the whole archive, where one beside its parts
            // gives 2068.
            EXPECT_EQ(zip.IsZipSFX(path("prog.exe")), 20);
            continue;
        }
        EXPECT_EQ(zip.IsZipSFX(path("prog.exe")), 2068);
        // The program takes its room out of the first part: the two files together must fit the
        // size of one part.
        EXPECT_LE(QFileInfo(path("prog001.zip")).size() + QFileInfo(path("prog.exe")).size(),
                  row.largest);
        // The program's own directory, read as it is, holds the new entries.
        SeamArchiver program;
        program.SetSpanOptions({TZASpanOptsEnum::spExactName});
        program.SetZipFileName(path("prog.exe"));
        EXPECT_EQ(program.names(), row.names);
    }
}

// One delete is run again and again, each time with another file call failing. The folder must
// then hold the whole old state or the whole new one.
TEST_F(Conversions, ARewriteThroughAProgramThatFailsAnywhereLeavesTheProgramAndItsParts) {
    {
        SeamArchiver converter;
        ASSERT_NO_FATAL_FAILURE(prepareProgramSet(converter,
                                                  {{"big.bin", noise(70 * 1024, 3)},
                                                   {"other.bin", noise(50 * 1024, 4)},
                                                   {"small.txt", "small"}},
                                                  64 * 1024));
        ASSERT_EQ(converter.ConvertToSpanSFX(path("prog.exe")), 0);
    }
    // The state that every run starts from; deleteOther() puts it back first, whatever the run
    // before left.
    const std::map<QString, QByteArray> before = filesNow();
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links);
        const auto deleteOther = [&](FaultInjectingFileSystem& files) {
            putBack(before);
            if (!links)
                files.failAlways(Call::Link, EPERM);
            SeamArchiver program;
            program.SetSFXPath(path("ZASFX.BIN"));
            program.SetMaxVolumeSize(64 * 1024);
            program.SetMinFreeVolumeSize(1024);
            // Pairs the two settings, so two of the four combinations are run: hard links with
            // undo, and no hard links with final deletion.
            program.SetHowToDelete(links ? TZADeleteOpts::htdAllowUndo : TZADeleteOpts::htdFinal);
            program.SetZipFileName(path("prog.exe"));
            program.SetFSpecArgs({"other.bin"});
            // Put in place last, so opening the program uses the real file system and only the
            // delete meets the faults.
            platform::ScopedSeam<FileSystem> seam(files);
            return program.Delete();
        };
        // A run without the injected failures gives the finished new state and records the calls
        // made, which forEachFailingCall then uses to pick the ones to fail.
        FaultInjectingFileSystem counting;
        ASSERT_EQ(deleteOther(counting), 0);
        const std::map<QString, QByteArray> good = filesNow();
        // The delete must change something, or finding the old state after a failure could not be
        // told from success.
        ASSERT_NE(good, before);
        FaultInjectingFileSystem::forEachFailingCall(
            counting,
            [&](FaultInjectingFileSystem& failing, Call, int) {
                const int code = deleteOther(failing);
                std::map<QString, QByteArray> now = filesNow();
                if (code == 0) {
                    // When the old set cannot be read before the write, its later parts are
                    // not known as its own and stay, untouched, outside the new set.
                    for (auto file = now.begin(); file != now.end();) {
                        const auto old = before.find(file->first);
                        // Left over means that the file is not in the new set, was there before
                        // and has the same bytes. An untouched old prog003.zip is dropped from the
                        // comparison, while an altered one stays in it and fails the test.
                        const bool leftOver = good.count(file->first) == 0 && old != before.end() &&
                                              old->second == file->second;
                        file = leftOver ? now.erase(file) : std::next(file);
                    }
                    EXPECT_EQ(now, good);
                    return;
                }
                // A failing code may also come with the complete new state. What it may not leave
                // is a mixture of both or a stray file.
                EXPECT_TRUE(now == before || now == good) << folder().join(' ').toStdString();
            },
            FaultInjectingFileSystem::kFileWritingCalls, EACCES);
    }
}

TEST_F(Conversions, AnArchiveThatFitsOnePartBecomesAPlainProgram) {
    write("a.zip", storedArchive(kMembers));
    write("ZASFX.BIN", stubFile());
    zip.SetSFXPath(path("ZASFX.BIN"));
    zip.SetZipFileName(path("a.zip"));
    // Neither size splits the archive: 0 sets no part size, and 1 MiB is far more than the stub
    // and about 1.2 KB of data need.
    for (const qint64 largest : {qint64{0}, qint64{1024 * 1024}}) {
        SCOPED_TRACE(largest);
        // Opened again in each pass, because a conversion leaves the archiver on prog.exe.
        zip.SetZipFileName(path("a.zip"));
        zip.SetMaxVolumeSize(largest);
        EXPECT_EQ(zip.ConvertToSpanSFX(path("prog.exe")), 0);
        EXPECT_EQ(folder(), QStringList({"ZASFX.BIN", "a.zip", "prog.exe"}));
        EXPECT_EQ(zip.IsZipSFX(path("prog.exe")), 20);
        EXPECT_EQ(zip.ZipFileName(), path("prog.exe"));
        EXPECT_EQ(storedEntriesOf(path("prog.exe")), storedEntriesFor(kMembers));
    }
}

TEST_F(Conversions, AnArchiveThatDidNotOpenIsNotConverted) {
    // Starts like a program but has only noise behind it, so there is no archive to open. The
    // conversion must refuse with 11036 and write nothing.
    write("broken.exe", QByteArray("MZ") + noise(3000, 4));
    zip.SetZipFileName(path("broken.exe"));
    zip.codes.clear();
    EXPECT_EQ(zip.ConvertToZIP(), 11036);
    EXPECT_EQ(folder(), QStringList({"broken.exe"}));
}

// A conversion over outputs that exist, with the files it reads and those it replaces.
struct Conversion {
    const char* name;
    // Files in place before the run, by name.
    std::vector<std::pair<QString, QByteArray>> before;
    // The file opened before `run` is called; it has to be among those in `before`.
    QString archive;
    // Gets the archiver with `archive` already open and the folder for building paths, and returns
    // the conversion's code, 0 for success.
    std::function<int(SeamArchiver&, const QDir&)> run;
    // Every byte budget up to this size is tried, then every n-th.
    qint64 everyByteUpTo = 1 << 30;
};

// gtest finds this function by the parameter's type and uses it in its messages; otherwise it
// would print the struct as raw bytes.
void PrintTo(const Conversion& conversion, std::ostream* out) {
    *out << conversion.name;
}

// The tests set `links` and `how`, run attempt() once without failures to learn the good outcome,
// then call it with faults and pass the code to check(). Each attempt restores the folder, so the
// order of runs does not matter.
class ConversionFaults : public Conversions, public ::testing::WithParamInterface<Conversion> {
protected:
    void restore() {
        clear();
        for (const auto& [name, bytes] : GetParam().before)
            write(name, bytes);
    }
    // The outcome of one run with `files` in place: the code and the folder's files.
    int attempt(FaultInjectingFileSystem& files) {
        restore();
        if (!links)
            files.failAlways(Call::Link, EPERM);
        // A new archiver for each run, so that nothing held from an earlier failure can affect it.
        SeamArchiver converter;
        converter.SetHowToDelete(how);
        // Small, as every byte budget is tried.
        converter.worker().stubAnswer = preparedStub(1536);
        converter.SetZipFileName(path(GetParam().archive));
        // Comes after the archive was opened, so the faults and the counted calls belong to the
        // conversion itself.
        platform::ScopedSeam<FileSystem> seam(files);
        return GetParam().run(converter, QDir(dir.path()));
    }
    // Built from the parameter and not read from disk, so it stays right whatever a run did to the
    // folder.
    std::map<QString, QByteArray> original() const {
        std::map<QString, QByteArray> files;
        for (const auto& [name, bytes] : GetParam().before)
            files[name] = bytes;
        return files;
    }
    // A failure leaves every old file byte for byte and nothing else; a success the whole
    // new outcome.
    void check(int code, const std::map<QString, QByteArray>& good) {
        const std::map<QString, QByteArray> now = filesNow();
        if (code == 0) {
            EXPECT_EQ(now, good);
            return;
        }
        // The complete new outcome is accepted with a failing code too; a mixture of old and new,
        // or any extra file, is not.
        EXPECT_TRUE(now == original() || now == good) << folder().join(' ').toStdString();
    }

    // Where hard links are refused, old files step aside by a rename instead.
    bool links = true;
    TZADeleteOpts how = TZADeleteOpts::htdAllowUndo;
};

// Runs each conversion with and without hard links and with both ways of deleting, four
// combinations in all. In each of them the calls seen in a clean run are made to fail in turn.
TEST_P(ConversionFaults, EveryFailingCallLeavesEveryOldFileAndNoTemporaryOne) {
    for (const bool withLinks : {true, false}) {
        for (const TZADeleteOpts deletion :
             {TZADeleteOpts::htdFinal, TZADeleteOpts::htdAllowUndo}) {
            SCOPED_TRACE(testing::Message() << "links " << withLinks << " undo "
                                            << (deletion == TZADeleteOpts::htdAllowUndo));
            links = withLinks;
            how = deletion;
            FaultInjectingFileSystem counting;
            ASSERT_EQ(attempt(counting), 0);
            const std::map<QString, QByteArray> good = filesNow();
            // The two states must differ, or check() could not tell a finished conversion from one
            // that did nothing.
            ASSERT_NE(good, original());
            // Once the new files are in place, the old ones kept aside are removed: a removal
            // that fails there leaves that copy, as any failed deletion leaves its file.
            const bool kept = withLinks && deletion == TZADeleteOpts::htdAllowUndo;
            // Every kind of call is tried only where a failed removal leaves no extra copy. In the
            // other combinations it would, and check() would reject that, so those try the
            // file-writing calls alone.
            FaultInjectingFileSystem::forEachFailingCall(
                counting,
                [&](FaultInjectingFileSystem& failing, Call, int) {
                    check(attempt(failing), good);
                },
                kept ? std::span<const Call>(FaultInjectingFileSystem::kEveryCall)
                     : std::span<const Call>(FaultInjectingFileSystem::kFileWritingCalls),
                EACCES);
        }
    }
}

TEST_P(ConversionFaults, ADiskFullAtAnyByteLeavesEveryOldFile) {
    FaultInjectingFileSystem counting;
    ASSERT_EQ(attempt(counting), 0);
    const std::map<QString, QByteArray> good = filesNow();
    qint64 written = 0;
    // Adds up the files that are new or changed. The run has to write at least this many bytes, so
    // every smaller budget must run out and the conversion must fail.
    for (const auto& [name, bytes] : good)
        if (original().count(name) == 0 || original().at(name) != bytes)
            written += bytes.size();
    ASSERT_GT(written, 0);
    // Moves by one byte up to the row's limit, then by 997. With a limit of 600 the budgets are 0
    // to 600 one by one, then 1597, 2594 and so on.
    for (qint64 budget = 0; budget < written;
         budget += budget < GetParam().everyByteUpTo ? 1 : 997) {
        SCOPED_TRACE(budget);
        FaultInjectingFileSystem full;
        full.limitBytes(budget);
        const int code = attempt(full);
        EXPECT_NE(code, 0);
        check(code, good);
    }
}

// Only 151 bytes of data, as the disk-full test repeats the whole conversion for each byte
// written.
const std::vector<Member> kSmall = {
    {"first.bin", noise(90, 1)}, {"dir/second.txt", noise(60, 2)}, {"third", "3"}};

// Large enough for parts that hold the program's room: stubs are at least 30 KiB.
constexpr qint64 kSpannedPart = 48 * 1024;
// 100 KiB is more than two parts of 48 KiB, which hold 96 KiB, so the set needs at least three.
const std::vector<Member> kSpanned = {{"big.bin", noise(100 * 1024, 3)}, {"small.txt", "s"}};

// In every row older files already stand where the output goes, so a failure has something to put
// back. The set's row has only two older parts: its run both replaces files and adds new ones, and
// all of that must be undone.
const Conversion kConversions[] = {
    {"to a plain archive",
     {{"a.exe", storedArchive(kSmall, program(), "c")},
      {"a.zip", storedArchive({{"old", "older archive"}})}},
     "a.exe",
     [](SeamArchiver& zip, const QDir&) { return zip.ConvertToZIP(); }},
    {"to a program",
     {{"a.zip", storedArchive(kSmall, {}, "c")},
      {"a.exe", storedArchive({{"old", "older program"}}, program())}},
     "a.zip",
     [](SeamArchiver& zip, const QDir&) { return zip.ConvertToSFX(); }},
    {"to a set and its program",
     {{"a.zip", storedArchive(kSpanned)},
      {"ZASFX.BIN", stubFile()},
      {"prog.exe", storedArchive({{"old", "older program"}}, program())},
      {"prog001.zip", "an older first part"},
      {"prog002.zip", "an older second part"}},
     "a.zip",
     [](SeamArchiver& zip, const QDir& dir) {
         // This conversion takes its stub from the file named here, which is why ZASFX.BIN is
         // among the files in place before the run.
         zip.SetSFXPath(dir.filePath("ZASFX.BIN"));
         zip.SetMaxVolumeSize(kSpannedPart);
         zip.SetMinFreeVolumeSize(1024);
         return zip.ConvertToSpanSFX(dir.filePath("prog.exe"));
     },
     600},
    {"a copy over an older file",
     {{"a.zip", storedArchive(kSmall, {}, "c")},
      {"b.zip", storedArchive({{"old", "older archive"}})}},
     "a.zip",
     [](SeamArchiver& zip, const QDir& dir) {
         // A plain copy keeps the same rule: b.zip is either the old file or the full copy, and
         // a.zip is unchanged.
         return zip.Copy_File(dir.filePath("a.zip"), dir.filePath("b.zip"));
     }},
};

// Each of the two tests runs once for each of the four conversions.
INSTANTIATE_TEST_SUITE_P(Outputs, ConversionFaults, ::testing::ValuesIn(kConversions));

}  // namespace
