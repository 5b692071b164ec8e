#pragma once

#include <QByteArray>
#include <algorithm>
#include <cstring>

#include "zip/files/FileSystem.h"

namespace zip {

// Bytes already in memory read through the same probes as a file: a stub is checked exactly as
// the archive it came from was.
class BytesReadHandle final : public ReadHandle {
public:
    explicit BytesReadHandle(const QByteArray& bytes) : bytes_(bytes) {}

    qint64 read(char* buffer, qint64 count) override {
        const qint64 length = std::clamp<qint64>(bytes_.size() - position_, 0, count);
        if (length > 0)
            std::memcpy(buffer, bytes_.constData() + position_, static_cast<size_t>(length));
        position_ += length;
        return length;
    }
    bool seek(qint64 position) override {
        if (position < 0)
            return false;
        position_ = position;
        return true;
    }
    qint64 size() override { return bytes_.size(); }

private:
    const QByteArray& bytes_;
    qint64 position_ = 0;
};

}  // namespace zip
