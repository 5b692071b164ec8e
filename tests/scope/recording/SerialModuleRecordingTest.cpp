/*
 * Runs the recorder behind the real serial data module, which talks to a simulated protocol
 * library. Firing the module's timer runs a poll, the poll calls the recorder through the
 * acquisition hook, and the recorder reads its values back through SerialModuleRecording. Both
 * tests attach the hook, connect and identify, start the recording and enable the refresh before
 * they fire the timer. Both detach the hook before the end, because the recorder is destroyed
 * before the module that was given its address.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <string>
#include <vector>

#include "device/link/ZulConnection.h"
#include "device/values/TZulPacketData.h"
#include "platform/Seam.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "scope/files/AcquisitionReader.h"
#include "scope/recording/AcquisitionRecorder.h"
#include "scope/recording/SerialModuleRecording.h"
#include "tests/scope/recording/RecorderDoubles.h"
#include "tests/support/DataModulesUnderTest.h"
#include "tests/support/SimulatedProtocolLibrary.h"

namespace scope {
namespace {

using namespace std::chrono_literals;

// A few real poll ticks on the default module record one sample each, with the engine speed
// the module sent and the module's identity.
TEST(SerialModuleRecording, RealPollTicksRecordTheModulesLiveValues) {
    testing_support::SimulatedProtocolLibrary library(protozul::defaultProfile());
    DataModulesUnderTest modules;
    modules.create();
    TSerialDataModule& serial = *modules.serial;
    library.attachTo(serial.ZulConnection());
    SerialModuleRecording recorded(serial);
    AcquisitionRecorder recorder(recorded, QStringLiteral("1.2.3.4"));
    serial.setAcquisitionHook(&recorder);

    recorder.ActionStartAcquisizioneExecute(nullptr);
    EXPECT_FALSE(recorder.IsRecording()) << "no link, no recording";
    ASSERT_TRUE(serial.ConnectAndIdentify(5, nullptr));
    ASSERT_EQ(serial.ReadIdentification(), 0);
    recorder.ActionStartAcquisizioneExecute(nullptr);
    ASSERT_TRUE(recorder.IsRecording());
    serial.EnableRefresh(true);

    std::vector<std::string> rpm;
    for (int tick = 0; tick < 5; ++tick) {
        modules.clock.advance(100ms);
        modules.serialTimer->fire();
        // Taken from the module right after each poll, as the reference for the recorded speeds.
        rpm.push_back(std::to_string(serial.ValueAs<TZulPacketData>(u"GiriAttuali")->GetInt()));
    }
    serial.setAcquisitionHook(nullptr);

    // Read before the stop, so five ticks stand against five samples.
    const pugi::xml_node root = recorder.AcquisitionDocument()->document_element();
    EXPECT_STREQ(root.child(kConfigName).child(kFirmwareVersionName).text().get(), "12");
    EXPECT_STREQ(root.child(kConfigName).child(kDeviceTypeName).text().get(), "60");
    EXPECT_STREQ(root.child(kConfigName).child(kConfigurationName).text().get(), "Demo 313");
    std::vector<std::string> recordedRpm;
    // A sample without channel 1 would give an empty text here, so the match also depends on the
    // speed changing at every tick, as unchanged values are left out.
    for (pugi::xml_node time : root.children(kTimeName))
        recordedRpm.push_back(time.child(ChannelName(1)).text().get());
    EXPECT_EQ(recordedRpm, rpm);
    recorder.ActionStopAcquisizioneExecute(nullptr);
    EXPECT_TRUE(modules.dialogs.shown().empty());
}

// The real poll reaching two hours stops the recording inside its lock and asks where to save
// only once it has let the lock go.
TEST(SerialModuleRecording, ThePollAtTwoHoursSavesAfterReleasingTheConnection) {
    testing_support::SimulatedProtocolLibrary library(protozul::defaultProfile());
    DataModulesUnderTest modules;
    modules.create();
    TSerialDataModule& serial = *modules.serial;
    library.attachTo(serial.ZulConnection());
    SerialModuleRecording recorded(serial);
    AcquisitionRecorder recorder(recorded, QStringLiteral("1.2.3.4"));
    serial.setAcquisitionHook(&recorder);
    const QString path = modules.dataFolder() + QStringLiteral("two-hours.mlx");
    bool lockHeld = false;
    testing_support::ProbingSaveDialog dialog(
        path, [&] { lockHeld = serial.ZulConnection().isLockHeld(); });
    platform::ScopedSeam<platform::Dialogs> installed(dialog);
    ASSERT_TRUE(serial.ConnectAndIdentify(5, nullptr));
    ASSERT_EQ(serial.ReadIdentification(), 0);
    recorder.ActionStartAcquisizioneExecute(nullptr);
    serial.EnableRefresh(true);

    modules.clock.advance(100ms);
    modules.serialTimer->fire();
    // The tick that follows comes 7200100 ms after the start, past the limit, so it closes the
    // recording.
    modules.clock.advance(std::chrono::milliseconds(kRecordingLimitMs));
    modules.serialTimer->fire();
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_EQ(dialog.asked, 0);

    // The poll only queued the save; the event loop runs it here, after the poll has returned.
    QCoreApplication::processEvents();
    serial.setAcquisitionHook(nullptr);
    EXPECT_EQ(dialog.asked, 1);
    // The flag also starts as false, so it is the count of one request that shows the probe really
    // ran.
    EXPECT_FALSE(lockHeld);
    const AcquisitionReadResult saved = ReadAcquisitionFile(path);
    ASSERT_TRUE(saved) << saved.reason;
    EXPECT_EQ(saved.model.sampleCount(), 2u) << "one sample, then the closing one";
}

}  // namespace
}  // namespace scope
