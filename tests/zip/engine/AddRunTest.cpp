// What the add run hands the engine, the order in which it refuses, and what it leaves behind.
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <map>

#include "tests/support/FakeClock.h"
#include "tests/support/SyntheticStub.h"
#include "tests/zip/StoredArchive.h"
#include "tests/zip/engine/RecordingEngineTest.h"
#include "zip/archive/DosDates.h"

namespace {

using namespace zip;
using A = TZAAddOptsEnum;
using testing_support::RecordingAddArchiver;
using testing_support::RecordingEngineTest;

class AddRunTest : public RecordingEngineTest {};

TEST_F(AddRunTest, EveryOptionReachesTheCommandBlock) {
    // The bits a run has when a row changes nothing. AddDirNames is expected to lose 0x1000 and
    // AddSafe to lose 0x4000, so those two rows spell out their bits instead of adding to base.
    constexpr std::uint32_t base = 0x21 | 0x1000 | 0x4000;
    const QDateTime from(QDate(2024, 3, 5), QTime(6, 7, 8));
    // The members with defaults let a row name just what it changes; a row that gives a later one,
    // such as level or addFrom, has to repeat those before it.
    const struct {
        const char* name;
        std::function<void(TCustomZipArchiver&)> set;
        std::uint32_t options;
        std::int32_t encoding = 0;
        std::int32_t encodeAs = 0;
        std::int32_t level = 9;
        std::uint32_t addFrom = 0;
    } rows[] = {
        {"nothing", [](auto&) {}, base},
        {"AddDirNames", [](auto& z) { z.SetAddOptions({A::AddDirNames}); }, 0x21 | 0x4000},
        {"AddRecurseDirs", [](auto& z) { z.SetAddOptions({A::AddRecurseDirs}); }, base | 0x2000},
        {"AddMove", [](auto& z) { z.SetAddOptions({A::AddMove}); }, base | 0x10000},
        {"AddFreshen", [](auto& z) { z.SetAddOptions({A::AddFreshen}); }, base | 0x100},
        {"AddUpdate", [](auto& z) { z.SetAddOptions({A::AddUpdate}); }, base | 0x80},
        {"AddUpdate over AddFreshen",
         [](auto& z) {
             // Both are asked for, but 0x80 alone is expected: update wins and the freshen bit
             // 0x100 stays clear.
             z.SetAddOptions({A::AddUpdate, A::AddFreshen});
         },
         base | 0x80},
        {"AddHiddenFiles", [](auto& z) { z.SetAddOptions({A::AddHiddenFiles}); }, base | 0x20000},
        {"AddArchiveOnly", [](auto& z) { z.SetAddOptions({A::AddArchiveOnly}); }, base | 0x100000},
        {"AddResetArchive", [](auto& z) { z.SetAddOptions({A::AddResetArchive}); },
         base | 0x200000},
        {"AddEncrypt",
         [](auto& z) {
             // Without a password an unattended run with AddEncrypt is refused with 10302 and
             // would never fill the command block.
             z.SetPassword(QStringLiteral("pw"));
             z.SetAddOptions({A::AddEncrypt});
         },
         base | 0x2000000},
        {"AddNoSeparateDirs", [](auto& z) { z.SetAddOptions({A::AddNoSeparateDirs}); },
         base | 0x800},
        {"AddVolume", [](auto& z) { z.SetAddOptions({A::AddVolume}); }, base | 0x4000000},
        {"AddSafe", [](auto& z) { z.SetAddOptions({A::AddSafe}); }, 0x21 | 0x1000},
        {"AddVersion", [](auto& z) { z.SetAddOptions({A::AddVersion}); }, base | 0x400000},
        {"AddNTFS", [](auto& z) { z.SetAddOptions({A::AddNTFS}); }, base | 0x8000000},
        {"htdAllowUndo", [](auto& z) { z.SetHowToDelete(TZADeleteOpts::htdAllowUndo); },
         base | 0x800000},
        {"zwoZipTime", [](auto& z) { z.SetWriteOptions({TZAWriteOptsEnum::zwoZipTime}); },
         base | 0x80000},
        {"AddFrom without AddFromDate", [&](auto& z) { z.SetAddFrom(from); }, base},
        {"AddFromDate",
         [&](auto& z) {
             // The same date as in the row before, which expects addFrom to stay 0: the date
             // counts when AddFromDate is set too, and then travels as a packed DOS value.
             z.SetAddFrom(from);
             z.SetAddOptions({A::AddFromDate});
         },
         base, 0, 0, 9, static_cast<std::uint32_t>(DateTimeToDos(from))},
        {"level 3", [](auto& z) { z.SetAddCompLevel(3); }, base, 0, 0, 3},
        {"zeoOEM", [](auto& z) { z.SetEncoding(TZAEncodingOpts::zeoOEM); }, base, 2},
        {"zeoUTF8", [](auto& z) { z.SetEncoding(TZAEncodingOpts::zeoUTF8); }, base, 3},
        {"zeoNone", [](auto& z) { z.SetEncoding(TZAEncodingOpts::zeoNone); }, base, 0},
        {"zeoUPath", [](auto& z) { z.SetEncoding(TZAEncodingOpts::zeoUPath); }, base, 0},
        {"EncodeAs", [](auto& z) { z.SetEncodeAs(TZAEncodingOpts::zeoUPath); }, base, 0, 4},
    };
    const QString path = archive(QStringLiteral("a.zip"), {"a"});
    script_->result = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new component for each row, so that no option set by one row reaches the next.
        RecordingAddArchiver component;
        component.SetUnattended(true);
        // Set before the row's own change, so that the htdAllowUndo row can replace it; that row
        // is the one expecting 0x800000.
        component.SetHowToDelete(TZADeleteOpts::htdFinal);
        component.SetZipFileName(path);
        row.set(component);
        component.SetFSpecArgs({QStringLiteral("x")});
        const int runs = script_->runs;
        EXPECT_EQ(component.Add(), 0);
        // The block belongs to the latest run. Stopping here when no new run took place keeps the
        // checks below from passing on the values of an earlier row.
        ASSERT_EQ(script_->runs, runs + 1);
        EXPECT_EQ(script_->block.options, row.options);
        EXPECT_EQ(script_->block.encoding, row.encoding);
        EXPECT_EQ(script_->block.encodeAs, row.encodeAs);
        EXPECT_EQ(script_->block.level, row.level);
        EXPECT_EQ(script_->block.addFrom, row.addFrom);
        EXPECT_FALSE(script_->hadRecord);
        EXPECT_EQ(text(script_->archive), path);
    }
}

