#pragma once

#include <functional>

#include "device/values/TZulNumber.h"

// The handler that writes a raw value; it sets dataLoaded when the value arrived and answers
// whether it handled the write at all.
using TSetDataInEcuEvent = std::function<bool(QObject* Sender, int ecuValue, bool& dataLoaded)>;
// The handler that reads the value at (x, y) = (ColIndex, RowIndex): it stores the value in
// ecuValue, sets FLoaded when it could, and answers the transfer's status bits.
using TReloadFromECUEvent =
    std::function<int(QObject* Sender, int x, int y, int& ecuValue, bool& FLoaded)>;

// A number whose device access is two handlers instead of the protocol library: a value that
// lives elsewhere (another device, a computed quantity, a test double) can then be bound like a
// real parameter. Everything else is the number's; there is no cache shortcut, every read asks
// the handler.
class TVirtualZulNumber : public TZulNumber {
    Q_OBJECT

public:
    using TZulNumber::TZulNumber;

    // The references the handlers get are the cached raw value and the valid flag.
    TSetDataInEcuEvent OnSetDatainEcu;
    TReloadFromECUEvent OnReloadFromECU;

    // Without a handler: false, and nothing fires.
    bool Reload() override;
    // Without a handler, or when it does not handle the write, the value is only cached and
    // OnError reports the write; the result is then true.
    bool SetDataInEcu(int raw) override;
};
