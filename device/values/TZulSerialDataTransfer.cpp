/*
 * Prepares a transfer and announces the result of a read. BeginTransfer must come first, since it
 * builds the command word for the module's protocol version.
 */
#include "device/link/ZulConnection.h"
#include "device/values/TZulSerialData.h"

namespace {

// Modules of this protocol version take codes of 255 and more as a page and a code byte.
constexpr int kPagedProtocolVersion = 2;

}  // namespace

TZulConnection* TZulSerialData::Connection() const {
    return FConnection;
}

void TZulSerialData::SetConnection(TZulConnection* value) {
    FConnection = value;
}

ProtocolInstance* TZulSerialData::BeginTransfer() {
    if (!FConnection || !FConnection->LoadDll())
        return nullptr;
    ProtocolInstance* protocol = FConnection->instance();
    bool paged = false;
    {
        // Released before BuildCommandWord; callers lock again for the transfer.
        TZulConnection::LockGuard hold(*FConnection);
        paged = protocol->GetProtocolVersion() == kPagedProtocolVersion;
    }
    BuildCommandWord(paged);
    return protocol;
}

bool TZulSerialData::announceRead(std::int32_t status) {
    if (FValid)
        DoGetData();
    else
        DoError(false);
    FDefined = true;
    if (status != protocol::kStatusClean) {
        DoComError(status);
        if (status & protocol::kStatusNotDefined) {
            // A value the module does not define counts as read, so it is not requested again on
            // each access; FDefined records the difference.
            FValid = true;
            FDefined = false;
        }
    }
    return FValid;
}