TEST_F(AddRunTest, TheEngineAsksForTheStoreSuffixesOfTheComponent) {
    zip_.SetZipFileName(archive(QStringLiteral("a.zip"), {"a"}));
    zip_.SetAddStoreSuffixes({TZAAddStoreSuffix::assWMA, TZAAddStoreSuffix::assEXT});
    // One suffix comes without a dot and one with it, both with capitals. The engine is to get
    // them in lower case with a single dot, after the chosen .wma, each closed by a colon.
    zip_.SetExtAddStoreSuffixes(QStringLiteral("RAW;.Cr2"));
    zip_.SetFSpecArgs({QStringLiteral("x")});
    script_->result = 0;
    zip_.Add();
    EXPECT_EQ(text(script_->storeSuffixes), QStringLiteral(".wma:.raw:.cr2:"));
    EXPECT_EQ(text(script_->include), QStringLiteral("x"));
}

// Most rows carry further faults besides the one they expect, so the code returned shows which
// check comes first. The first row lacks password, archive and specs and has a bad pipe name, yet
// reports 10302; the second drops the password fault and reports 10309; the third drops the pipe
// and reports 10102.
TEST_F(AddRunTest, RefusalsComeInTheirOrderBeforeTheEngineRuns) {
    const QString full = archive(QStringLiteral("full.zip"), {"a"});
    const QString readOnly = archive(QStringLiteral("ro.zip"), {"a"});
    // Leaves the owner the right to read but not to write, which the last row expects to end in
    // 11051.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner));
    const QString fresh = data_.filePath(QStringLiteral("new.zip"));
    const QString nowhere = data_.filePath(QStringLiteral("missing/new.zip"));
    QBuffer pipe;
    const struct {
        const char* name;
        QString archive;
        // Freshening into the missing folder gives 10301, while a plain add there gives 10308: the
        // check for something to work on comes before the check of the folder.
        TZAAddOpts options;
        QStringList specs;
        bool badPipe;
        bool password;
        int code;
    } rows[] = {
        {"no password with everything else wrong", {}, {A::AddEncrypt}, {}, true, false, 10302},
        {"a pipe named with a wildcard", {}, {}, {}, true, true, 10309},
        {"no archive", {}, {}, {}, false, true, 10102},
        {"nothing to add", full, {}, {}, false, true, 10301},
        {"freshen into an empty archive", nowhere, {A::AddFreshen}, {"x"}, false, true, 10301},
        {"update of nothing into an empty archive", fresh, {A::AddUpdate}, {}, false, true, 10301},
        {"a missing folder", nowhere, {}, {"x"}, false, true, 10308},
        {"an archive that cannot be written", readOnly, {}, {"x"}, false, true, 11051},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingAddArchiver component;
        component.SetUnattended(true);
        if (!row.archive.isEmpty())
            component.SetZipFileName(row.archive);
        component.SetAddOptions(row.options);
        component.SetFSpecArgs(row.specs);
        if (row.password)
            component.SetPassword(QStringLiteral("pw"));
        if (row.badPipe)
            component.Pipes().Add(&pipe, QStringLiteral("a*b"), false);
        EXPECT_EQ(component.Add(), row.code);
        // The counter runs on over all rows, so zero here means that no row so far has reached the
        // engine.
        EXPECT_EQ(script_->runs, 0);
        EXPECT_FALSE(QFileInfo::exists(fresh));
    }
    // A refused add must not create the folder either; ForceDestCreatesTheArchivesFolder covers
    // the option that allows it.
    EXPECT_FALSE(QFileInfo::exists(data_.filePath(QStringLiteral("missing"))));
}

