#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>
#include <vector>

#include "device/link/ZulConnection.h"
#include "platform/system/WindowMessages.h"
#include "runtime/protozul/CallLog.h"
#include "tests/support/DataModulesUnderTest.h"
#include "tests/support/SimulatedProtocolLibrary.h"

// A device event as a window received it.
struct DeviceEvent {
    qint64 code;
    qint64 value;
    bool operator==(const DeviceEvent&) const = default;
};

inline void PrintTo(const DeviceEvent& e, std::ostream* os) {
    *os << "(" << e.code << ", " << e.value << ")";
}

// A window that keeps the device events it receives; `onEvent` runs at each delivery.
class DeviceEventWindow : public QObject {
public:
    explicit DeviceEventWindow(bool receivesAll = true) {
        if (receivesAll)
            platform::registerReceiverWindow(this);
    }
    ~DeviceEventWindow() override { platform::unregisterReceiverWindow(this); }

    bool event(QEvent* e) override {
        if (e->type() != platform::WindowMessage::eventType(platform::WM_DEVICE_EVENT))
            return QObject::event(e);
        auto* m = static_cast<platform::WindowMessage*>(e);
        events.push_back({m->code(), m->value()});
        if (onEvent)
            onEvent(events.back());
        return true;
    }

    // The events of one code, in order.
    std::vector<qint64> valuesOf(qint64 code) const {
        std::vector<qint64> values;
        for (const DeviceEvent& e : events) {
            if (e.code == code)
                values.push_back(e.value);
        }
        return values;
    }

    std::vector<DeviceEvent> events;
    std::function<void(const DeviceEvent&)> onEvent;
};

// Both data modules on a simulated module of `profile`, whose library the connection loads.
class ModuleOnSimulator {
public:
    explicit ModuleOnSimulator(protozul::Profile profile) : library(std::move(profile)) {
        modules.create();
        library.attachTo(modules.serial->ZulConnection());
    }

    TSerialDataModule& serial() { return *modules.serial; }
    TDataModuleEmuLiv& level() { return *modules.level; }
    protozul::CallLog& log() { return library.log(); }
    protozul::SimulatedModule& module() { return *library.module(); }
    // Delivers what was posted.
    static void deliver() { QCoreApplication::sendPostedEvents(); }

    // Identified at the profile's first speed and with the link open.
    bool connect(QObject* window = nullptr) {
        const int baud = *library.profile().bauds.begin();
        return serial().ConnectAndIdentify(baud, window) && serial().ReadIdentification() == 0;
    }

    testing_support::SimulatedProtocolLibrary library;
    // Destroyed before the library its connection loaded.
    DataModulesUnderTest modules;
};
