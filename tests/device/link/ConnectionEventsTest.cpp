/*
 * Checks how a connection's device events and write progress reach a window as Qt messages. The
 * fixture loads a simulated library through a connection; each test then names a RecordingWindow
 * as the notify target, drives the protocol instance and compares the window's log with the
 * expected messages. Link events are queued, so a test has to run sendPostedEvents before it can
 * see them. The log belongs to the fixture or the test body, which lets a test read it after the
 * window has gone.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <memory>
#include <vector>

#include "device/link/ZulConnection.h"
#include "platform/system/WindowMessages.h"
#include "tests/support/ProgrammingImages.h"
#include "tests/support/SimulatedProtocolLibrary.h"

namespace {

using platform::WM_DEVICE_EVENT;
using platform::WM_DEVICE_PROGRESS;
using testing_support::SimulatedProtocolLibrary;

// One logged message; tests compare whole sequences of these, so order and number matter as much
// as content.
struct Received {
    int message;
    qint64 code;
    qint64 value;
    bool operator==(const Received&) const = default;
};

// Found by gtest through argument-dependent lookup, so it has to stay in the namespace of
// Received. The message number is printed in hex, the rest in decimal.
void PrintTo(const Received& r, std::ostream* os) {
    *os << std::hex << r.message << std::dec << "(" << r.code << ", " << r.value << ")";
}

// A window that keeps the device messages it receives in a log that outlives it.
class RecordingWindow : public QObject {
public:
    explicit RecordingWindow(std::vector<Received>& log) : log_(log) {}

    bool event(QEvent* e) override {
        // The type is matched first because the static_cast below checks nothing itself. Other
        // events go on to QObject.
        if (e->type() == platform::WindowMessage::eventType(WM_DEVICE_EVENT) ||
            e->type() == platform::WindowMessage::eventType(WM_DEVICE_PROGRESS)) {
            auto* m = static_cast<platform::WindowMessage*>(e);
            log_.push_back({m->message(), m->code(), m->value()});
            return true;
        }
        return QObject::event(e);
    }

private:
    std::vector<Received>& log_;
};

class ConnectionEvents : public testing::Test {
protected:
    void SetUp() override {
        library.attachTo(connection);
        // The name has to be set before LoadDll, since an empty name loads nothing.
        connection.SetDllName(QStringLiteral("ProtoZul.dll"));
        ASSERT_TRUE(connection.LoadDll());
        instance = connection.instance();
        instance->SetBaudRate(5);
    }

    void connectTo(QObject* window) { instance->SetNotifyWindow(connection.notifySinkFor(window)); }

    // Declared before the connection, so it is destroyed after it.
    SimulatedProtocolLibrary library;
    TZulConnection connection;
    ProtocolInstance* instance = nullptr;
    std::vector<Received> log;
};

TEST_F(ConnectionEvents, LinkEventsArriveOnlyWhenTheEventLoopRuns) {
    RecordingWindow window(log);
    connectTo(&window);
    DeviceIdentification id{};
    ASSERT_TRUE(instance->Identify(id));
    ASSERT_TRUE(instance->OpenLink());
    EXPECT_TRUE(log.empty());
    QCoreApplication::sendPostedEvents();
    // The three events with code 5 come from Identify; tests that use IdentifyOnPort see only the
    // code 1 from OpenLink.
    EXPECT_EQ(log, (std::vector<Received>{{WM_DEVICE_EVENT, 5, 0},
                                          {WM_DEVICE_EVENT, 5, 1},
                                          {WM_DEVICE_EVENT, 5, 2},
                                          {WM_DEVICE_EVENT, 1, 0}}));

    log.clear();
    instance->CloseLink();
    EXPECT_TRUE(log.empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log, (std::vector<Received>{{WM_DEVICE_EVENT, 0, 0}}));
}

TEST_F(ConnectionEvents, EventsNeverReachADestroyedWindow) {
    auto window = std::make_unique<RecordingWindow>(log);
    connectTo(window.get());
    DeviceIdentification id{};
    ASSERT_TRUE(instance->IdentifyOnPort(id, 2, 2));
    ASSERT_TRUE(instance->OpenLink());
    // The message from OpenLink is still queued here, and CloseLink then reports to a window that
    // no longer exists. Neither may reach the log.
    window.reset();
    instance->CloseLink();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(log.empty());
}

TEST_F(ConnectionEvents, PostedEventsOutliveTheUnloadedInstance) {
    RecordingWindow window(log);
    connectTo(&window);
    DeviceIdentification id{};
    ASSERT_TRUE(instance->IdentifyOnPort(id, 2, 2));
    ASSERT_TRUE(instance->OpenLink());
    // Unloading with the link open reports the close as well, hence the code 0 after the code 1
    // that was already queued. The instance pointer is not used past this point.
    connection.UnloadDll();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log, (std::vector<Received>{{WM_DEVICE_EVENT, 1, 0}, {WM_DEVICE_EVENT, 0, 0}}));
}

TEST_F(ConnectionEvents, ProgressIsPostedAsStepAndMode) {
    RecordingWindow window(log);
    connectTo(&window);
    instance->EnterProgrammingMode();
    instance->SetProgrammingType(5);
    const auto block = testing_support::imageBlock(testing_support::imageText({.type = 60}));
    ASSERT_EQ(instance->ProgramFirmware(block, 32, 0, 0), 0);
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), (Received{WM_DEVICE_PROGRESS, protocol::kProgressSet, 0}));
    qint64 progress = 0;
    for (const Received& r : log) {
        EXPECT_EQ(r.message, WM_DEVICE_PROGRESS);
        // A set message replaces the total and any other code adds its value: set 0, then steps of
        // 60 and 40, would end at 100.
        progress = r.code == protocol::kProgressSet ? r.value : progress + r.value;
    }
    EXPECT_EQ(progress, 100);
}

// On the GUI thread the write's progress is delivered while the write runs, as a library that
// pumps its messages would, not only once the event loop runs again.
TEST_F(ConnectionEvents, ProgressArrivesWhileTheWriteRuns) {
    RecordingWindow window(log);
    connectTo(&window);
    instance->EnterProgrammingMode();
    instance->SetProgrammingType(5);
    const auto block = testing_support::imageBlock(testing_support::imageText({.type = 60}));
    ASSERT_EQ(instance->ProgramFirmware(block, 32, 0, 0), 0);
    // sendPostedEvents is deliberately not called, so whatever is in the log arrived during
    // ProgramFirmware.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), (Received{WM_DEVICE_PROGRESS, protocol::kProgressSet, 0}));
}

TEST_F(ConnectionEvents, TheSinkFollowsTheLastWindowNamed) {
    std::vector<Received> other;
    RecordingWindow first(log);
    RecordingWindow second(other);
    connectTo(&first);
    // Naming the second window replaces the first instead of adding to it, so the first log stays
    // empty.
    connectTo(&second);
    DeviceIdentification id{};
    ASSERT_TRUE(instance->IdentifyOnPort(id, 2, 2));
    ASSERT_TRUE(instance->OpenLink());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(other, (std::vector<Received>{{WM_DEVICE_EVENT, 1, 0}}));
    EXPECT_EQ(connection.notifySinkFor(nullptr), nullptr);
}

}  // namespace
