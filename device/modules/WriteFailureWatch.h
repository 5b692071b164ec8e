#pragma once

#include "device/values/TZulSerialData.h"

// For its lifetime, notes whether a write of `value` went unanswered: the module fell silent.
// A write the module refused by its own checks, or one refused before any transfer (a value
// without raw form), is not counted. Any handler the value had still hears every error, and
// gets its place back at the end.
class WriteFailureWatch {
public:
    explicit WriteFailureWatch(TZulSerialData& value);
    ~WriteFailureWatch();
    WriteFailureWatch(const WriteFailureWatch&) = delete;
    WriteFailureWatch& operator=(const WriteFailureWatch&) = delete;

    bool failed() const { return failed_; }

private:
    TZulSerialData& value_;
    TErrorEvent previous_;
    bool failed_ = false;
};
