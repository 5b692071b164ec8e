/*
 * Moves a number's raw value between cache and module. A read returns at once while FValid holds;
 * otherwise it fetches the protocol, fires the before-read event, transfers under the connection's
 * lock and announces the outcome after release. A write clears FValid first, transfers under the
 * same lock, and stores the value in FRaw only once the module took it.
 */
#include "device/link/ZulConnection.h"
#include "device/values/PagedTransfer.h"
#include "device/values/TZulNumber.h"

bool TZulNumber::Reload() {
    if (FValid)
        return true;
    ProtocolInstance* protocol = BeginTransfer();
    // Without a protocol the cached value stands and the read succeeds, but FValid stays false, so
    // the next read tries again.
    if (!protocol)
        return true;
    DoBeforeGetData();

    std::int32_t status = protocol::kStatusClean;
    {
        TZulConnection::LockGuard hold(*Connection());
        if (!protocol->IsLinkOpen()) {
            // Without a link the cached value is all there is, and counts as current.
            FValid = true;
        } else {
            FValid = readFromModule(*protocol);
            // The status describes the last transfer on the connection, so it is fetched before
            // the lock lets another transfer in.
            status = protocol->GetLastStatus();
        }
    }

    return announceRead(status);
}

bool TZulNumber::SetDataInEcu(int raw) {
    if (ReadOnly())
        return true;
    // If the write fails the flag stays false, and the next read asks the module instead of
    // relying on the cache.
    FValid = false;
    ProtocolInstance* protocol = BeginTransfer();
    if (!protocol) {
        FRaw = raw;
        DoError(true);
        return true;
    }

    {
        TZulConnection::LockGuard hold(*Connection());
        FValid = writeToModule(*protocol, raw);
    }

    return announceWrite(raw);
}

bool TZulNumber::readFromModule(ProtocolInstance& protocol) {
    if (FByAddress)
        return protocol.ReadByAddress(CommandWord(), FAddress, FRaw);
    switch (GetNumberType()) {
        case ntSingle:
            // The one-element span lets the read land directly in FRaw, which is why GetData keeps
            // a backup for a read that fails.
            return device::ReadSingle(protocol, *this, {&FRaw, 1});
        case ntVectorElement:
            return device::ReadElement(protocol, *this, {&FRaw, 1}, RowIndex());
        case ntMatrixElement:
            return device::ReadMatrixElement(protocol, *this, FRaw, RowIndex(), ColIndex());
    }
    return false;
}

bool TZulNumber::writeToModule(ProtocolInstance& protocol, int raw) {
    if (FByAddress)
        return protocol.WriteByAddress(CommandWord(), FAddress, raw);
    switch (GetNumberType()) {
        case ntSingle:
            return device::WriteSingle(protocol, *this, raw);
        case ntVectorElement:
            return device::WriteElement(protocol, *this, RowIndex(), raw);
        case ntMatrixElement:
            return device::WriteMatrixElement(protocol, *this, RowIndex(), ColIndex(), raw);
    }
    return false;
}

bool TZulNumber::announceWrite(int raw) {
    if (FValid) {
        // The cache is updated before DoSetData, so whoever reacts to the notice finds the new
        // value in it.
        FRaw = raw;
        DoSetData();
    } else {
        DoError(true);
    }
    return FValid;
}
