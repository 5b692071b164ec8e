// Merging the selected entries of one archive into another.
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/support/ScriptedZipDialogs.h"
#include "tests/zip/operations/OperationFixture.h"
#include "zip/component/Worker.h"
#include "zip/files/FileSystem.h"

namespace {

using namespace zip;
using testing_support::FaultInjectingFileSystem;
using testing_support::OperationTest;
using testing_support::readAll;
using testing_support::ScriptedZipDialogs;
using testing_support::SeamArchiver;
using testing_support::zipbytes::crcOf;
using testing_support::zipbytes::Member;
using testing_support::zipbytes::storedArchive;

// Merges entries between two archives, with AddZippedFiles called on the destination or
// CopyZippedFiles called on the source, and compares both components and both files afterwards.
// Each side has its own SeamArchiver in one shared folder, and the specs set on the source choose
// what is merged. A name found on both sides is settled by the option, by an event handler or by a
// dialog; a clash that these cannot settle refuses the whole merge. After a success the source's
// lists tell what was copied and what was held back, while a failure must leave lists, names and
// bytes as they were.
constexpr quint32 kOlder = 0x50210000;
// In a packed DOS date the year has the highest bits, so the larger number is the later date.
constexpr quint32 kNewer = 0x5A2B6000;
// The two button answers the scripted dialog can give.
constexpr int kResultNo = 7;
constexpr int kResultYes = 6;

class Merge : public OperationTest {
protected:
    // Opens `name` in `zip`, its entries dated `when`.
    void openDated(SeamArchiver& zip, const QString& name, const std::vector<Member>& members,
                   quint32 when, const QByteArray& comment = {}) {
        // The entries come out of storedArchive dated kOlder already, so only another date needs
        // the second step.
        openArchive(zip, name, storedArchive(members, {}, comment));
        if (when == kOlder)
            return;
        // This call rewrites the file and the component's lists, so a caller that goes on to merge
        // sets its own specs afterwards.
        zip.SetFSpecArgs({"*"});
        // A failing ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(
            zip.ChangeFileDetails(
                [when](TZADirRec& entry, void*) { return entry.SetDosDateTime(when); }, nullptr),
            0);
    }
    // A name that is not found gives 0 instead of a DirEntry call with a negative index.
    static quint32 crcOfEntry(const SeamArchiver& zip, const QString& name) {
        const int index = zip.IndexOf(name);
        return index < 0 ? 0 : zip.DirEntry(index)->CRC32();
    }
};

// Who settles a conflict and how; with `none` the option decides alone.
enum class Answer { none, handlerYes, handlerNo, dialogYes, dialogNo };

struct MergeRow {
    TZAMergeOpts options;
    Answer answer;
    // Whether the incoming A.TXT takes the place of a.txt. It has no effect in the rounds without
    // a conflict.
    bool sourceWins;
};

