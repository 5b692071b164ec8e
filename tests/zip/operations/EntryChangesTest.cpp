// Visiting, changing and renaming the selected entries through the component.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <utility>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/zip/operations/OperationFixture.h"
#include "zip/archive/EndOfCentral.h"
#include "zip/component/Worker.h"
#include "zip/files/FileSystem.h"

namespace {

using namespace zip;
using testing_support::OperationTest;
using testing_support::SeamArchiver;
using testing_support::zipbytes::Member;
using testing_support::zipbytes::storedArchive;

// Runs ForEach, ChangeFileDetails and Rename on small stored archives and checks the result, the
// error code, the spec lists and the file left on disk. A test opens an archive in a SeamArchiver,
// sets the specs, runs the operation with a lambda or a list of rename items, and compares what
// the component shows with what the file holds. The include and exclude lists are both input and
// output: an operation replaces them with the entries it handled and with what it left out, so a
// later call starts from the rewritten lists. Table tests build a new archiver per row, so no list
// or error code carries over.
const std::vector<Member> kThree = {{"a.txt", "aa"}, {"b.txt", "bbb"}, {"c.bin", "c"}};

class EntryChanges : public OperationTest {
protected:
    // A newly written file put in the old one's place normally has another inode, so comparing it
    // before and after shows a rewrite that comparing bytes would miss when the content comes out
    // the same.
    quint64 inode(const QString& name) const { return fileSystem().status(path(name)).inode; }
};

// One ForEach call over kThree: specs and answers going in, then the result, error code and lists
// expected afterwards. The success count has no column because it must equal the length of
// `included`.
struct ForEachRow {
    const char* name;
    QStringList include;
    std::map<QString, int> answers;  // the function's answer per entry; 0 for the others
    // Makes a spec that matches nothing end the call instead of only being noted in the exclude
    // list.
    bool noSkipping;
    // Separate from `code`: a function's 7 comes back as the result while the error code stays 0.
    int result;
    int code;
    QStringList visited;
    QStringList included;
    TZASpecList excluded;
};

// In the row that stops, a.txt answers 0 and stays in the include list, b.txt answers 7, which
// becomes the result and puts b.txt in the exclude list, and c.bin is neither visited nor listed
// although *.bin selects it. An entry therefore counts as a success only when its answer was 0.
TEST_F(EntryChanges, ForEachVisitsTheSelectedEntriesAndStopsAtTheFirstNonZeroAnswer) {
    const ForEachRow rows[] = {
        {"all",
         {"*"},
         {},
         false,
         0,
         0,
         {"a.txt", "b.txt", "c.bin"},
         {"a.txt", "b.txt", "c.bin"},
         {}},
        {"stop at b",
         {"*.txt", "*.bin"},
         {{"b.txt", 7}},
         false,
         7,
         0,
         {"a.txt", "b.txt"},
         {"a.txt"},
         {"b.txt"}},
        {"unmatched spec skipped",
         {"*.txt", "*.doc"},
         {},
         false,
         0,
         0,
         {"a.txt", "b.txt"},
         {"a.txt", "b.txt"},
         {{"*.doc", 11}}},
        {"nothing selected", {"*.doc"}, {}, false, 0, kZipIdNothingToDo, {}, {}, {{"*.doc", 11}}},
        {"skip not allowed",
         {"*.txt", "*.doc"},
         {},
         true,
         0,
         kZipIdSkippingNotAllowed,
         {},
         {},
         {{"*.doc", 11}}},
    };
    for (const ForEachRow& row : rows) {
        SCOPED_TRACE(row.name);
        SeamArchiver zip;
        openArchive(zip, QStringLiteral("a.zip"), storedArchive(kThree));
        // The function gets const entries, so the bytes must be the same after each row, whether
        // it ran through, stopped or was refused.
        const QByteArray before = testing_support::readAll(path("a.zip"));
        zip.SetFSpecArgs(row.include);
        // With stNotFound aborting, the unmatched *.doc ends the call before the first visit; that
        // is why the row expects nothing visited though *.txt matches two entries.
        if (row.noSkipping)
            zip.SetNoSkipping(TZASkipAborts{TZASkipTypes::stNotFound});
        QStringList visited;
        // Just the address matters: it goes in as the data pointer and the function compares it,
        // so a pointer lost or swapped on the way shows.
        int marker = 0;
        const int result = zip.ForEach(
            [&](const TZADirEntry& entry, void* data) {
                EXPECT_EQ(data, &marker);
                visited << entry.FileName();
                const auto answer = row.answers.find(entry.FileName());
                return answer == row.answers.end() ? 0 : answer->second;
            },
            &marker);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(zip.ErrCode(), row.code);
        EXPECT_EQ(visited, row.visited);
        EXPECT_EQ(zip.FSpecArgs(), row.included);
        EXPECT_EQ(zip.FSpecArgsExcl(), row.excluded);
        // Unmatched specs do not count: with *.txt and *.doc the include list holds two entries
        // and the count is 2.
        EXPECT_EQ(zip.SuccessCnt(), row.included.size());
        EXPECT_EQ(testing_support::readAll(path("a.zip")), before);
    }
}

// ForEach returns 0 when it cannot start, so its caller has to read ErrCode to learn why;
// ChangeFileDetails returns the code itself. Both are held against the same unreadable archive.
TEST_F(EntryChanges, WithoutALoadedDirectoryForEachAnswersNothingAndChangingGivesTheCode) {
    SeamArchiver zip;
    zip.SetZipFileName(path("missing.zip"));
    zip.SetFSpecArgs({"*"});
    int calls = 0;
    EXPECT_EQ(zip.ForEach(
                  [&calls](const TZADirEntry&, void*) {
                      ++calls;
                      // Not 0, so a function called after all would show in the result as well as
                      // in the counter.
                      return 3;
                  },
                  nullptr),
              0);
    EXPECT_EQ(zip.ErrCode(), kZipIdNotAnArchive);
    EXPECT_EQ(zip.ChangeFileDetails([](TZADirRec&, void*) { return 0; }, nullptr),
              kZipIdNotAnArchive);
    EXPECT_EQ(calls, 0);
}

// Refused, ForEach answers 0 whatever the function would; ChangeFileDetails the refusal's code.
TEST_F(EntryChanges, RefusedCallsAnswerTheirNothing) {
    // Two refusals are tried in turn: calls on an inactive component, and calls made from inside a
    // ForEach that is still running.
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("a.zip"), storedArchive(kThree));
    zip.SetFSpecArgs({"*"});
    int calls = 0;
    // Shared by the refused calls and the one that runs, so the final count tells whether a
    // refused call ever reached it.
    const auto five = [&calls](const TZADirEntry&, void*) {
        ++calls;
        return 5;
    };
    zip.SetActive(false);
    EXPECT_EQ(zip.ForEach(five, nullptr), 0);
    EXPECT_EQ(zip.ChangeFileDetails([](TZADirRec&, void*) { return 0; }, nullptr), 10109);
    EXPECT_EQ(calls, 0);
    // The specs are not set again: the next ForEach still finds entries by them, so the refused
    // calls have not used them up.
    zip.SetActive(true);
    // Neither refusal answers -1, so a nested call that never ran cannot pass for one that was
    // refused.
    int nestedForEach = -1;
    int nestedChange = -1;
    EXPECT_EQ(zip.ForEach(
                  [&](const TZADirEntry& entry, void* data) {
                      nestedForEach = zip.ForEach(five, nullptr);
                      nestedChange =
                          zip.ChangeFileDetails([](TZADirRec&, void*) { return 0; }, nullptr);
                      return five(entry, data);
                  },
                  nullptr),
              5);
    EXPECT_EQ(nestedForEach, 0);
    EXPECT_EQ(nestedChange, 1 << 26) << "refused while busy";
    // The one call is the outer visit of the first entry, whose 5 stops the loop. A nested ForEach
    // that got through would have raised the count.
    EXPECT_EQ(calls, 1);
}

