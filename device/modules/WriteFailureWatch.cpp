/*
 * Wraps a value's error handler for the watch's lifetime, so nested watches on one value must end
 * in reverse order.
 */
#include "device/modules/WriteFailureWatch.h"

#include "device/link/protocol/ProtocolInstance.h"

WriteFailureWatch::WriteFailureWatch(TZulSerialData& value)
    : value_(value), previous_(value.OnError) {
    value.OnError = [this](QObject* sender, int code, bool writing) {
        // The code is tested as bits, so others set beside the no-answer bit do not matter.
        if (writing && (code & protocol::kStatusNoAnswer) != 0)
            failed_ = true;
        if (previous_)
            previous_(sender, code, writing);
    };
}

WriteFailureWatch::~WriteFailureWatch() {
    value_.OnError = previous_;
}
