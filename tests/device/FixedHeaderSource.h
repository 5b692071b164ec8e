#pragma once

#include <QByteArrayView>
#include <algorithm>

#include "device/files/encrypted/EncryptedFile.h"
#include "platform/Seam.h"

namespace testing_support {

// Makes every encryption use one given header while it lives, so that files come out byte-exact.
class FixedHeaderSource final : public EncryptionHeaderSource {
public:
    explicit FixedHeaderSource(const EncryptionHeader& header) : header_(header), install_(*this) {}

    EncryptionHeader next() override { return header_; }

private:
    EncryptionHeader header_;
    platform::ScopedSeam<EncryptionHeaderSource> install_;
};

// Bytes 22 to 165 of a file image of at least that length.
inline EncryptionHeader headerOf(QByteArrayView file) {
    EncryptionHeader header;
    std::copy_n(file.data() + kEncryptedFileMagicSize, header.size(),
                reinterpret_cast<char*>(header.data()));
    return header;
}

inline QByteArray bytesOf(const EncryptionHeader& header) {
    return QByteArray(reinterpret_cast<const char*>(header.data()), qsizetype(header.size()));
}

}  // namespace testing_support