// SuccessCnt means changed entries here, not visited ones: all three names stand in the include
// list, yet the count is 0 and the inode is the old one because nothing had to be written.
TEST_F(EntryChanges, AFunctionThatChangesNothingLeavesTheFileAlone) {
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("a.zip"), storedArchive(kThree));
    const quint64 before = inode("a.zip");
    zip.SetFSpecArgs({"*"});
    EXPECT_EQ(zip.ChangeFileDetails([](TZADirRec&, void*) { return 0; }, nullptr), 0);
    EXPECT_EQ(inode("a.zip"), before);
    EXPECT_EQ(zip.SuccessCnt(), 0);
    EXPECT_EQ(zip.FSpecArgs(), QStringList({"a.txt", "b.txt", "c.bin"}));
}

// c.bin is not selected and serves as the control: its date and the archive comment must come
// through the rewrite unchanged, while a.txt gets a new date and b.txt a comment.
TEST_F(EntryChanges, ChangedDetailsAreWrittenAndReadBack) {
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("a.zip"), storedArchive(kThree, {}, "archive note"));
    zip.SetFSpecArgs({"*.txt"});
    const int result = zip.ChangeFileDetails(
        [](TZADirRec& entry, void*) {
            // The setter's return value is passed on as the function's answer, so a setter that
            // refuses would be reported for its entry instead of being lost.
            if (entry.FileName() == QStringLiteral("a.txt"))
                return entry.SetDosDateTime(0x5A2B6000);
            return entry.SetFileComment(QStringLiteral("about b"));
        },
        nullptr);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(zip.ErrCode(), 0);
    EXPECT_EQ(zip.SuccessCnt(), 2);
    // Asserted, since the indices 0 to 2 used below need three entries.
    ASSERT_EQ(zip.Count(), 3);
    EXPECT_EQ(zip.DirEntry(0)->DateTime(), 0x5A2B6000u);
    EXPECT_EQ(zip.DirEntry(1)->FileComment(), QStringLiteral("about b"));
    EXPECT_EQ(zip.DirEntry(2)->DateTime(), 0x50210000u);
    EXPECT_EQ(zip.ZipComment(), QStringLiteral("archive note"));
    // The rewrite may leave no temporary file or second archive in the folder.
    EXPECT_EQ(folder(), QStringList({"a.zip"}));
    // The reloaded directory serves the next operation.
    EXPECT_EQ(zip.ForEach([](const TZADirEntry&, void*) { return 0; }, nullptr), 0);
    EXPECT_EQ(zip.ErrCode(), 0);
}

