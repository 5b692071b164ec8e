// The worker's share of every operation's start and end, and the archive's settings handed back
// to the component.
#include <gtest/gtest.h>

#include "tests/zip/WorkerArchiver.h"
#include "zip/ZipFile.h"

namespace {

using namespace zip;
using testing_support::WorkerArchiver;

// A message as set on the component, with the text and style the worker should hold after the
// start of an operation.
struct MessageRow {
    QString message;
    QString taken;
    int style;
};

// A prefix of 1 or 2 with a bar is cut off and selects a style. A leading bar alone is dropped
// with style 0, so a message can begin with "|x". An unknown digit stays part of the text, and so
// does a digit without its bar.
TEST(WorkerLayer, StartUpDecodesTheStubMessagePrefix) {
    // One character over the length kept, so the last row shows the cut to 2048.
    const QString longest(2049, QLatin1Char('m'));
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
        // List runs the start of an operation, which hands the message to the worker.
        ASSERT_EQ(zip.List(), 0);
        EXPECT_EQ(zip.worker().SFXMessage(), row.taken);
        EXPECT_EQ(zip.worker().SFXMessageStyle(), row.style);
    }
}

TEST(WorkerLayer, AFailedOperationKeepsOnlyTheCancelMarkAndMarksTheFailure) {
    // A status of 0 stays 0 even when the operation fails. In the other rows zfsLoaded is lost.
    const std::pair<quint32, quint32> rows[] = {
        {0, 0}, {zfsLoaded | zfsEndValid, zfsFailed}, {zfsPartCancelled | zfsLoaded, 136}};
    for (const auto& [before, after] : rows) {
        SCOPED_TRACE(before);
        WorkerArchiver zip;
        TZAZipFile& archive = zip.worker().CentralDir().Archive();
        archive.SetStatus(before);
        zip.worker().Finish(true);
        EXPECT_EQ(archive.Status(), before);
        zip.worker().Finish(false);
        EXPECT_EQ(archive.Status(), after);
    }
}

// An archive read as a part of a set numbered in one of the styles.
class PartOfSet final : public TZAZipFile {
public:
    PartOfSet(TZACore& worker, int style, bool spanned) : TZAZipFile(worker) {
        SetNumberingStyle(style);
        Spanned = spanned;
        // ReadAux is expected to return true for an archive in this state.
        SetStatus(zfsReadAux | zfsLoaded);
    }
};

struct AuxRow {
    int style;
    bool spanned;
    TZASpanOpts span;
    bool diskSpan;
};

// Styles 1 and 2 replace the name options: both drop spCompatName, and 2 keeps spNoVolumeName.
// Styles 0 and 3 leave them alone, and zwoDiskSpan follows whether the archive is spanned.
TEST(WorkerLayer, ReadAuxHandsTheNumberingBack) {
    using S = TZASpanOptsEnum;
    const TZASpanOpts before{S::spNoVolumeName, S::spCompatName, S::spExactName};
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
        // zwoDiskSpan starts set so that the unspanned row can show it being removed, and
        // zwoZipTime shows that unrelated options survive.
        zip.SetWriteOptions({TZAWriteOptsEnum::zwoDiskSpan, TZAWriteOptsEnum::zwoZipTime});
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
    ASSERT_EQ(zip.List(), 0);
    // The caption must have reached the worker first, or the default after Clear would prove
    // nothing.
    EXPECT_EQ(zip.worker().SFXCaption(), "mine");
    EXPECT_EQ(zip.Clear(), 0);
    EXPECT_EQ(zip.worker().SFXCaption(), "Self-extracting Archive");
}

}  // namespace
