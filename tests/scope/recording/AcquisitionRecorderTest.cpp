/*
 * Tests the recorder's start, stop and save commands, its marker, its unsaved state and its link
 * to the live view. The fixture joins one recorder to a fake clock, scripted dialogs and a
 * scripted module; tickAfter moves the clock and runs one poll, which adds a sample while a
 * recording runs. Tests call the Execute handlers directly or trigger the actions. Stopping a
 * recording through the action asks for a file, while a stop with a null sender does not, and
 * dialog answers have to be queued before the call that shows them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "platform/files/Folders.h"
#include "scope/recording/AcquisitionRecorder.h"
#include "tests/scope/recording/RecorderDoubles.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDataFolder.h"

namespace scope {
namespace {

using testing_support::ScriptedDialogs;

// The "time" values and the child names of each, as "value:name,name".
std::vector<std::string> samples(const AcquisitionRecorder& recorder) {
    // A sample at 5200 ms whose only child is P001 gives "5200:P001,"; one without children ends
    // at the colon, as in "200:". It needs a document, so call it after a successful start.
    std::vector<std::string> out;
    for (pugi::xml_node time :
         recorder.AcquisitionDocument()->document_element().children("time")) {
        std::string line = std::string(time.attribute("value").value()) + ":";
        for (pugi::xml_node child : time.children())
            line += std::string(child.name()) + ",";
        out.push_back(line);
    }
    return out;
}

class AcquisitionRecorderTest : public testing::Test {
protected:
    // Declaration order matters: the recorder is built from the module and the poll from the
    // recorder, and destruction runs in reverse, so neither outlives what it refers to.
    testing_support::TempDataFolder data;
    testing_support::FakeClock clock;
    ScriptedDialogs dialogs;
    testing_support::ScriptedModule module;
    AcquisitionRecorder recorder{module, QStringLiteral("1.2.3.4")};
    testing_support::PollDouble poll{recorder};

    void tickAfter(std::chrono::milliseconds delay) {
        clock.advance(delay);
        poll.tick();
    }
};

TEST_F(AcquisitionRecorderTest, ActionsStartDisabledExceptSaveAndCarryTheirShortCuts) {
    EXPECT_FALSE(recorder.ActionStartAcquisizione->isEnabled());
    EXPECT_FALSE(recorder.ActionStopAcquisizione->isEnabled());
    EXPECT_TRUE(recorder.ActionSaveXLM->isEnabled());
    EXPECT_EQ(recorder.ActionStartAcquisizione->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_EQ(recorder.ActionStopAcquisizione->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    EXPECT_EQ(recorder.ActionStartAcquisizione->objectName(), "ActionStartAcquisizione");

    // The disabled start action does nothing until a stop has enabled it.
    recorder.ActionStartAcquisizione->trigger();
    EXPECT_FALSE(recorder.IsRecording());
}

TEST_F(AcquisitionRecorderTest, StartWithTheLinkClosedIsSilent) {
    module.linkOpen = false;
    recorder.ActionStartAcquisizioneExecute(nullptr);
    poll.tick();
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_EQ(recorder.AcquisitionDocument(), nullptr);
    EXPECT_FALSE(recorder.ActionStopAcquisizione->isEnabled());
    // The save action is enabled from the beginning, so the command must cope with having no
    // document; it then returns without a dialog.
    recorder.ActionSaveXLMExecute(recorder.ActionSaveXLM);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(AcquisitionRecorderTest, AStartWhileRecordingKeepsTheRunningDocument) {
    recorder.ActionStartAcquisizioneExecute(nullptr);
    tickAfter(std::chrono::milliseconds(100));
    const auto running = recorder.AcquisitionDocument();
    recorder.ActionStartAcquisizioneExecute(nullptr);
    EXPECT_EQ(recorder.AcquisitionDocument(), running);
    EXPECT_EQ(samples(recorder).size(), 1u);
}

TEST_F(AcquisitionRecorderTest, AStopWhileIdleLeavesTheLastDocumentAsItWas) {
    recorder.ActionStartAcquisizioneExecute(nullptr);
    tickAfter(std::chrono::milliseconds(100));
    recorder.ActionStopAcquisizioneExecute(nullptr);
    const auto closed = samples(recorder);
    // The sender is the stop action, which would ask for a file if a recording were running; while
    // idle it must not.
    recorder.ActionStopAcquisizioneExecute(recorder.ActionStopAcquisizione);
    EXPECT_EQ(samples(recorder), closed);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(AcquisitionRecorderTest, TheStopActionAsksForAFileAndCancelKeepsTheDocument) {
    recorder.ActionStartAcquisizioneExecute(nullptr);
    EXPECT_TRUE(recorder.ActionStopAcquisizione->isEnabled());
    EXPECT_FALSE(recorder.ActionStartAcquisizione->isEnabled());
    tickAfter(std::chrono::milliseconds(100));

    dialogs.answerSaveFile(std::nullopt);
    // The trigger runs the handler at once, so the dialog has been shown and answered by the time
    // it is counted.
    recorder.ActionStopAcquisizione->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const platform::FileDialogRequest& request = dialogs.shown()[0].file;
    EXPECT_EQ(request.filter, "Acquisition file (*.mlx)|*.mlx");
    EXPECT_EQ(request.defaultExtension, "mlx");
    EXPECT_EQ(request.initialFolder, platform::acquisitionsFolder());
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_TRUE(recorder.ActionStartAcquisizione->isEnabled());

    const QString path = data.filePath(QStringLiteral("later.mlx"));
    dialogs.answerSaveFile(path);
    recorder.ActionSaveXLMExecute(recorder.ActionSaveXLM);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), AcquisitionText(*recorder.AcquisitionDocument()));
}

TEST_F(AcquisitionRecorderTest, ADocumentStaysUnsavedUntilASaveSucceeds) {
    EXPECT_FALSE(recorder.HoldsUnsavedDocument());
    recorder.ActionStartAcquisizioneExecute(nullptr);
    tickAfter(std::chrono::milliseconds(100));
    EXPECT_FALSE(recorder.HoldsUnsavedDocument()) << "still recording";
    recorder.ActionStopAcquisizioneExecute(nullptr);
    EXPECT_TRUE(recorder.HoldsUnsavedDocument());

    // Cancel, then a file where a folder should be: neither saves it.
    QFile blocker(data.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Answers are used up in order: the first save takes the cancel, the second takes the path
    // below a regular file and then the answer to the error message.
    dialogs.answerSaveFile(std::nullopt);
    dialogs.answerSaveFile(blocker.fileName() + QStringLiteral("/a.mlx"));
    dialogs.answerMessage(platform::MessageAnswer::Ok);
    recorder.ActionSaveXLMExecute(recorder.ActionSaveXLM);
    recorder.ActionSaveXLMExecute(recorder.ActionSaveXLM);
    EXPECT_TRUE(recorder.HoldsUnsavedDocument());

    dialogs.answerSaveFile(data.filePath(QStringLiteral("saved.mlx")));
    recorder.ActionSaveXLMExecute(recorder.ActionSaveXLM);
    EXPECT_FALSE(recorder.HoldsUnsavedDocument());
}

TEST_F(AcquisitionRecorderTest, SavingShowsTheWaitCursorOnlyWhileWriting) {
    recorder.ActionStartAcquisizioneExecute(nullptr);
    recorder.ActionStopAcquisizioneExecute(nullptr);
    // Created after the stop, so its list holds only the cursor changes made by the save.
    testing_support::CursorRecorder cursor;
    dialogs.answerSaveFile(data.filePath(QStringLiteral("cursor.mlx")));
    recorder.ActionSaveXLMExecute(nullptr);
    EXPECT_EQ(cursor.shapes(),
              (std::vector{platform::CursorShape::Busy, platform::CursorShape::Default}));
}

TEST_F(AcquisitionRecorderTest, AMarkerRequestedWhileIdleMarksTheFirstSampleOfTheNextRecording) {
    recorder.SetMarkerPending();
    // A poll while idle must not use up the marker.
    poll.tick();
    EXPECT_TRUE(recorder.IsMarkerPending());
    recorder.ActionStartAcquisizioneExecute(nullptr);
    tickAfter(std::chrono::milliseconds(100));
    tickAfter(std::chrono::milliseconds(100));
    EXPECT_FALSE(recorder.IsMarkerPending());
    const auto written = samples(recorder);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_NE(written[0].find("M000"), std::string::npos);
    // Two ticks of 100 ms give 200; no child follows because no live value changed and the marker
    // went into the first sample.
    EXPECT_EQ(written[1], "200:");
}

TEST_F(AcquisitionRecorderTest, TheLiveViewIsRefreshedWhileRecordingAndRunningAndHeldWeakly) {
    auto view = std::make_unique<testing_support::LiveViewDouble>();
    recorder.SetScopeWindow(view.get());
    poll.tick();
    EXPECT_EQ(view->refreshes, 0);

    recorder.ActionStartAcquisizioneExecute(nullptr);
    tickAfter(std::chrono::milliseconds(100));
    // With the view stopped the tick still records a sample but does not refresh, so the count
    // stays at 1.
    view->running = false;
    tickAfter(std::chrono::milliseconds(100));
    EXPECT_EQ(view->refreshes, 1);

    // The view is destroyed while the recorder still has it set, so the next tick must notice that
    // it is gone and go on recording: three ticks, three samples.
    view.reset();
    tickAfter(std::chrono::milliseconds(100));
    EXPECT_EQ(samples(recorder).size(), 3u);
}

TEST_F(AcquisitionRecorderTest, TimeValuesCountFromTheStartTickAndJumpOverTicksWithoutSamples) {
    recorder.ActionStartAcquisizioneExecute(nullptr);
    tickAfter(std::chrono::milliseconds(100));
    // A disconnection: the poll skips its recording step while the link is closed.
    clock.advance(std::chrono::milliseconds(5000));
    module.live.GiriAttuali = 900;
    tickAfter(std::chrono::milliseconds(100));
    recorder.ActionStopAcquisizioneExecute(nullptr);
    // 100 + 5000 + 100 = 5200: the gap counts towards the time although no poll ran in it. P001 is
    // written because the speed went from 800 to 900.
    EXPECT_EQ(samples(recorder)[1], "5200:P001,");
    // One read for each of the two ticks; start and stop take no reading of their own.
    EXPECT_EQ(module.liveReads, 2);
}

}  // namespace
}  // namespace scope
