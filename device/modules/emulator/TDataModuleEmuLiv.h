#pragma once

#include <QObject>
#include <chrono>
#include <memory>
#include <vector>

#include "device/link/SingleShotTimer.h"
#include "device/modules/ModuleCallbacks.h"
#include "device/modules/ModuleComponents.h"
#include "device/modules/StatusPacket.h"

class TCustomIniFile;
class TSerialDataModule;
class TZulPacketData;
class TZulSerialData;

// The level emulator's data module: its device values, on the serial data module's connection,
// and its own status poll's timer. Created right after the serial data module, with which it
// registers itself.
class TDataModuleEmuLiv : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kRefreshInterval{100};

    // `serial` must outlive this module. Without `timer` the poll runs on the Qt event loop.
    explicit TDataModuleEmuLiv(TSerialDataModule& serial,
                               std::unique_ptr<device::SingleShotTimer> timer = nullptr,
                               QObject* owner = nullptr);
    ~TDataModuleEmuLiv() override;

    TSerialDataModule& SerialModule() const { return serial_; }

    // --- Components, in list order
    const ModuleComponents& Components() const { return components_; }
    TZulSerialData* Value(QStringView name) const { return components_.value(name); }
    template <class T>
    T* ValueAs(QStringView name) const {
        return qobject_cast<T*>(Value(name));
    }
    device::SingleShotTimer& TimerRefreshData() const { return *timerRefreshData_; }

    // --- Own state
    TStatusByteEvent EmulatorStatusCallback;
    TWaitPanelEvent WaitPanelCallback;
    TDebugTextEvent DebugTextCallback;
    bool RefreshEnabled() const { return refreshEnabled_; }
    // Runs or pauses this module's poll; always true.
    bool EnableRefresh(bool flag);
    StatusPacket Packet;
    const std::vector<TZulPacketData*>& PacketList() const { return packetList_; }

    // Reads every value of the module's family, with progress to `window`; false, with
    // nothing read, when the protocol library cannot be loaded.
    bool ReadAllFromDevice(QObject* window);
    // This module's status poll's tick.
    void TimerRefreshDataTimer();

    // --- Configuration files, on the serial data module's behalf
    // Reads this module's values from a loaded configuration; false when one could not be read.
    bool LoadFromIni(QObject* mainWindow, TCustomIniFile& ini);
    // Writes every value; names of those that could not be written are appended to `failures`.
    bool SaveToIni(QObject* mainWindow, TCustomIniFile& ini, QString& failures);

    // --- Handlers of the values
    void StatoEmuGetData(QObject* Sender);

private:
    TSerialDataModule& serial_;
    ModuleComponents components_;
    std::unique_ptr<device::SingleShotTimer> timerRefreshData_;
    std::vector<TZulPacketData*> packetList_;
    bool refreshEnabled_ = false;
};
