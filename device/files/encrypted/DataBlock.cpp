/*
 * Builds and checks blocks whose 4-byte prefix must agree with the bytes behind it. Both makers of
 * new blocks go through one helper that checks the size and writes the prefix, while adopted bytes
 * are checked instead. The accessors can therefore take the size from the storage without reading
 * the prefix.
 */
#include "device/files/encrypted/DataBlock.h"

#include <QtEndian>
#include <cstring>
#include <stdexcept>

namespace {

QByteArray prefixed(qsizetype plainSize) {
    // Checked before the cast to qint32 below, which would otherwise lose the upper bits.
    if (plainSize < 0 || plainSize > DataBlock::kMaxPlainSize)
        throw std::length_error("a data block holds at most 2^31 - 1 bytes");
    QByteArray raw(DataBlock::kPrefixSize + plainSize, '\0');
    qToLittleEndian<qint32>(qint32(plainSize), raw.data());
    return raw;
}

}  // namespace

DataBlock DataBlock::fromPlain(QByteArrayView plain) {
    QByteArray raw = prefixed(plain.size());
    if (!plain.isEmpty())
        std::memcpy(raw.data() + kPrefixSize, plain.data(), std::size_t(plain.size()));
    return DataBlock(std::move(raw));
}

DataBlock DataBlock::ofSize(qsizetype plainSize) {
    return DataBlock(prefixed(plainSize));
}

std::optional<DataBlock> DataBlock::fromRaw(QByteArray raw) {
    if (raw.size() < kPrefixSize)
        return std::nullopt;
    const qint32 n = qFromLittleEndian<qint32>(raw.constData());
    // Ten raw bytes pass only with a prefix of 6.
    if (n < 0 || qsizetype(n) != raw.size() - kPrefixSize)
        return std::nullopt;
    return DataBlock(std::move(raw));
}

qint32 DataBlock::plainSize() const {
    return isNull() ? 0 : qint32(raw_.size() - kPrefixSize);
}

QByteArrayView DataBlock::plain() const {
    return isNull() ? QByteArrayView() : QByteArrayView(raw_).sliced(kPrefixSize);
}

std::span<char> DataBlock::mutablePlain() {
    if (isNull())
        return {};
    // The non-const data() detaches storage shared with a copied block, so edits here leave the
    // copy alone.
    return {raw_.data() + kPrefixSize, std::size_t(raw_.size() - kPrefixSize)};
}