// The source is the newer side in each row, so zmoNewer lets it win and zmoOlder keeps the
// destination's entry. The value 5, which is cast in, has to act like zmoNever.
TEST_F(Merge, EachOptionDecidesAConflict) {
    const MergeRow rows[] = {
        {TZAMergeOpts::zmoConfirm, Answer::handlerYes, true},
        {TZAMergeOpts::zmoConfirm, Answer::handlerNo, false},
        {TZAMergeOpts::zmoConfirm, Answer::dialogYes, true},
        {TZAMergeOpts::zmoConfirm, Answer::dialogNo, false},
        {TZAMergeOpts::zmoAlways, Answer::none, true},
        {TZAMergeOpts::zmoNewer, Answer::none, true},
        {TZAMergeOpts::zmoOlder, Answer::none, false},
        {TZAMergeOpts::zmoNever, Answer::none, false},
        {static_cast<TZAMergeOpts>(5), Answer::none, false},
    };
    // Each row runs a second time with A.TXT left out of the source. Nobody may be asked then, and
    // every option must give the same three entries.
    for (const bool conflict : {true, false}) {
        for (const MergeRow& row : rows) {
            SCOPED_TRACE(testing::Message()
                         << "option " << static_cast<int>(row.options) << " answer "
                         << static_cast<int>(row.answer) << (conflict ? " conflict" : " none"));
            SeamArchiver destination;
            SeamArchiver source;
            openDated(destination, QStringLiteral("d.zip"), {{"a.txt", "dest a"}, {"d.txt", "d"}},
                      kOlder, "dest note");
            // The names differ only in case, so the conflict arises only if names are compared
            // without regard to case.
            const std::vector<Member> incoming =
                conflict ? std::vector<Member>{{"A.TXT", "source a"}, {"s.txt", "s"}}
                         : std::vector<Member>{{"s.txt", "s"}};
            openDated(source, QStringLiteral("s.zip"), incoming, kNewer);
            const QByteArray sourceBefore = readAll(path("s.zip"));
            ScriptedZipDialogs dialogs;
            int asked = 0;
            if (row.answer == Answer::handlerYes || row.answer == Answer::handlerNo) {
                destination.events.OnCopyZipOverwrite =
                    [&](TCustomZipArchiver* sender, const TZADirEntry& src, const TZADirEntry& dst,
                        bool& doOverwrite) {
                        ++asked;
                        EXPECT_EQ(sender, &destination);
                        EXPECT_EQ(src.DateTime(), kNewer);
                        EXPECT_EQ(dst.DateTime(), kOlder);
                        // The flag arrives as false, so a handler that leaves it alone keeps the
                        // destination's entry.
                        EXPECT_FALSE(doOverwrite);
                        doOverwrite = row.answer == Answer::handlerYes;
                    };
            }
            const bool dialog = row.answer == Answer::dialogYes || row.answer == Answer::dialogNo;
            // Only a conflict can bring up the dialog, so just those rounds queue an answer and
            // switch unattended mode off.
            if (dialog && conflict) {
                destination.SetUnattended(false);
                dialogs.answer(row.answer == Answer::dialogYes ? kResultYes : kResultNo);
            }
            source.SetFSpecArgs({"*"});
            ASSERT_EQ(destination.AddZippedFiles(&source, row.options), 0);
            if (dialog && conflict) {
                // Asserted, because the first dialog is read right after it.
                ASSERT_EQ(dialogs.shown().size(), 1u);
                // The question quotes the name as the source spells it, but the path of the
                // destination, whose entry is at stake.
                EXPECT_EQ(dialogs.shown()[0].text,
                          QStringLiteral("Overwrite file 'A.TXT' in '%1' ?").arg(path("d.zip")));
                EXPECT_EQ(dialogs.shown()[0].context, kZipOverwriteContext);
            }
            if (row.answer == Answer::handlerYes || row.answer == Answer::handlerNo) {
                EXPECT_EQ(asked, conflict ? 1 : 0);
            }
            const bool sourceA = conflict && row.sourceWins;
            // When the source wins, a.txt is dropped and A.TXT follows the entries that were kept:
            // d.txt, A.TXT, s.txt. Otherwise a.txt keeps its first place.
            const QStringList expected = sourceA ? QStringList({"d.txt", "A.TXT", "s.txt"})
                                                 : QStringList({"a.txt", "d.txt", "s.txt"});
            EXPECT_EQ(destination.names(), expected);
            EXPECT_EQ(namesOn(QStringLiteral("d.zip")), expected);
            // The lookup also finds the entry when it is now called A.TXT; the checksum then tells
            // whose content it holds.
            EXPECT_EQ(crcOfEntry(destination, "a.txt"), crcOf(sourceA ? "source a" : "dest a"));
            EXPECT_EQ(destination.ZipComment(), QStringLiteral("dest note"));
            // The count covers the entries of the finished archive, not just those copied: it is 3
            // even when s.txt alone came in.
            EXPECT_EQ(destination.SuccessCnt(), 3);
            EXPECT_EQ(readAll(path("s.zip")), sourceBefore);
            // The source's lists name what was copied and what the destination kept.
            EXPECT_EQ(source.FSpecArgs(), conflict && sourceA ? QStringList({"A.TXT", "s.txt"})
                                                              : QStringList({"s.txt"}));
            EXPECT_EQ(source.FSpecArgsExcl(),
                      conflict && !sourceA ? QStringList({"A.TXT"}) : QStringList());
            EXPECT_EQ(folder(), QStringList({"d.zip", "s.zip"}));
        }
    }
}