TEST_F(AddRunTest, FreshenOrUpdateWithoutSpecsFreshensEverything) {
    for (const TZAAddOpts options : {TZAAddOpts{A::AddFreshen}, TZAAddOpts{A::AddUpdate}}) {
        RecordingAddArchiver component;
        component.SetUnattended(true);
        component.SetZipFileName(archive(QStringLiteral("a.zip"), {"a"}));
        component.SetAddOptions(options);
        script_->result = 0;
        EXPECT_EQ(component.Add(), 0);
        EXPECT_EQ(text(script_->include), QStringLiteral("*.*"));
        // The mask keeps the update bit 0x80 and the freshen bit 0x100. With no specs there is
        // nothing new to add, so AddUpdate too must arrive as a plain freshen of what the archive
        // holds.
        EXPECT_EQ(script_->block.options & 0x180, 0x100u);
    }
}

TEST_F(AddRunTest, ForceDestCreatesTheArchivesFolder) {
    const QString path = data_.filePath(QStringLiteral("made/here/new.zip"));
    zip_.SetZipFileName(path);
    // Neither made nor made/here exists yet. Without this option a missing folder is refused with
    // 10308 before the engine runs.
    zip_.SetWriteOptions({TZAWriteOptsEnum::zwoForceDest});
    zip_.SetFSpecArgs({QStringLiteral("x")});
    script_->result = 0;
    EXPECT_EQ(zip_.Add(), 0);
    EXPECT_EQ(script_->runs, 1);
    EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir());
}

