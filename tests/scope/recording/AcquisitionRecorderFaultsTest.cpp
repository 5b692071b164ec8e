/*
 * Tests how AcquisitionRecorder behaves at its two-hour limit and when a save goes wrong. A fake
 * clock moves time, a scripted module supplies live values and a poll tick during a recording
 * takes a sample. At the limit the recording ends within the tick, while the save dialog waits in
 * the Qt event queue, so those tests must call processEvents before they look for it. The failure
 * tests save a stopped recording to a target that refuses it, compare the folder with its earlier
 * state, then save the same document elsewhere.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <thread>

#include "scope/files/AcquisitionReader.h"
#include "scope/recording/AcquisitionRecorder.h"
#include "tests/scope/recording/RecorderDoubles.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FileSizeBudget.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDataFolder.h"

namespace scope {
namespace {

using namespace std::chrono_literals;

// Reads the attributes in document order, so a comparison checks both the sample times and their
// sequence. A document must exist, so call it after a successful start.
std::vector<std::string> timeValues(const AcquisitionRecorder& recorder) {
    std::vector<std::string> values;
    for (pugi::xml_node time : recorder.AcquisitionDocument()->document_element().children("time"))
        values.emplace_back(time.attribute("value").value());
    return values;
}

// An unreadable or absent file gives empty bytes, so a target that did not exist compares equal
// before and after a failed save.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---- The two-hour limit follows the monotonic clock ----------------------------------------

struct WallClockRow {
    const char* what;
    std::chrono::milliseconds shift;  // applied to the wall clock an hour into the recording
};

void PrintTo(const WallClockRow& row, std::ostream* out) {
    *out << row.what;
}

class RecordingLimitTest : public testing::TestWithParam<WallClockRow> {};

TEST_P(RecordingLimitTest, StopsAfterTwoHoursOfMonotonicTimeAcrossMidnight) {
    testing_support::FakeClock clock(QDateTime(QDate(2026, 1, 15), QTime(23, 30), Qt::UTC));
    testing_support::ScriptedDialogs dialogs;
    testing_support::ScriptedModule module;
    AcquisitionRecorder recorder(module);
    testing_support::PollDouble poll(recorder);

    recorder.ActionStartAcquisizioneExecute(nullptr);
    poll.tick();
    clock.advance(1h);
    poll.tick();
    // Only the wall clock jumps here: the expected sample times below are the same for each row.
    // With -1h it goes from 00:30 back to 23:30 of the day before.
    clock.setNow(clock.now().addMSecs(GetParam().shift.count()));
    // 7200000 - 3600000 - 1 = 3599999 ms, which brings the elapsed time to 7199999, the last
    // millisecond at which the recording must still run.
    clock.advance(std::chrono::milliseconds(kRecordingLimitMs) - 1h - 1ms);
    poll.tick();
    EXPECT_TRUE(recorder.IsRecording());

    clock.advance(1ms);
    poll.tick();
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_EQ(timeValues(recorder),
              (std::vector<std::string>{"0", "3600000", "7199999", "7200000"}));
    // The shifted rows end at 00:30 and 04:30, so the wall time is checked for the unshifted row
    // alone: 23:30 plus two hours is 01:30 the next day.
    if (GetParam().shift == 0ms) {
        EXPECT_EQ(clock.now(), QDateTime(QDate(2026, 1, 16), QTime(1, 30), Qt::UTC));
    }

    dialogs.answerSaveFile(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(WallClock, RecordingLimitTest,
                         testing::Values(WallClockRow{"unchanged", 0ms},
                                         WallClockRow{"set_back_an_hour", -1h},
                                         WallClockRow{"set_forward_three_hours", 3h}),
                         [](const testing::TestParamInfo<WallClockRow>& info) {
                             return std::string(info.param.what);
                         });

// ---- The save at the limit waits until the poll has released the lock ----------------------

TEST(RecordingLimitSaveTest, TheDialogRunsAfterThePollWithTheClosedDocument) {
    testing_support::TempDataFolder data;
    testing_support::FakeClock clock;
    testing_support::ScriptedModule module;
    AcquisitionRecorder recorder(module);
    testing_support::PollDouble poll(recorder);
    const QString path = data.filePath(QStringLiteral("two-hours.mlx"));
    bool lockFree = false;
    testing_support::ProbingSaveDialog dialogs(path, [&] {
        // The lock is tried from a second thread because a try from the thread that runs the
        // dialog could not tell whether that thread still holds it itself. The join finishes the
        // probe before lockFree is read.
        std::thread([&] {
            lockFree = poll.lock.try_lock();
            if (lockFree)
                poll.lock.unlock();
        }).join();
    });
    platform::ScopedSeam<platform::Dialogs> installed(dialogs);

    recorder.ActionStartAcquisizioneExecute(nullptr);
    poll.tick();
    clock.advance(std::chrono::milliseconds(kRecordingLimitMs));
    poll.tick();
    EXPECT_EQ(dialogs.asked, 0);
    // The text is taken now because the next start replaces the recorder's document, and the file
    // must match the recording that ended.
    const std::string closed = AcquisitionText(*recorder.AcquisitionDocument());

    // A new recording starts before the queued save runs.
    module.live.GiriAttuali = 2000;
    // A speed of 2000 in place of the closed recording's 800 makes the two documents differ, so a
    // save of the new one would fail the comparison.
    recorder.ActionStartAcquisizioneExecute(nullptr);
    clock.advance(100ms);
    poll.tick();

    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.asked, 1);
    EXPECT_TRUE(lockFree);
    EXPECT_EQ(readAll(path).toStdString(), closed);
    const AcquisitionReadResult saved = ReadAcquisitionFile(path);
    ASSERT_TRUE(saved) << saved.reason;
    EXPECT_EQ(saved.model.sampleCount(), 2u);
    EXPECT_EQ(saved.model.timeOf(1), std::uint32_t(kRecordingLimitMs));
    EXPECT_EQ(saved.model.series.size(), std::size_t(kLastChannel));
    EXPECT_TRUE(recorder.IsRecording());
}

// ---- A failed save says why, keeps the document and leaves the target alone -----------------

struct SaveFailureRow {
    const char* what;
    // Folder permissions do not bind root, so such a row would save successfully there and is
    // skipped.
    bool refusedOnlyToOthersThanRoot;
    // Prepares the folder and returns the path the user chooses.
    QString (*prepare)(const QTemporaryDir& folder);
    // The bytes a file may take while the save runs, as on a disk that fills; none without.
    std::optional<rlim_t> diskBudget = std::nullopt;
};

void PrintTo(const SaveFailureRow& row, std::ostream* out) {
    *out << row.what;
}

class SaveFailureTest : public testing::TestWithParam<SaveFailureRow> {};

constexpr char kOldContent[] = "an older acquisition";

QString olderFile(const QTemporaryDir& folder) {
    const QString target = folder.filePath(QStringLiteral("old.mlx"));
    QFile file(target);
    if (file.open(QIODevice::WriteOnly))
        file.write(kOldContent);
    return target;
}

TEST_P(SaveFailureTest, ShowsTheReasonAndKeepsTheDocumentAndTheTarget) {
    if (GetParam().refusedOnlyToOthersThanRoot && geteuid() == 0)
        GTEST_SKIP() << "root may write into any folder";
    QTemporaryDir folder;
    const QString target = GetParam().prepare(folder);
    const QByteArray before = readAll(target);
    // Hidden files are listed too, so a temporary file left behind by a failed save would show up.
    const auto files = [&] { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); };
    const QStringList filesBefore = files();

    testing_support::FakeClock clock;
    testing_support::ScriptedDialogs dialogs;
    testing_support::ScriptedModule module;
    AcquisitionRecorder recorder(module);
    recorder.ActionStartAcquisizioneExecute(nullptr);
    recorder.ActionStopAcquisizioneExecute(nullptr);

    dialogs.answerSaveFile(target).answerMessage(platform::MessageAnswer::Ok);
    {
        // The budget lives only in this block: the older file is written before it and the second
        // save comes after it.
        std::optional<testing_support::FileSizeBudget> full;
        if (GetParam().diskBudget)
            full.emplace(*GetParam().diskBudget);
        recorder.ActionSaveXLMExecute(recorder.ActionSaveXLM);
    }
    // Gives the write permission back, without which the second save would fail in the unwritable
    // row.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_EQ(dialogs.shown().size(), 2u);
    const auto& message = dialogs.shown()[1];
    EXPECT_TRUE(message.text.startsWith(
        QStringLiteral("Error: It's impossible to save the acquisition file!\n")));
    EXPECT_TRUE(message.text.contains(target));
    EXPECT_EQ(message.icon, platform::MessageIcon::Stop);
    EXPECT_EQ(readAll(target), before);
    EXPECT_EQ(files(), filesBefore);

    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.mlx"));
    dialogs.answerSaveFile(elsewhere);
    recorder.ActionSaveXLMExecute(recorder.ActionSaveXLM);
    EXPECT_EQ(readAll(elsewhere).toStdString(), AcquisitionText(*recorder.AcquisitionDocument()));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SaveFailureTest,
    testing::Values(SaveFailureRow{"unwritable_folder_with_an_older_file", true,
                                   [](const QTemporaryDir& folder) {
                                       const QString target = olderFile(folder);
                                       // The folder can still be entered and the old file read,
                                       // but no entry can be created, renamed or removed in it.
                                       QFile::setPermissions(folder.path(),
                                                             QFile::ReadOwner | QFile::ExeOwner);
                                       return target;
                                   }},
                    SaveFailureRow{"full_disk_with_an_older_file", false, olderFile, 64},
                    SaveFailureRow{"folder_that_is_a_file", false,
                                   [](const QTemporaryDir& folder) {
                                       // A regular file takes the place of the parent folder, so
                                       // plain/new.mlx cannot be created, even by root.
                                       QFile file(folder.filePath(QStringLiteral("plain")));
                                       if (file.open(QIODevice::WriteOnly))
                                           file.write(kOldContent);
                                       return folder.filePath(QStringLiteral("plain/new.mlx"));
                                   }}),
    [](const testing::TestParamInfo<SaveFailureRow>& info) {
        return std::string(info.param.what);
    });

}  // namespace
}  // namespace scope
