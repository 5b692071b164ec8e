// The worker's share of every operation's start and end, and the archive's settings handed back
// to the component.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>

#include "tests/support/ScriptedZipDialogs.h"
#include "tests/zip/StoredArchive.h"
#include "tests/zip/WorkerArchiver.h"
#include "zip/archive/ZipFile.h"
#include "zip/multipart/DiskAction.h"

namespace {

using namespace zip;
using testing_support::ScriptedZipDialogs;
using testing_support::WorkerArchiver;
using testing_support::zipbytes::storedArchive;
using testing_support::zipbytes::writeFile;

// The message as set on the component, the text the worker keeps once the prefix is removed, and
// the style number read from that prefix.
struct MessageRow {
    QString message;
    QString taken;
    int style;
};

TEST(WorkerLayer, StartUpDecodesTheStubMessagePrefix) {
    const QString longest(2049, QLatin1Char('m'));
    // A prefix counts only when a bar follows a known digit. "3|x" has an unknown digit and "1"
    // has no bar, so both stay whole with style 0. In "||x" the first bar is dropped, which lets a
    // message begin with a bar of its own. Texts longer than 2048 characters are cut, here by one.
    const MessageRow rows[] = {
        {"1|x", "x", 65},
        {"2|x", "x", 36},
        {"||x", "|x", 0},
        {"3|x", "3|x", 0},
        {"1", "1", 0},
        {"", "", 0},
        {longest, longest.left(2048), 0},
    };
    for (const MessageRow& row : rows) {
        SCOPED_TRACE(row.message.left(8).toStdString());
        WorkerArchiver zip;
        zip.SetSFXMessage(row.message);
        // Listing needs no archive here and serves to run an operation's start, where the worker
        // takes over the message.
        ASSERT_EQ(zip.List(), 0);
        EXPECT_EQ(zip.worker().SFXMessage(), row.taken);
        EXPECT_EQ(zip.worker().SFXMessageStyle(), row.style);
    }
}

TEST(WorkerLayer, AFailedOperationKeepsOnlyTheCancelMarkAndMarksTheFailure) {
    // After a failure the loaded and valid marks are dropped, a cancel mark is kept and the
    // failure mark is added; 136 is the cancel and failure marks together. An archive with no
    // state at all stays at 0 and isn't marked as failed.
    const std::pair<quint32, quint32> rows[] = {
        {0, 0}, {zfsLoaded | zfsEndValid, zfsFailed}, {zfsPartCancelled | zfsLoaded, 136}};
    for (const auto& [before, after] : rows) {
        SCOPED_TRACE(before);
        WorkerArchiver zip;
        TZAZipFile& archive = zip.worker().CentralDir().Archive();
        archive.SetStatus(before);
        // A successful end must leave the status untouched, so the same archive can go straight on
        // to the failing end below.
        zip.worker().Finish(true);
        EXPECT_EQ(archive.Status(), before);
        zip.worker().Finish(false);
        EXPECT_EQ(archive.Status(), after);
    }
}

struct CancelledPartRow {
    const char* name;
    std::optional<TZAZipDiskAction> action;  // none: no OnStatusDisk handler
    int dialogAnswer;                        // 0: no dialog expected
    bool goesOn;
};

TEST(WorkerLayer, AnArchiveWhosePartRequestWasCancelledAsksForAnotherDiskFirst) {
    using A = TZAZipDiskAction;
    // Of the handler's answers only zdaCancel stops the operation; refusing the disk or saying yes
    // to all goes on like OK. With a handler installed no dialog appears, and without one the user
    // is asked.
    const CancelledPartRow rows[] = {
        {"dialog OK", std::nullopt, kZipResultOk, true},
        {"dialog Cancel", std::nullopt, kZipResultCancel, false},
        {"handler goes on", A::zdaOk, 0, true},
        {"handler refuses the disk", A::zdaReject, 0, true},
        {"handler yes to all", A::zdaYesToAll, 0, true},
        {"handler cancels", A::zdaCancel, 0, false},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("a.zip");
    ASSERT_TRUE(writeFile(path, storedArchive({{"a.txt", "1"}, {"b.txt", "2"}})));
    for (const CancelledPartRow& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedZipDialogs dialogs;
        if (row.dialogAnswer != 0)
            dialogs.answer(row.dialogAnswer);
        WorkerArchiver zip;
        int asked = 0;
        if (row.action) {
            zip.events.OnStatusDisk = [&](TCustomZipArchiver*, int previousDisk,
                                          const QString& previousFile, TZAZipDiskStatus status,
                                          TZAZipDiskAction& action) {
                ++asked;
                EXPECT_EQ(previousDisk, 0);
                EXPECT_EQ(previousFile, path);
                EXPECT_EQ(status, TZAZipDiskStatus{TZAZipDiskStatusEnum::zdsSameFileName});
                // The action arrives preset to OK, so a handler that leaves it alone lets the
                // operation go on.
                EXPECT_EQ(action, A::zdaOk);
                action = *row.action;
            };
        }
        zip.SetZipFileName(path);
        TZAZipFile& archive = zip.worker().CentralDir().Archive();
        // Added after opening, and on top of the present status, to imitate an archive whose
        // earlier request for a part was cancelled.
        archive.SetStatus(archive.Status() | zfsPartCancelled);
        zip.SetFSpecArgs({"*"});
        int visited = 0;
        zip.ForEach(
            [&](const TZADirEntry&, void*) {
                ++visited;
                return 0;
            },
            nullptr);
        // Both entries match "*". A cancel gives 0 and not 1, because the question comes before
        // the first entry is visited.
        EXPECT_EQ(visited, row.goesOn ? 2 : 0);
        EXPECT_EQ(zip.ErrCode(), row.goesOn ? 0 : kZipIdUserAbort);
        // Going on forgets the whole state; a cancel keeps the mark for the next operation.
        EXPECT_EQ(archive.Status(), row.goesOn ? 0u : zfsPartCancelled | zfsFailed);
        EXPECT_EQ(asked, row.action ? 1 : 0);
        // Stops the test on a wrong count, since element 0 is read next.
        ASSERT_EQ(dialogs.shown().size(), row.dialogAnswer != 0 ? 1u : 0u);
        if (row.dialogAnswer != 0) {
            const ZipDialogRequest& shown = dialogs.shown()[0];
            EXPECT_EQ(shown.title, QStringLiteral("Confirm"));
            EXPECT_EQ(
                shown.text,
                QStringLiteral("This disk is part of a backup set,\nplease insert another disk"));
            EXPECT_EQ(shown.buttons, TMsgDlgButtons({TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}));
            EXPECT_EQ(shown.context, 1058587);
        }
    }
}

// An archive read as a part of a set numbered in one of the styles.
class PartOfSet final : public TZAZipFile {
public:
    PartOfSet(TZACore& worker, int style, bool spanned) : TZAZipFile(worker) {
        SetNumberingStyle(style);
        Spanned = spanned;
        // Marks the archive as loaded with settings ready to be read back; ReadAux uses this up,
        // which is why its second call returns false.
        SetStatus(zfsReadAux | zfsLoaded);
    }
};

struct AuxRow {
    int style;
    bool spanned;
    TZASpanOpts span;
    bool diskSpan;
};

TEST(WorkerLayer, ReadAuxHandsTheNumberingBack) {
    using S = TZASpanOptsEnum;
    // All three naming options start out set, so each one that a numbering style removes becomes
    // visible.
    const TZASpanOpts before{S::spNoVolumeName, S::spCompatName, S::spExactName};
    // Style 1 leaves only spExactName and style 2 removes only spCompatName, while styles 0 and 3
    // keep all three. The disk-span option follows the archive's spanned flag and not the style,
    // as the two rows with style 3 show.
    const AuxRow rows[] = {
        {0, true, before, true},
        {1, true, {S::spExactName}, true},
        {2, true, {S::spNoVolumeName, S::spExactName}, true},
        {3, true, before, true},
        {3, false, before, false},
    };
    for (const AuxRow& row : rows) {
        SCOPED_TRACE(row.style);
        WorkerArchiver zip;
        zip.SetSpanOptions(before);
        // Disk spanning starts switched on so that the unspanned row can show its removal.
        // zwoZipTime has nothing to do with parts and must survive.
        zip.SetWriteOptions({TZAWriteOptsEnum::zwoDiskSpan, TZAWriteOptsEnum::zwoZipTime});
        // The central directory becomes the owner of the prepared archive, which replaces the one
        // ReadAux would otherwise look at.
        zip.worker().CentralDir().Attach(
            std::make_unique<PartOfSet>(zip.worker(), row.style, row.spanned));
        EXPECT_TRUE(zip.worker().ReadAux());
        EXPECT_EQ(zip.SpanOptions(), row.span);
        EXPECT_EQ(zip.WriteOptions().contains(TZAWriteOptsEnum::zwoDiskSpan), row.diskSpan);
        EXPECT_TRUE(zip.WriteOptions().contains(TZAWriteOptsEnum::zwoZipTime));
        // Read back once only.
        EXPECT_FALSE(zip.worker().ReadAux());
    }
}

TEST(WorkerLayer, ClearResetsTheStubCaption) {
    WorkerArchiver zip;
    zip.SetSFXCaption("mine");
    // The caption reaches the worker only when an operation starts, so one has to run before Clear
    // has anything to reset.
    ASSERT_EQ(zip.List(), 0);
    EXPECT_EQ(zip.worker().SFXCaption(), "mine");
    EXPECT_EQ(zip.Clear(), 0);
    // Clear puts the default caption back and does not leave it empty.
    EXPECT_EQ(zip.worker().SFXCaption(), "Self-extracting Archive");
}

}  // namespace