// A positive engine result is the number of entries handled: 2 becomes SuccessCnt while Add itself
// returns 0. The component must then read the directory again and empty its specs, exclusions and
// pipes, or the next operation would start with leftovers.
TEST_F(AddRunTest, AddedEntriesAreListedAndTheWorkingListsEmptied) {
    zip_.SetZipFileName(archive(QStringLiteral("a.zip"), {"a"}));
    ASSERT_EQ(zip_.Count(), 1);
    QBuffer piped;
    piped.setData("piped");
    piped.open(QIODevice::ReadOnly);
    zip_.Pipes().Add(&piped, QStringLiteral("p"), false);
    zip_.SetFSpecArgs({QStringLiteral("b")});
    zip_.SetFSpecArgsExcl({QStringLiteral("c")});
    const QString grown = archive(QStringLiteral("grown.zip"), {"a", "b", "p"});
    // The engine is scripted and adds nothing by itself, so the archive its run should leave is
    // prepared here, with b and p beside the first entry.
    replaceWith(grown);
    script_->result = 2;
    EXPECT_EQ(zip_.Add(), 0);
    EXPECT_EQ(zip_.SuccessCnt(), 2);
    // A pipe is asked for by its number and name, joined by a colon.
    EXPECT_EQ(text(script_->include), QStringLiteral("0:p"));
    ASSERT_EQ(zip_.Count(), 3);
    EXPECT_EQ(zip_.DirEntry(2)->FileName(), QStringLiteral("p"));
    EXPECT_TRUE(zip_.FSpecArgs().isEmpty());
    EXPECT_TRUE(zip_.FSpecArgsExcl().isEmpty());
    EXPECT_EQ(zip_.Pipes().Count(), 0);
    // The next operation runs on the new directory.
    zip_.SetFSpecArgs({QStringLiteral("b")});
    // The archive first opened had no b, so this can succeed only on the directory read after the
    // add; three entries become two.
    EXPECT_EQ(zip_.Delete(), 0);
    EXPECT_EQ(zip_.Count(), 2);
}

TEST_F(AddRunTest, AFailedRunIsReportedWithTheEnginesText) {
    zip_.SetZipFileName(archive(QStringLiteral("a.zip"), {"a"}));
    zip_.SetFSpecArgs({QStringLiteral("b")});
    // A negative result is a failure, reported as its magnitude above 11648: -23 gives 11671.
    script_->result = -23;
    EXPECT_EQ(zip_.Add(), 11648 + 23);
    EXPECT_EQ(zip_.SuccessCnt(), 0);
    EXPECT_EQ(zip_.Count(), 1);
    // The specs are used up by a failed run as well, while the directory keeps its one entry.
    EXPECT_TRUE(zip_.FSpecArgs().isEmpty());
}

// A program archive that does not exist yet is first made from a stub, then handed to the engine.
// The file may stay only when the run adds an entry; after a failed stub, a failed run or a run of
// zero entries it must be gone.
TEST_F(AddRunTest, ANewProgramArchiveGetsItsStubOnlyWhileTheRunAdds) {
    const struct {
        const char* name;
        std::optional<int> stub;
        // The first two rows never get as far as this result: without a usable stub the add ends
        // with 10304.
        int result;
        int code;
        bool left;
    } rows[] = {
        {"this build has no stub", std::nullopt, 1, 10304, false},
        {"the stub fails half-written", -10802, 1, 10304, false},
        {"the run fails", 0, -23, 11648 + 23, false},
        {"the run adds nothing", 0, 0, 0, false},
        {"the run adds", 0, 1, 0, true},
    };
    replaceWith(archive(QStringLiteral("made.zip"), {"x"}));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The capitals matter: the ending has to count as a program's in either case.
        const QString path = data_.filePath(QStringLiteral("new.EXE"));
        RecordingAddArchiver component;
        component.SetUnattended(true);
        component.recorder().sfxAnswer = row.stub;
        component.SetZipFileName(path);
        component.SetFSpecArgs({QStringLiteral("x")});
        script_->result = row.result;
        EXPECT_EQ(component.Add(), row.code);
        EXPECT_EQ(component.recorder().calls, QStringList{QStringLiteral("sfx ") + path});
        EXPECT_EQ(QFileInfo::exists(path), row.left);
        // Each row needs the path free, since a program archive already there is added to as it is
        // and gets no stub.
        QFile::remove(path);
    }
    // Five rows, less the two whose stub could not be made.
    EXPECT_EQ(script_->runs, 3);
}

