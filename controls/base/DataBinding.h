#pragma once

#include <QPointer>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/system/DataClient.h"

namespace controls {

// A control's bound device value (the Parts' `Value`): binding moves the control from the old
// value's clients to the new one's, and a destroyed value reads as none. T is a TZulSerialData.
template <class T>
class DataBinding {
public:
    explicit DataBinding(platform::DataClient& client) : client_(client) {}
    ~DataBinding() {
        if (value_)
            value_->RemoveClient(&client_);
    }
    DataBinding(const DataBinding&) = delete;
    DataBinding& operator=(const DataBinding&) = delete;

    T* get() const { return value_.data(); }
    T* operator->() const { return value_.data(); }
    explicit operator bool() const { return !value_.isNull(); }

    // None unbinds.
    void set(T* value) {
        if (value_)
            value_->RemoveClient(&client_);
        value_ = value;
        if (value_)
            value_->AddClient(&client_);
    }

private:
    platform::DataClient& client_;
    QPointer<T> value_;
};

// The raw value a background read delivered: the little-endian 32-bit integer at the start of
// the buffer, or none when the buffer is shorter.
std::optional<std::int32_t> RawValue(std::span<const std::uint8_t> buffer);

}  // namespace controls