TEST_F(Merge, TheSameFileIsRefused) {
    SeamArchiver destination;
    SeamArchiver source;
    openArchive(destination, QStringLiteral("d.zip"), storedArchive({{"a", "1"}}));
    // Two components name one file here, and below one component is its own source. Both must be
    // refused, so it is not enough to compare the objects.
    source.SetZipFileName(path("d.zip"));
    source.SetFSpecArgs({"*"});
    const QByteArray before = readAll(path("d.zip"));
    EXPECT_EQ(destination.AddZippedFiles(&source, TZAMergeOpts::zmoAlways), kZipIdSameArchive);
    EXPECT_EQ(destination.AddZippedFiles(&destination, TZAMergeOpts::zmoAlways), kZipIdSameArchive);
    EXPECT_EQ(readAll(path("d.zip")), before);
}

TEST_F(Merge, ADestinationNotYetExistingIsCreated) {
    SeamArchiver destination;
    SeamArchiver source;
    destination.SetZipFileName(path("new.zip"));
    openArchive(source, QStringLiteral("s.zip"), storedArchive({{"a", "1"}, {"b", "2"}}));
    // Leaves "a" out, so a newly made archive must follow the source's selection as well.
    source.SetFSpecArgs({"b"});
    ASSERT_EQ(destination.AddZippedFiles(&source, TZAMergeOpts::zmoAlways), 0);
    EXPECT_EQ(destination.names(), QStringList({"b"}));
    EXPECT_EQ(namesOn(QStringLiteral("new.zip")), QStringList({"b"}));
}

TEST_F(Merge, DuplicatesAlreadyInTheDestinationStayAndAClashIsRefused) {
    const std::vector<Member> twice = {{"a", "1"}, {"a", "2"}, {"b", "3"}};
    {
        // The incoming "c" does not touch the doubled name, so both entries called "a" are carried
        // over in their order and the merge goes through.
        SeamArchiver destination;
        SeamArchiver source;
        openArchive(destination, QStringLiteral("d.zip"), storedArchive(twice));
        openArchive(source, QStringLiteral("s.zip"), storedArchive({{"c", "4"}}));
        source.SetFSpecArgs({"*"});
        ASSERT_EQ(destination.AddZippedFiles(&source, TZAMergeOpts::zmoAlways), 0);
        EXPECT_EQ(destination.names(), QStringList({"a", "a", "b", "c"}));
    }
    // Now the incoming "a" meets two entries of that name. Even zmoAlways does not settle this, so
    // the merge is refused and neither file changes.
    SeamArchiver destination;
    SeamArchiver source;
    openArchive(destination, QStringLiteral("d2.zip"), storedArchive({{"a", "1"}, {"a", "2"}}));
    openArchive(source, QStringLiteral("s2.zip"), storedArchive({{"a", "5"}}));
    const QByteArray destinationBefore = readAll(path("d2.zip"));
    const QByteArray sourceBefore = readAll(path("s2.zip"));
    source.SetFSpecArgs({"*"});
    EXPECT_EQ(destination.AddZippedFiles(&source, TZAMergeOpts::zmoAlways), kZipIdDuplicateName);
    EXPECT_EQ(readAll(path("d2.zip")), destinationBefore);
    EXPECT_EQ(readAll(path("s2.zip")), sourceBefore);
    // The archives of both halves are listed and nothing else, so the refused merge left no
    // temporary file.
    EXPECT_EQ(folder(), QStringList({"d.zip", "d2.zip", "s.zip", "s2.zip"}));
}

