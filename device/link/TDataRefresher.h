#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>

#include "device/link/SingleShotTimer.h"
#include "device/link/TRefreshThread.h"

class TZulConnection;

// Keeps device values and controls fresh in the background: they subscribe to a command with
// an interval, and every `SleepTime` ms a pass reads the commands that have a due subscriber
// and delivers the results. A device value gets them through UpdateData, another data client
// as WM_DATAAVAILABLE. Passes read without the connection's lock and never load the library.
// Created paused.
class TDataRefresher : public QObject {
    Q_OBJECT

public:
    // Without a timer the refresher wakes through the Qt event loop.
    explicit TDataRefresher(QObject* owner = nullptr,
                            std::unique_ptr<device::SingleShotTimer> timer = nullptr);
    ~TDataRefresher() override;

    // Not owned; a destroyed connection reads as none.
    TZulConnection* Connection() const;
    void SetConnection(TZulConnection* value);
    int SleepTime() const { return FSleepTime; }
    // Values <= 0 are ignored; the least pause of 20 ms holds only for a new refresher.
    void SetSleepTime(int value);
    TThreadPriority Priority() const { return FPriority; }
    void SetPriority(TThreadPriority value);

    void SetEnabled(bool value);
    bool GetEnabled() const;

    bool AddRefresh(QObject* target, int interval, std::uint32_t command, int index);
    void RemoveRefresh(const QObject* target, std::uint32_t command, int index);
    void SuspendRefresh(const QObject* target, std::uint32_t command, int index);
    void ResumeRefresh(const QObject* target, std::uint32_t command, int index);
    void RemoveAll();
    // One pass now that serves every subscriber, suspended and not yet due ones included;
    // nothing while disabled.
    void ReloadAll();

    const TRefreshThread& Thread() const { return *FThread; }

private:
    QPointer<TZulConnection> FConnection;
    int FSleepTime = TRefreshThread::kMinSleepTime;
    TThreadPriority FPriority = tpNormal;
    std::unique_ptr<TRefreshThread> FThread;
};
