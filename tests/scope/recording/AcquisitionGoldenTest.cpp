#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "scope/recording/AcquisitionRecorder.h"
#include "tests/scope/recording/RecorderDoubles.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"

namespace scope {
namespace {

using namespace std::chrono_literals;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct GoldenRun {
    const char* golden;
    // Runs between the start and the stop; `tick` advances the clock and polls once.
    std::function<void(testing_support::ScriptedModule&, AcquisitionRecorder&,
                       const std::function<void(std::chrono::milliseconds)>& tick)>
        script;
};

void PrintTo(const GoldenRun& run, std::ostream* out) {
    *out << run.golden;
}

class AcquisitionGoldenTest : public testing::TestWithParam<GoldenRun> {};

// The recorder's saved file, byte for byte: start, the script's ticks, a stop without a sender
// (nothing is asked), then the save command. A differing file is left beside the test's
// temporary folder to compare with.
TEST_P(AcquisitionGoldenTest, SavedFileEqualsTheGolden) {
    testing_support::FakeClock clock;
    testing_support::ScriptedDialogs dialogs;
    testing_support::ScriptedModule module;
    module.identity = {-1, 60, QStringLiteral("Strada & Caf\u00e9")};
    AcquisitionRecorder recorder(module, QStringLiteral("1.2.3.4"));
    testing_support::PollDouble poll(recorder);
    const auto tick = [&](std::chrono::milliseconds delay) {
        clock.advance(delay);
        poll.tick();
    };

    recorder.ActionStartAcquisizioneExecute(nullptr);
    GetParam().script(module, recorder, tick);
    clock.advance(50ms);
    recorder.ActionStopAcquisizioneExecute(nullptr);
    EXPECT_TRUE(dialogs.shown().empty());

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("run.mlx"));
    dialogs.answerSaveFile(path);
    recorder.ActionSaveXLMExecute(recorder.ActionSaveXLM);

    const QByteArray expected =
        readAll(QStringLiteral(VELMOR_SCOPE_FIXTURES "/") + QString::fromLatin1(GetParam().golden));
    ASSERT_FALSE(expected.isEmpty());
    const bool same = readAll(path) == expected;
    folder.setAutoRemove(same);
    EXPECT_TRUE(same) << "the recorder wrote " << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AcquisitionGoldenTest,
    testing::Values(GoldenRun{"recording.mlx",
                              [](testing_support::ScriptedModule& module,
                                 AcquisitionRecorder& recorder, const auto& tick) {
                                  tick(100ms);  // the first sample writes every channel
                                  module.live.GiriAttuali = 850;
                                  tick(100ms);  // a change: the sample before already holds P001
                                  module.live.AnticipoAttuale = 12;
                                  module.live.TPSReal = 0.125;
                                  tick(100ms);  // changes with closers; 12.5 hundredths give 12
                                  tick(100ms);  // nothing changed
                                  module.live.Flags = 0x06;
                                  tick(100ms);  // a flag toggles
                                  module.live.TPSReal = 0.375;
                                  recorder.SetMarkerPending();
                                  tick(100ms);  // a marker, and 37.5 hundredths give 38
                                  module.live.Flags = 0x02;
                                  tick(100ms);  // the closer of P008 follows the marker
                              }},
                    GoldenRun{"stop-right-after-start.mlx",
                              [](testing_support::ScriptedModule&, AcquisitionRecorder&,
                                 const auto&) {}}),
    [](const testing::TestParamInfo<GoldenRun>& info) {
        return info.index == 0 ? "Recording" : "StopRightAfterStart";
    });

}  // namespace
}  // namespace scope
