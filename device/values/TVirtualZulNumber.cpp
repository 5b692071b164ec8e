/*
 * Routes a number's reads and writes to its two handlers, with FValid cleared first so that only
 * the handler can declare the transfer good.
 */
#include "device/values/TVirtualZulNumber.h"

bool TVirtualZulNumber::Reload() {
    FValid = false;
    if (!OnReloadFromECU)
        return false;
    // The column goes first: row 2, column 5 reaches the handler as x = 5, y = 2.
    return announceRead(OnReloadFromECU(this, ColIndex(), RowIndex(), FRaw, FValid));
}

bool TVirtualZulNumber::SetDataInEcu(int raw) {
    if (ReadOnly())
        return true;
    FValid = false;
    const bool handled = OnSetDatainEcu && OnSetDatainEcu(this, raw, FValid);
    if (!handled) {
        // FValid stays false, so the cached value is not marked as current.
        FRaw = raw;
        DoError(true);
        return true;
    }
    return announceWrite(raw);
}