// Nothing was merged: both components keep the lists their caller set and show the files.
TEST_F(Merge, AFailedMergeLeavesBothComponentsListsAsTheyWere) {
    // The disk-full rows reach writing because their option avoids the clash; the first row is
    // refused over the names, with no limit on the disk.
    const struct {
        const char* name;
        bool diskFull;
        // Lets the source drive the merge and asks it to delete what it copied. As the copy fails,
        // its entries must all still be there.
        bool copy;
        int code;
    } rows[] = {
        {"a clash of names", false, false, kZipIdDuplicateName},
        {"a full disk", true, false, kZipIdLocalWriteError},
        {"a full disk while copying out", true, true, kZipIdLocalWriteError},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SeamArchiver destination;
        SeamArchiver source;
        openArchive(destination, QStringLiteral("d.zip"), storedArchive({{"a", "1"}, {"c", "2"}}));
        // Under zmoAlways both entries named "a" would go into the destination, which is the clash
        // the first row expects.
        openArchive(source, QStringLiteral("s.zip"),
                    storedArchive({{"a", "3"}, {"a", "4"}, {"b", "5"}}));
        // Both components get lists that a finished merge would replace: "*" would turn into entry
        // names, for instance. A failed merge that rewrites them therefore shows.
        source.SetFSpecArgs({"*"});
        source.SetFSpecArgsExcl({"none*"});
        destination.SetFSpecArgs({"c"});
        destination.SetFSpecArgsExcl({"x"});
        // Read back from the component before the merge, so the comparison covers the lists
        // exactly as it holds them.
        const auto sourceLists = std::make_pair(source.FSpecArgs(), source.FSpecArgsExcl());
        const auto destinationLists =
            std::make_pair(destination.FSpecArgs(), destination.FSpecArgsExcl());
        FaultInjectingFileSystem full;
        full.limitBytes(row.diskFull ? 0 : std::numeric_limits<qint64>::max());
        {
            platform::ScopedSeam<FileSystem> seam(full);
            // Kept, the destination's "a" leaves "b" alone to be written.
            const TZAMergeOpts options =
                row.diskFull ? TZAMergeOpts::zmoNever : TZAMergeOpts::zmoAlways;
            const int code = row.copy ? source.CopyZippedFiles(&destination, true, options)
                                      : destination.AddZippedFiles(&source, options);
            EXPECT_EQ(code, row.code);
        }
        EXPECT_EQ(std::make_pair(source.FSpecArgs(), source.FSpecArgsExcl()), sourceLists);
        EXPECT_EQ(std::make_pair(destination.FSpecArgs(), destination.FSpecArgsExcl()),
                  destinationLists);
        // The directories shown must not contain part of the merge either: no "b" has joined the
        // destination.
        EXPECT_EQ(source.names(), QStringList({"a", "a", "b"}));
        EXPECT_EQ(destination.names(), QStringList({"a", "c"}));
    }
}

// The source holds "a" twice and the destination once, but the refusal is announced a single time,
// on the component whose method was called, with the name in its text.
TEST_F(Merge, ARefusedDuplicateIsReportedOnceWithItsName) {
    SeamArchiver destination;
    SeamArchiver source;
    openArchive(destination, QStringLiteral("d.zip"), storedArchive({{"a", "1"}, {"c", "2"}}));
    openArchive(source, QStringLiteral("s.zip"),
                storedArchive({{"a", "3"}, {"a", "4"}, {"b", "5"}}));
    source.SetFSpecArgs({"*"});
    EXPECT_EQ(destination.AddZippedFiles(&source, TZAMergeOpts::zmoAlways), kZipIdDuplicateName);
    EXPECT_EQ(destination.reported(kZipIdDuplicateName), 1);
    EXPECT_EQ(destination.ErrMessage(), QStringLiteral("Duplicate Filename: a"));
}

TEST_F(Merge, CopyingWithDeleteRemovesExactlyTheCopiedEntries) {
    SeamArchiver destination;
    SeamArchiver source;
    openArchive(destination, QStringLiteral("d.zip"), storedArchive({{"d", "0"}}));
    openArchive(source, QStringLiteral("s.zip"),
                storedArchive({{"a*.txt", "1"}, {"ab.txt", "2"}, {"c.txt", "3"}}));
    // The spec is a pattern and at the same time the exact name of an entry. It matches both
    // a*.txt and ab.txt, and the exclude list then removes ab.txt. Deleting must go by the entry
    // that was copied: using "a*.txt" as a pattern again would take ab.txt out of the source as
    // well.
    source.SetFSpecArgs({"a*.txt"});
    source.SetFSpecArgsExcl({"ab.txt"});
    ASSERT_EQ(source.CopyZippedFiles(&destination, true, TZAMergeOpts::zmoAlways), 0);
    EXPECT_EQ(source.SuccessCnt(), 1);
    EXPECT_EQ(destination.names(), QStringList({"d", "a*.txt"}));
    EXPECT_EQ(source.names(), QStringList({"ab.txt", "c.txt"}));
    EXPECT_EQ(namesOn(QStringLiteral("s.zip")), QStringList({"ab.txt", "c.txt"}));
    // The exclusion has done its work and is gone; a list that still named ab.txt would hold it
    // back from the next operation too.
    EXPECT_TRUE(source.FSpecArgsExcl().isEmpty());
}