// A change made before a non-zero answer is kept: b.txt takes the attribute 0x20, then answers 42,
// and the attribute is still there afterwards. The 42 is not the result either, unlike the 7 in
// the next test, where there is no OnSkipped handler and the entry was not changed.
TEST_F(EntryChanges, ANonZeroAnswerIsReportedAndTheEntryStillCounts) {
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("a.zip"), storedArchive(kThree));
    QStringList skipped;
    // Name and skip type go into one string, so a single comparison covers who was skipped, as
    // what, and how often. The last argument is left as it came.
    zip.events.OnSkipped = [&](TCustomZipArchiver*, const QString& name, TZASkipTypes type, int&) {
        skipped << name + QStringLiteral(":") + QString::number(static_cast<int>(type));
    };
    zip.SetFSpecArgs({"*"});
    const int result = zip.ChangeFileDetails(
        [](TZADirRec& entry, void*) {
            if (entry.FileName() != QStringLiteral("b.txt"))
                return 0;
            entry.SetExtFileAttrib(0x20);
            return 42;
        },
        nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(skipped, QStringList({"b.txt:10"}));
    EXPECT_EQ(zip.SuccessCnt(), 1);
    ASSERT_EQ(zip.Count(), 3);
    EXPECT_EQ(zip.DirEntry(1)->ExtFileAttrib(), 0x20u);
}

