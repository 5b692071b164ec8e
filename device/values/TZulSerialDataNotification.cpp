/*
 * Delivers a value's events to its handlers and its registered clients. Reads and writes end in
 * DoGetData, DoSetData, DoError or RefuseWrite; handlers run before the clients are notified.
 * FNotify mutes the clients only, not the handlers.
 */
#include "device/link/ZulConnection.h"
#include "device/values/TZulSerialData.h"
#include "platform/system/WindowMessages.h"

// Restoring the previous state instead of true lets scopes nest: an inner one does not switch
// notices back on early.
TZulSerialData::SilentScope::SilentScope(TZulSerialData& value)
    : value_(value), previous_(value.FNotify) {
    value_.FNotify = false;
}

TZulSerialData::SilentScope::~SilentScope() {
    value_.FNotify = previous_;
}

// A value is never its own client, since dataMessage passes on what it receives and would call
// itself without end.
void TZulSerialData::AddClient(platform::DataClient* client) {
    if (client && client != this)
        FClients.add(*client);
}

void TZulSerialData::RemoveClient(platform::DataClient* client) {
    if (client)
        FClients.remove(*client);
}

bool TZulSerialData::HasClient(const platform::DataClient* client) const {
    return client && FClients.contains(*client);
}

void TZulSerialData::NotifyClients(int Msg, quintptr WParam, qint64 LParam) {
    if (FNotify)
        FClients.deliver(Msg, WParam, LParam);
}

// Passes messages from values this one listens to on to its own clients, with the original sender
// in wParam.
void TZulSerialData::dataMessage(int message, quintptr wParam, qint64 lParam) {
    NotifyClients(message, wParam, lParam);
}

void TZulSerialData::DoError(bool Writing) {
    if (!OnError)
        return;
    int errorCode = -1;
    if (FConnection && FConnection->LoadDll()) {
        // Held only while the status is read; OnError runs after the lock is released.
        TZulConnection::LockGuard hold(*FConnection);
        errorCode = FConnection->instance()->GetLastStatus();
    }
    OnError(this, errorCode, Writing);
}

void TZulSerialData::DoGetData() {
    if (OnGetData)
        OnGetData(this);
    NotifyClients(platform::WM_DATACHANGED, AsWParam(), 0);
}

void TZulSerialData::DoSetData() {
    if (OnSetData)
        OnSetData(this);
    NotifyClients(platform::WM_DATACHANGED, AsWParam(), 0);
}

void TZulSerialData::DoBeforeGetData() {
    if (BeforeGetData)
        BeforeGetData(this);
}

// The handler may change newValue in place or veto the write; without a handler the write goes
// ahead.
bool TZulSerialData::DoBeforeSetData(double& newValue, double prevValue, int row, int col) {
    bool abort = false;
    if (BeforeSetData)
        BeforeSetData(this, newValue, prevValue, row, col, abort);
    return !abort;
}

void TZulSerialData::DoComError(int Status) {
    NotifyClients(platform::WM_COMERROR, AsWParam(), Status);
}

int TZulSerialData::DoConvertToEcu(double UserValue) {
    int converted = 0;
    if (OnConvertToEcu)
        OnConvertToEcu(this, UserValue, converted);
    return converted;
}

int TZulSerialData::DoConvertToEcuIndex(double UserValue, int Index, int CurrentRaw) {
    if (!OnConvertToEcuIndex)
        return 0;
    // A handler that sets nothing leaves the element's current raw value in place.
    int converted = CurrentRaw;
    OnConvertToEcuIndex(this, UserValue, converted, Index);
    return converted;
}

double TZulSerialData::DoConvertToUser(int EcuValue) {
    double converted = 0;
    if (OnConvertToUser)
        OnConvertToUser(this, EcuValue, converted);
    return converted;
}

double TZulSerialData::DoConvertToUserIndex(int EcuValue, int Index) {
    double converted = 0;
    if (OnConvertToUserIndex)
        OnConvertToUserIndex(this, EcuValue, converted, Index);
    return converted;
}

bool TZulSerialData::RefuseWrite() {
    DoError(true);
    NotifyClients(platform::WM_DATACHANGED, AsWParam(), 0);
    return false;
}