TEST_F(Merge, CopyingTakesTheDestinationsError) {
    SeamArchiver source;
    openArchive(source, QStringLiteral("s.zip"), storedArchive({{"a", "1"}}));
    source.SetFSpecArgs({"*"});
    EXPECT_EQ(source.CopyZippedFiles(nullptr, false, TZAMergeOpts::zmoAlways), kZipIdNoDestination);
    // Loads the archive again after the refusal, so the second case starts from a directory
    // without an error.
    EXPECT_EQ(source.List(), 0);
    SeamArchiver destination;
    // The destination is the source's own file and deleting is asked for, so a merge that went
    // ahead could remove the entry from the only archive there is.
    destination.SetZipFileName(path("s.zip"));
    EXPECT_EQ(source.CopyZippedFiles(&destination, true, TZAMergeOpts::zmoAlways),
              kZipIdSameArchive);
    // The source takes over the text as well as the code, so its caller need not look at the
    // destination.
    EXPECT_EQ(source.ErrMessage(), destination.ErrMessage());
    EXPECT_EQ(source.names(), QStringList({"a"}));
}

TEST_F(Merge, AnUnusableSourceIsRefused) {
    struct Row {
        const char* name;
        QByteArray bytes;  // empty: no archive named
        // Bits added to the status of the loaded archive, for a state that the bytes of the file
        // do not bring about.
        quint32 extraStatus;
        int code;
    };
    // The first and last rows share a code but reach it differently: one source has no archive at
    // all, the other has one in which the spec finds nothing.
    const Row rows[] = {
        {"no archive", {}, 0, kZipIdNothingToDo},
        {"failed load", "not an archive at all, not even close to one", 0, kZipIdNotAnArchive},
        {"cancelled part", storedArchive({{"a", "1"}}), zfsPartCancelled, kZipIdUserCanceled},
        {"nothing selected", storedArchive({{"a", "1"}}), 0, kZipIdNothingToDo},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SeamArchiver destination;
        SeamArchiver source;
        openArchive(destination, QStringLiteral("d.zip"), storedArchive({{"d", "0"}}));
        const QByteArray before = readAll(path("d.zip"));
        if (!row.bytes.isEmpty()) {
            ASSERT_TRUE(testing_support::zipbytes::writeFile(path("s.zip"), row.bytes));
            source.SetZipFileName(path("s.zip"));
        }
        // The pointer can be null, and then there is no status to change.
        if (TZAZipFile* archive = source.worker().CentralDir().CurrentArchive())
            archive->SetStatus(archive->Status() | row.extraStatus);
        // Only the last row gets "x", which matches none of its entries: it expects
        // kZipIdNothingToDo and has bytes. The first row expects the same code but has no bytes,
        // so it gets "*" like the others.
        source.SetFSpecArgs({row.code == kZipIdNothingToDo && !row.bytes.isEmpty() ? "x" : "*"});
        EXPECT_EQ(destination.AddZippedFiles(&source, TZAMergeOpts::zmoAlways), row.code);
        EXPECT_EQ(readAll(path("d.zip")), before);
    }
}

TEST_F(Merge, AnInactiveSourceRefusesWithItsOwnCode) {
    SeamArchiver destination;
    SeamArchiver source;
    openArchive(destination, QStringLiteral("d.zip"), storedArchive({{"d", "0"}}));
    openArchive(source, QStringLiteral("s.zip"), storedArchive({{"a", "1"}}));
    // Switched off after loading, so the refusal comes from the inactive component and not from a
    // source without entries.
    source.SetActive(false);
    EXPECT_EQ(destination.AddZippedFiles(&source, TZAMergeOpts::zmoAlways), source.ErrCode());
    // Two zeros would satisfy the comparison above, so the code must also differ from 0.
    EXPECT_NE(source.ErrCode(), 0);
    EXPECT_EQ(destination.names(), QStringList({"d"}));
}

}  // namespace
