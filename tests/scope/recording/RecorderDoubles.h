#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <mutex>
#include <vector>

#include "device/link/ConnectionLock.h"
#include "device/modules/serial/AcquisitionHook.h"
#include "platform/system/Dialogs.h"
#include "scope/recording/LiveView.h"
#include "scope/recording/RecordedModule.h"
#include "tests/support/CursorRecorder.h"

namespace testing_support {

// A connected module whose link, identity and live values the test sets.
class ScriptedModule final : public scope::RecordedModule {
public:
    bool linkOpen = true;
    Identity identity{12, 60, QStringLiteral("Standard")};
    scope::LiveValues live{800, 10, 1.0, 2.0, 0, 0, 0x02};
    int liveReads = 0;

    bool IsLinkOpen() override { return linkOpen; }
    Identity ModuleIdentity() override { return identity; }
    scope::LiveValues ReadLiveValues() override {
        ++liveReads;
        return live;
    }
};

// The status poll's part in a recording: it takes the connection lock and runs the recording
// step inside it, as the poll does after decoding the packet.
class PollDouble {
public:
    explicit PollDouble(device::AcquisitionHook& hook) : hook_(hook) {}
    void tick() {
        std::lock_guard held(lock);
        hook_.StatusPolled();
    }
    device::ConnectionLock lock;

private:
    device::AcquisitionHook& hook_;
};

// The oscilloscope window's live view.
class LiveViewDouble final : public QObject, public scope::LiveView {
    Q_OBJECT
    Q_INTERFACES(scope::LiveView)

public:
    bool running = true;
    int refreshes = 0;

    bool Running() const override { return running; }
    void RefreshLiveView() override { ++refreshes; }
    void StopLiveView() override { running = false; }
};

// Answers the save dialog with a fixed path and, at the moment it is asked, runs the test's
// probe (whether the connection lock is free, say). Any other dialog fails the test.
class ProbingSaveDialog final : public platform::Dialogs {
public:
    ProbingSaveDialog(QString path, std::function<void()> probe)
        : path_(std::move(path)), probe_(std::move(probe)) {}

    int asked = 0;

    std::optional<platform::FileDialogResult> saveFile(
        const platform::FileDialogRequest& request) override;
    platform::MessageAnswer message(const platform::MessageRequest& request) override;
    std::optional<platform::FileDialogResult> openFile(
        const platform::FileDialogRequest& request) override;
    bool choosePrinter(QPrinter& printer) override;
    std::optional<platform::TColor> chooseColour(platform::TColor initial) override;

private:
    QString path_;
    std::function<void()> probe_;
};

}  // namespace testing_support