// b.txt ends in both lists: it was visited, which keeps it in the include list, and its 7 puts it
// in the exclude list. ForEach differs, since there the entry that answers non-zero drops out of
// the include list.
TEST_F(EntryChanges, TheExcludeListCarriesWhySpecsAndEntriesWereLeftOut) {
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("a.zip"), storedArchive(kThree));
    zip.SetFSpecArgs({"*.txt", "nothing*"});
    // This spec is used up by the call: the list compared below holds only the reasons found
    // during the run, and *.bin is not among them.
    zip.SetFSpecArgsExcl({"*.bin"});
    // The answer is the last error; the entries after b.txt are still visited.
    EXPECT_EQ(zip.ChangeFileDetails(
                  [](TZADirRec& entry, void*) {
                      return entry.FileName() == QStringLiteral("b.txt") ? 7 : 0;
                  },
                  nullptr),
              7);
    EXPECT_EQ(zip.FSpecArgsExcl(), TZASpecList({{"nothing*", 11}, {"b.txt", 7}}));
    EXPECT_EQ(zip.FSpecArgs(), QStringList({"a.txt", "b.txt"}));
}

TEST_F(EntryChanges, ChangeFileDetailsWithNothingSelectedAnswersNothingToDo) {
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("a.zip"), storedArchive(kThree));
    zip.SetFSpecArgs({"*.doc"});
    EXPECT_EQ(zip.ChangeFileDetails([](TZADirRec&, void*) { return 0; }, nullptr),
              kZipIdNothingToDo);
    // The code has to arrive both ways, as the return value and as exactly one report.
    EXPECT_EQ(zip.reported(kZipIdNothingToDo), 1);
}

// One Rename on an archive of its own. `expected` gives the names in directory order, those that
// no item touches included.
struct RenameRow {
    const char* name;
    std::vector<Member> entries;
    std::vector<TZARenameRec> items;
    TZARenameOpts options;
    // Turns on AddDirNames. Without it a renamed entry loses its folder, so dir\a.txt becomes
    // b.txt; a name that no item matches keeps its folder either way.
    bool dirNames;
    QStringList expected;
};

// Under zroAll a name passes through the items in order, so a.txt becomes b.txt and then c.txt.
// Under zroFirst it stops at the first item that matches and stays b.txt; an item with an empty
// old name is no match and does not use up that turn. Under zroSpec the old name must equal the
// whole name, ignoring case: A.TXT takes a.txt but not ab.txt.
TEST_F(EntryChanges, RenameFollowsItsOptions) {
    // bAa.txt holds the letter twice. Only the first one, the capital, is replaced, giving
    // bXa.txt, so an item ignores case and replaces once per name. cc.txt has no match and must
    // stay.
    const std::vector<Member> letters = {{"abc.txt", "1"}, {"bAa.txt", "2"}, {"cc.txt", "3"}};
    const RenameRow rows[] = {
        {"one letter in either case",
         letters,
         {{"a", "X", {}, 0}},
         TZARenameOpts::zroAll,
         false,
         {"Xbc.txt", "bXa.txt", "cc.txt"}},
        {"items one after another",
         {{"a.txt", "1"}},
         {{"a", "b", {}, 0}, {"b", "c", {}, 0}},
         TZARenameOpts::zroAll,
         false,
         {"c.txt"}},
        {"first item only",
         {{"a.txt", "1"}},
         {{"a", "b", {}, 0}, {"b", "c", {}, 0}},
         TZARenameOpts::zroFirst,
         false,
         {"b.txt"}},
        {"spec replaces the whole name",
         {{"a.txt", "1"}, {"ab.txt", "2"}},
         {{"A.TXT", "z.dat", {}, 0}},
         TZARenameOpts::zroSpec,
         false,
         {"z.dat", "ab.txt"}},
        {"spec needs the whole name",
         {{"a.txt", "1"}},
         {{"a", "z", {}, 0}},
         TZARenameOpts::zroSpec,
         false,
         {"a.txt"}},
        {"folders stripped",
         {{"dir\\a.txt", "1"}},
         {{"a", "b", {}, 0}},
         TZARenameOpts::zroAll,
         false,
         {"b.txt"}},
        {"folders kept",
         {{"dir\\a.txt", "1"}},
         {{"a", "b", {}, 0}},
         TZARenameOpts::zroAll,
         true,
         {"dir\\b.txt"}},
        {"an empty old name matches nothing",
         {{"a.txt", "1"}, {"dir\\b.txt", "2"}},
         {{"", "p_", {}, 0}},
         TZARenameOpts::zroAll,
         false,
         {"a.txt", "dir\\b.txt"}},
        {"an empty old name before a real one",
         {{"a.txt", "1"}},
         {{"", "p_", {}, 0}, {"a", "b", {}, 0}},
         TZARenameOpts::zroFirst,
         false,
         {"b.txt"}},
        {"slashes turned",
         {{"dir\\a.txt", "1"}},
         {{"dir/a.txt", "new/a.txt", {}, 0}},
         TZARenameOpts::zroAll,
         true,
         {"new\\a.txt"}},
    };
    for (const RenameRow& row : rows) {
        SCOPED_TRACE(row.name);
        SeamArchiver zip;
        if (row.dirNames)
            zip.SetAddOptions(TZAAddOpts{TZAAddOptsEnum::AddDirNames});
        openArchive(zip, QStringLiteral("r.zip"), storedArchive(row.entries));
        // Matching nothing is no error: the rows whose names stay as they were expect 0 as well.
        EXPECT_EQ(zip.Rename(row.items, 0, row.options), 0);
        EXPECT_EQ(zip.names(), row.expected);
        // Read again from the file, because a rename that was shown but never written would pass
        // the check on the component alone.
        EXPECT_EQ(namesOn(QStringLiteral("r.zip")), row.expected);
    }
}