// Here the stub comes from a real file through SFXPath and no answer is scripted. Nor is a
// replacement archive given to the scripted run, so the file read afterwards shows what the
// component prepared for the engine.
TEST_F(AddRunTest, ANewProgramArchiveStartsAsTheStubWithAnEmptyArchive) {
    const QByteArray stub = testing_support::syntheticStub();
    data_.writeFile(QStringLiteral("stubs/ZASFX.BIN"), stub);
    const QString path = data_.filePath(QStringLiteral("new.exe"));
    zip_.SetSFXPath(data_.filePath(QStringLiteral("stubs/ZASFX.BIN")));
    zip_.SetZipFileName(path);
    zip_.SetFSpecArgs({QStringLiteral("x")});
    script_->result = 1;
    EXPECT_EQ(zip_.Add(), 0);
    EXPECT_EQ(zip_.recorder().calls, QStringList{QStringLiteral("sfx ") + path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray program = file.readAll();
    // The program without its version, its settings header, an end record of no entries.
    EXPECT_TRUE(program.startsWith(stub.mid(4)));
    // The program lost its first four bytes, so what follows it begins four bytes before the
    // stub's own length.
    EXPECT_EQ(program.mid(stub.size() - 4, 4), QByteArray("\x44\x5A\x00\x0C", 4));
    const QByteArray end = program.right(22);
    EXPECT_TRUE(end.startsWith(QByteArray("PK\x05\x06", 4) + QByteArray(12, '\0')));
    // Bytes 16 to 19 of the end record give the start of the directory. With no entries that is
    // the place of the end record itself, counted from the start of the whole file and so
    // including the program.
    EXPECT_EQ(qFromLittleEndian<quint32>(end.constData() + 16),
              static_cast<quint32>(program.size() - 22));
    // Hidden files are listed too, so a temporary file left behind would show. The stubs folder is
    // not a file and stays out of the list.
    QStringList files = QDir(data_.path()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, QStringList({"ZipEngine190.so", "new.exe"}));
}

// The run adds nothing, which would remove a program archive made for it, but this one was there
// before and must stay. The empty call list shows that no stub was asked for.
TEST_F(AddRunTest, AnExistingProgramArchiveIsAddedToAsItIs) {
    const QString path = archive(QStringLiteral("old.exe"), {"a"});
    zip_.SetZipFileName(path);
    zip_.SetFSpecArgs({QStringLiteral("x")});
    script_->result = 0;
    EXPECT_EQ(zip_.Add(), 0);
    EXPECT_TRUE(zip_.recorder().calls.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path));
}

// Tested in two halves: first the component does its own span and write steps with a separate
// temporary folder, then the recorder answers those steps, so that their order and arguments can
// be read from its calls.
TEST_F(AddRunTest, ASpannedAddGoesThroughItsTemporaryTarget) {
    const QString path = archive(QStringLiteral("a.zip"), {"a"});
    {
        // The engine adds to a scratch copy of the set outside its folder: even when it adds
        // nothing, the set written back from that copy keeps its entry.
        QTemporaryDir scratch;
        RecordingAddArchiver component;
        component.SetUnattended(true);
        component.SetHowToDelete(TZADeleteOpts::htdFinal);
        component.SetTempDir(scratch.path());
        component.SetZipFileName(path);
        component.SetWriteOptions({TZAWriteOptsEnum::zwoDiskSpan});
        component.SetFSpecArgs({QStringLiteral("x")});
        script_->result = 1;
        EXPECT_EQ(component.Add(), 0);
        EXPECT_EQ(script_->runs, 1);
        EXPECT_TRUE(text(script_->archive).startsWith(scratch.path() + QLatin1Char('/')));
        // The temporary target must be gone once the set is written back.
        EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(component.Count(), 1);
        EXPECT_EQ(component.DirEntry(0)->FileName(), QStringLiteral("a"));
    }
    zip_.SetZipFileName(path);
    zip_.SetWriteOptions({TZAWriteOptsEnum::zwoDiskSpan});
    zip_.SetAddOptions({A::AddFreshen});
    zip_.SetFSpecArgs({QStringLiteral("a")});
    // With both answers scripted the recorder stands in for the steps around the engine, and the
    // run in between gets the archive's path with .part added as its target.
    zip_.recorder().spanAnswer = 0;
    zip_.recorder().spannedWriteAnswer = 0;
    const QString temp = path + QStringLiteral(".part");
    // The scripted run leaves the archive's own bytes in the temporary target, so there is a valid
    // archive to read after it.
    replaceWith(path);
    script_->result = 1;
    EXPECT_EQ(zip_.Add(), 0);
    EXPECT_EQ(text(script_->archive), temp);
    EXPECT_EQ(zip_.recorder().calls,
              (QStringList{QStringLiteral("span ") + path,
                           QStringLiteral("write ") + temp + QStringLiteral(" 1")}));
    EXPECT_FALSE(QFileInfo::exists(temp));
}

// Adds to a set whose program stands beside it. With a stub at hand, parts and program are all
// written again; without one the add must fail with 11009 and leave every file as it was.
TEST_F(AddRunTest, ASetWithItsProgramBesideItIsWrittenAgainAsBoth) {
    using testing_support::zipbytes::Member;
    using testing_support::zipbytes::noise;
    using testing_support::zipbytes::storedArchive;
    // Larger than one part: the program's stub alone takes 40 KiB of the first.
    const std::vector<Member> members = {{"big.bin", noise(100 * 1024, 3)}, {"small.txt", "s"}};
    // What the scripted run leaves as the archive: the old members and x, the three names the
    // successful row lists.
    std::vector<Member> grown = members;
    grown.push_back({"x", "added"});
    data_.writeFile(QStringLiteral("grown.zip"), storedArchive(grown));
    data_.writeFile(QStringLiteral("ZASFX.BIN"), testing_support::syntheticStub());
    // Takes a snapshot of a folder as names with their bytes. The map is ordered by name, so two
    // snapshots can be walked side by side or compared whole; a file that cannot be opened counts
    // as empty.
    const auto filesIn = [](const QDir& folder) {
        std::map<QString, QByteArray> files;
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
            QFile file(folder.filePath(name));
            files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        return files;
    };
    const struct {
        const char* name;
        const char* stub;
        int code;
        QStringList entries;
    } rows[] = {
        {"the program written with the stub", "ZASFX.BIN", 0, {"big.bin", "small.txt", "x"}},
        {"no stub for the program", "missing.BIN", 11009, {"big.bin", "small.txt"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir work;
        QTemporaryDir scratch;
        const QDir folder(work.path());
        const QString program = folder.filePath(QStringLiteral("prog.exe"));
        {
            QFile source(folder.filePath(QStringLiteral("source.zip")));
            ASSERT_TRUE(source.open(QIODevice::WriteOnly));
            source.write(storedArchive(members));
        }
        RecordingAddArchiver component;
        component.SetUnattended(true);
        component.SetHowToDelete(TZADeleteOpts::htdFinal);
        std::vector<std::pair<int, QString>> messages;
        component.events.OnMessage = [&messages](TCustomZipArchiver*, int code,
                                                 const QString& text) {
            messages.push_back({code, text});
        };
        component.SetTempDir(scratch.path());
        // The set is first made with the good stub in both rows; the row's own stub is set later,
        // so a failure belongs to the add and not to the preparation.
        component.SetSFXPath(data_.filePath(QStringLiteral("ZASFX.BIN")));
        component.SetMaxVolumeSize(48 * 1024);
        component.SetMinFreeVolumeSize(1024);
        component.SetZipFileName(folder.filePath(QStringLiteral("source.zip")));
        ASSERT_EQ(component.ConvertToSpanSFX(program), 0);
        // Removed before the snapshot, so that the folder holds nothing but the set and its
        // program.
        ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("source.zip"))));
        const std::map<QString, QByteArray> before = filesIn(folder);
        // Two files of at most 48 KiB hold 96 KiB, less than the 100 KiB of noise, so the set
        // needs three or more.
        ASSERT_GE(before.size(), 3u);

        component.SetSFXPath(data_.filePath(QString::fromLatin1(row.stub)));
        component.SetZipFileName(program);
        ASSERT_TRUE(component.IsSpanned());
        component.SetWriteOptions({TZAWriteOptsEnum::zwoDiskSpan});
        component.SetFSpecArgs({QStringLiteral("x")});
        replaceWith(data_.filePath(QStringLiteral("grown.zip")));
        script_->result = 1;
        EXPECT_EQ(component.Add(), row.code);
        EXPECT_EQ(component.ZipFileName(), program);
        QStringList listed;
        for (int index = 0; index < component.Count(); ++index)
            listed << component.DirEntry(index)->FileName();
        EXPECT_EQ(listed, row.entries);
        EXPECT_TRUE(component.recorder().IsDetachedSFXArchive(program));
        EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        const std::map<QString, QByteArray> after = filesIn(folder);
        if (row.code == 0) {
            // The same parts and program, written again in place.
            EXPECT_EQ(component.SuccessCnt(), 1);
            // The loop below tests the end of the first map alone while it advances both, so the
            // sizes have to agree before it starts.
            ASSERT_EQ(after.size(), before.size());
            for (auto was = before.begin(), now = after.begin(); was != before.end(); ++was, ++now)
                EXPECT_EQ(now->first, was->first);
            // The names are the same, so it is the contents that must differ, or nothing was
            // written.
            EXPECT_NE(after, before);
            continue;
        }
        EXPECT_EQ(component.SuccessCnt(), 0);
        // The engine's run succeeded on the temporary copy, yet the set in its folder must be
        // unchanged to the byte.
        EXPECT_TRUE(after == before);
        // The returned code tells that the program could not be written; the message must also
        // carry the cause, the stub's own error -10802, at its end.
        const auto reported =
            std::find_if(messages.begin(), messages.end(),
                         [](const auto& message) { return message.first == 11009; });
        ASSERT_NE(reported, messages.end());
        EXPECT_TRUE(reported->second.endsWith(QStringLiteral(" Error -10802")))
            << reported->second.toStdString();
    }
}

