/*
 * Fronts one TRefreshThread: subscriptions and passes go straight to it, while the connection,
 * sleep time and priority are also kept here for the getters.
 */
#include "device/link/TDataRefresher.h"

#include "device/link/ZulConnection.h"

// FThread is declared after FSleepTime and FPriority, so their defaults are already set when they
// are passed to it.
TDataRefresher::TDataRefresher(QObject* owner, std::unique_ptr<device::SingleShotTimer> timer)
    : QObject(owner),
      FThread(std::make_unique<TRefreshThread>(true, FSleepTime, FPriority, std::move(timer))) {}

TDataRefresher::~TDataRefresher() = default;

TZulConnection* TDataRefresher::Connection() const {
    return FConnection;
}

void TDataRefresher::SetConnection(TZulConnection* value) {
    FConnection = value;
    FThread->SetConnection(value);
}

void TDataRefresher::SetSleepTime(int value) {
    if (value <= 0)
        return;
    FSleepTime = value;
    // A shot already pending keeps its old interval; the new one counts from the next arming.
    FThread->SetSleepTime(value);
}

void TDataRefresher::SetPriority(TThreadPriority value) {
    FPriority = value;
    FThread->SetPriority(value);
}

void TDataRefresher::SetEnabled(bool value) {
    // Enabling an idle refresher arms the timer, so the first pass comes one sleep time later, not
    // at once.
    FThread->SetPaused(!value);
}

bool TDataRefresher::GetEnabled() const {
    return FThread->Enabled();
}

bool TDataRefresher::AddRefresh(QObject* target, int interval, std::uint32_t command, int index) {
    return FThread->AddRefresh(target, interval, command, index);
}

void TDataRefresher::RemoveRefresh(const QObject* target, std::uint32_t command, int index) {
    FThread->RemoveRefresh(target, command, index);
}

void TDataRefresher::SuspendRefresh(const QObject* target, std::uint32_t command, int index) {
    FThread->SuspendRefresh(target, command, index);
}

void TDataRefresher::ResumeRefresh(const QObject* target, std::uint32_t command, int index) {
    FThread->ResumeRefresh(target, command, index);
}

void TDataRefresher::RemoveAll() {
    FThread->RemoveAll();
}

void TDataRefresher::ReloadAll() {
    FThread->ReloadAll();
}