// A new name of "|" leaves the name alone. The item's own date comes first and the call's date
// fills in for a 0: a.txt gets 0x58210000 from the call, b.txt keeps its own 0x5A2B6000, and
// c.bin, which no item names, stays at its stored date.
TEST_F(EntryChanges, ABarKeepsTheNameAndSetsCommentAndDate) {
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("r.zip"), storedArchive(kThree));
    // The comment for b.txt is one null character, which is not an empty string; the entry must
    // end with an empty comment, not with that character in it.
    std::vector<TZARenameRec> items = {{"a.txt", "|", "first", 0},
                                       {"b.txt", "|", QString(QChar(0)), 0x5A2B6000}};
    ASSERT_EQ(zip.Rename(items, 0x58210000, TZARenameOpts::zroAll), 0);
    ASSERT_EQ(zip.names(), QStringList({"a.txt", "b.txt", "c.bin"}));
    EXPECT_EQ(zip.DirEntry(0)->FileComment(), QStringLiteral("first"));
    EXPECT_EQ(zip.DirEntry(0)->DateTime(), 0x58210000u);
    EXPECT_EQ(zip.DirEntry(1)->FileComment(), QString());
    EXPECT_EQ(zip.DirEntry(1)->DateTime(), 0x5A2B6000u);
    EXPECT_EQ(zip.DirEntry(2)->DateTime(), 0x50210000u);
}

TEST_F(EntryChanges, AWildcardInAnOldNameIsRefusedBeforeAnythingChanges) {
    for (const char* oldName : {"a*", "?.txt"}) {
        SCOPED_TRACE(oldName);
        SeamArchiver zip;
        openArchive(zip, QStringLiteral("r.zip"), storedArchive(kThree));
        const QByteArray before = testing_support::readAll(path("r.zip"));
        EXPECT_EQ(
            zip.Rename({{"b.txt", "x", {}, 0}, {oldName, "y", {}, 0}}, 0, TZARenameOpts::zroSpec),
            kZipIdWildcardName);
        EXPECT_EQ(testing_support::readAll(path("r.zip")), before);
    }
}

TEST_F(EntryChanges, RenamingOntoAnotherEntrysNameFails) {
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("r.zip"), storedArchive(kThree));
    const QByteArray before = testing_support::readAll(path("r.zip"));
    // Only the failure and the untouched file matter here; the next test pins the code and the
    // text for the same rename.
    EXPECT_NE(zip.Rename({{"a.txt", "b.txt", {}, 0}}, 0, TZARenameOpts::zroAll), 0);
    EXPECT_EQ(testing_support::readAll(path("r.zip")), before);
    EXPECT_EQ(folder(), QStringList({"r.zip"}));
}