TEST_F(AddRunTest, TheMemoryStreamIsAddedAsOneNamedEntry) {
    // Stops the time, so the row with date 0, which stands for the present moment, has a value
    // that can be foretold.
    const testing_support::FakeClock clock(QDateTime(QDate(2025, 6, 7), QTime(8, 9, 10)));
    zip_.SetZipFileName(archive(QStringLiteral("a.zip"), {"a"}));
    script_->result = 0;
    const struct {
        quint32 date;
        quint32 expectedDate;
    } rows[] = {{0x5A2B1234, 0x5A2B1234}, {0, static_cast<quint32>(DateTimeToDos(clock.now()))}};
    for (const auto& row : rows) {
        // The stream is filled anew for each add, so no row depends on what the previous one left
        // in it.
        fillZipStream("stream bytes");
        // The blanks around the name are to be dropped; the folder in front of it stays part of
        // the entry's name.
        EXPECT_EQ(zip_.AddStreamToFile(QStringLiteral("  in/name.txt "), row.date, 0x21), 0);
        EXPECT_EQ(text(script_->include), QStringLiteral("0:in/name.txt"));
        EXPECT_EQ(script_->streamSize, 12);
        EXPECT_EQ(script_->streamDate, row.expectedDate);
        EXPECT_EQ(script_->streamAttributes, 0x21u);
        EXPECT_EQ(QByteArray(script_->streamBytes, script_->streamLength),
                  QByteArray("stream bytes"));
    }
}

TEST_F(AddRunTest, AStreamEntryNeedsAPlainNameAndBytes) {
    zip_.SetZipFileName(archive(QStringLiteral("a.zip"), {"a"}));
    // An empty or blank name and a stream without bytes both count as nothing to add, 10301. A
    // wildcard in the name gives 10307, and those rows have bytes, so the name alone is at fault.
    const struct {
        const char* name;
        QByteArray bytes;
        int code;
    } rows[] = {{"", "x", 10301},
                {"  ", "x", 10301},
                {"n", "", 10301},
                {"a*", "x", 10307},
                {"a?", "x", 10307}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fillZipStream(row.bytes);
        EXPECT_EQ(zip_.AddStreamToFile(QString::fromLatin1(row.name), 1, 0), row.code);
    }
    // Checked once for all rows: every refusal comes before the engine is called.
    EXPECT_EQ(script_->runs, 0);
}

}  // namespace
