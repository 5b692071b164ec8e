#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <limits>
#include <optional>
#include <span>
#include <utility>

// A length-prefixed block of plain bytes: a 4-byte little-endian signed count n, then the n
// bytes. Decrypted data files arrive in this form, the in-memory ini reads and rebuilds it, and
// the protocol interface receives it whole. The bytes are owned, so a block is copied or moved
// like any value and nobody frees it by hand.
//
// A block is either null (no data at all, the result of a failed decryption) or holds exactly
// n + 4 bytes with 0 <= n. The storage always carries a zero byte behind the last plain byte that
// n does not count, so the plain bytes can be handed on as terminated text.
class DataBlock {
public:
    static constexpr qsizetype kPrefixSize = 4;
    static constexpr qsizetype kMaxPlainSize = std::numeric_limits<qint32>::max();

    // The null block.
    DataBlock() = default;

    // A block holding a copy of `plain`. Throws std::length_error beyond kMaxPlainSize bytes,
    // which the prefix cannot count.
    static DataBlock fromPlain(QByteArrayView plain);
    // A block of `plainSize` zero bytes, to be filled in place. Same limit as fromPlain.
    static DataBlock ofSize(qsizetype plainSize);
    // Adopts a whole block (prefix and bytes) received from elsewhere; nothing when the prefix
    // is negative or does not match the bytes that follow it.
    static std::optional<DataBlock> fromRaw(QByteArray raw);

    bool isNull() const { return raw_.isEmpty(); }
    // n; 0 for the null block.
    qint32 plainSize() const;
    QByteArrayView plain() const;
    // The plain bytes for editing in place (firmware code patches images this way); empty for
    // the null block.
    std::span<char> mutablePlain();
    // Prefix and plain bytes; empty for the null block.
    const QByteArray& whole() const { return raw_; }

    friend bool operator==(const DataBlock&, const DataBlock&) = default;

private:
    explicit DataBlock(QByteArray raw) : raw_(std::move(raw)) {}

    QByteArray raw_;
};