// Rename and ChangeFileDetails refuse a clash of names in the same way: one message with a
// non-zero code, whose text is also the one ErrMessage gives.
TEST_F(EntryChanges, ARefusedNameIsReportedOnceWithTheNameItConcerns) {
    // These names clash in the file already. The clash is reported as soon as one of the entries
    // is changed, though the change is to a comment and not to a name.
    const std::vector<Member> twoAs = {{"a", "1"}, {"a", "2"}, {"b", "3"}};
    struct Row {
        const char* name;
        std::vector<Member> members;
        // Runs the failing call on the row's archiver and returns its result, so one loop can
        // check different operations.
        std::function<int(SeamArchiver&)> change;
        // Carries the name as the caller asked for it: renaming to B.TXT reports B.TXT, although
        // the entry in the way is b.txt.
        QString text;
    };
    const Row rows[] = {
        {"rename onto an entry", kThree,
         [](SeamArchiver& zip) {
             return zip.Rename({{"a.txt", "b.txt", {}, 0}}, 0, TZARenameOpts::zroAll);
         },
         "Duplicate Filename: b.txt"},
        {"rename by spec onto an entry in another case", kThree,
         [](SeamArchiver& zip) {
             return zip.Rename({{"a.txt", "B.TXT", {}, 0}}, 0, TZARenameOpts::zroSpec);
         },
         "Duplicate Filename: B.TXT"},
        {"comment on one of two entries of a name", twoAs,
         [](SeamArchiver& zip) {
             zip.SetFSpecArgs({"a"});
             bool first = true;
             return zip.ChangeFileDetails(
                 [&first](TZADirRec& entry, void*) {
                     // The exchange gives true once and false from then on, so the first "a" gets
                     // the comment and the second answers 0. The two cannot be told apart by name.
                     return std::exchange(first, false) ? entry.SetFileComment("note") : 0;
                 },
                 nullptr);
         },
         "Duplicate Filename: a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SeamArchiver zip;
        openArchive(zip, QStringLiteral("d.zip"), storedArchive(row.members));
        QStringList messages;
        zip.events.OnMessage = [&](TCustomZipArchiver*, int code, const QString& text) {
            // Messages with code 0 are left out, so the list shows how often an error was
            // announced.
            if (code != 0)
                messages << QString::number(code) + QStringLiteral(" ") + text;
        };

        EXPECT_EQ(row.change(zip), 11309);

        EXPECT_EQ(zip.ErrCode(), 11309);
        EXPECT_EQ(zip.ErrMessage(), row.text);
        EXPECT_EQ(messages, QStringList({QStringLiteral("11309 ") + row.text}));
    }
}

// Changes the file never took are not shown: the entries read as the file holds them. After a
// failure the next operation still waits for a List.
TEST_F(EntryChanges, AChangeTheFileDidNotTakeIsNotShown) {
    // The first two rows fail while writing. In the third a.txt takes its comment, b.txt answers
    // 7, and with stCannotDo aborting the operation ends there, the comment on a.txt still
    // unwritten.
    const struct {
        const char* name;
        bool diskFull;
        std::function<int(SeamArchiver&)> change;
        bool failed;  // the operation failed, not only stopped
    } rows[] = {
        {"a rename on a full disk", true,
         [](SeamArchiver& zip) {
             return zip.Rename({{"a.txt", "g.txt", {}, 0}}, 0, TZARenameOpts::zroAll);
         },
         true},
        {"changed details on a full disk", true,
         [](SeamArchiver& zip) {
             zip.SetFSpecArgs({"*"});
             return zip.ChangeFileDetails(
                 [](TZADirRec& entry, void*) { return entry.SetFileComment("noted"); }, nullptr);
         },
         true},
        {"a change stopped by the entry after it", false,
         [](SeamArchiver& zip) {
             zip.SetFSpecArgs({"*"});
             zip.SetNoSkipping(TZASkipAborts{TZASkipTypes::stCannotDo});
             return zip.ChangeFileDetails(
                 [](TZADirRec& entry, void*) {
                     return entry.FileName() == QStringLiteral("a.txt")
                                ? entry.SetFileComment("noted")
                                : 7;
                 },
                 nullptr);
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SeamArchiver zip;
        openArchive(zip, QStringLiteral("f.zip"), storedArchive(kThree));
        const QByteArray before = testing_support::readAll(path("f.zip"));
        testing_support::FaultInjectingFileSystem full;
        // The largest qint64 works as no limit, so every row runs through the same wrapper and
        // only the budget differs.
        full.limitBytes(row.diskFull ? 0 : std::numeric_limits<qint64>::max());
        {
            // The block ends the replacement: the checks and the List below must reach the real
            // file system again.
            platform::ScopedSeam<FileSystem> seam(full);
            EXPECT_NE(row.change(zip), 0);
        }
        EXPECT_EQ(testing_support::readAll(path("f.zip")), before);
        EXPECT_EQ(zip.names(), QStringList({"a.txt", "b.txt", "c.bin"}));
        ASSERT_EQ(zip.Count(), 3);
        EXPECT_TRUE(zip.DirEntry(0)->FileComment().isEmpty());
        // The call above may have rewritten the lists, so the selection is set afresh before each
        // visit.
        zip.SetFSpecArgs({"*"});
        const auto visit = [](const TZADirEntry&, void*) { return 0; };
        zip.ForEach(visit, nullptr);
        // A change that was merely stopped leaves the directory usable and gives 0. After a failed
        // write ForEach answers as if no archive were loaded, until List reads the file again.
        EXPECT_EQ(zip.ErrCode(), row.failed ? kZipIdNotAnArchive : 0);
        EXPECT_EQ(zip.List(), 0);
        zip.SetFSpecArgs({"*"});
        zip.ForEach(visit, nullptr);
        EXPECT_EQ(zip.ErrCode(), 0);
        EXPECT_EQ(zip.SuccessCnt(), 3);
    }
}

using EncryptedEntries = OperationTest;

// The first entry of a stored archive marked encrypted in both its headers.
QByteArray withFirstEncrypted(QByteArray bytes) {
    // Byte 6 begins the flag field of the first local header, which starts at offset 0, and bit 0
    // of it means encrypted. The stored data is not touched.
    bytes[6] = static_cast<char>(bytes[6] | 1);
    // Searched from the back, as the end record comes last and the same four bytes could also
    // occur in stored data.
    const qsizetype end = bytes.lastIndexOf("PK\x05\x06");
    // The directory's offset is at byte 16 of the end record, low byte first: 0x4A, 0x01 gives
    // 0x014A. Two bytes are read, which covers directories that start below 65536. The casts to
    // quint8 keep bytes from 0x80 up from turning negative.
    const quint32 central =
        static_cast<quint8>(bytes[end + 16]) | (static_cast<quint8>(bytes[end + 17]) << 8);
    // The flags come two bytes later than in a local header, because a central header has one more
    // version field in front.
    bytes[central + 8] = static_cast<char>(bytes[central + 8] | 1);
    return bytes;
}

// One call asks for a new name and a new date. The encrypted entry takes the name and keeps its
// date, the plain one takes both, and the result is still 0, so OnSkipped is what tells the caller
// about the date.
TEST_F(EncryptedEntries, RefuseADateButStillTakeTheirNewName) {
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("e.zip"),
                withFirstEncrypted(storedArchive({{"a.txt", "1"}, {"b.txt", "2"}})));
    // Checks the premise: with a flag set in the wrong place both entries would count as plain.
    ASSERT_TRUE(zip.DirEntry(0)->Encrypted());
    QStringList skipped;
    zip.events.OnSkipped = [&](TCustomZipArchiver*, const QString& name, TZASkipTypes, int& code) {
        skipped << name + ":" + QString::number(code);
    };
    EXPECT_EQ(zip.Rename({{".txt", ".doc", {}, 0}}, 0x5A2B6000, TZARenameOpts::zroAll), 0);
    EXPECT_EQ(skipped, QStringList({"a.txt:11310"}));
    EXPECT_EQ(zip.names(), QStringList({"a.doc", "b.doc"}));
    EXPECT_EQ(zip.DirEntry(0)->DateTime(), 0x50210000u);
    EXPECT_EQ(zip.DirEntry(1)->DateTime(), 0x5A2B6000u);
}

}  // namespace
