/*
 * Routes a number's reads and writes through two callbacks, and keeps FRaw, FValid and FDefined in
 * step with what they answer.
 */
#include "device/TVirtualZulNumber.h"

#include "device/protocol/ProtocolInstance.h"

bool TVirtualZulNumber::Reload() {
    FValid = false;
    if (!OnReloadFromECU)
        return false;
    const int status = OnReloadFromECU(this, ColIndex(), RowIndex(), FRaw, FValid);

    if (FValid)
        DoGetData();
    else
        DoError(false);
    FDefined = true;
    if (status != protocol::kStatusClean) {
        DoComError(status);
        // The not-defined bit overrules the callback's own verdict: the value then counts as valid
        // but undefined, and Reload returns true.
        if (status & protocol::kStatusNotDefined) {
            FValid = true;
            FDefined = false;
        }
    }
    return FValid;
}

bool TVirtualZulNumber::SetDataInEcu(int raw) {
    if (ReadOnly())
        return true;
    FValid = false;
    const bool handled = OnSetDatainEcu && OnSetDatainEcu(this, raw, FValid);
    if (!handled) {
        FRaw = raw;
        DoError(true);
        return true;
    }
    if (FValid) {
        FRaw = raw;
        DoSetData();
    } else {
        DoError(true);
    }
    return FValid;
}
