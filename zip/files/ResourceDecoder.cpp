#include "zip/files/ResourceDecoder.h"

#include <QBuffer>
#include <QtEndian>
#include <array>
#include <limits>
#include <optional>

namespace zip {

namespace {

constexpr int kRingSize = 4096;
constexpr int kFirstWrite = 0xFF0;
// The size field is read outside the count, so a region is used up with this much left.
constexpr qint64 kSizeField = 4;

class TokenReader {
public:
    TokenReader(QIODevice& input, qint64 remaining) : input_(input), remaining_(remaining) {}

    std::optional<quint8> next() {
        if (remaining_ <= kSizeField || input_.atEnd()) {
            ended_ = true;
            return std::nullopt;
        }
        --remaining_;
        char byte = 0;
        if (!input_.getChar(&byte)) {
            remaining_ = 0;
            return std::nullopt;
        }
        return static_cast<quint8>(byte);
    }

    qint64 remaining() const { return remaining_; }
    // Whether reading stopped at the region's or the input's end rather than on a failed read.
    bool endedCleanly() const { return ended_; }

private:
    QIODevice& input_;
    qint64 remaining_;
    bool ended_ = false;
};

}  // namespace

qint32 UnpackLZ77(QIODevice& output, QIODevice& input, qint32 regionSize) {
    const bool toInputEnd = regionSize == 0;
    char sizeBytes[4];
    if (input.read(sizeBytes, 4) != 4)
        return -1;
    const quint32 expandedSize = qFromLittleEndian<quint32>(sizeBytes);
    TokenReader reader(input, toInputEnd ? std::numeric_limits<qint32>::max() : regionSize);
    // Well-formed streams never read a ring position before writing it; zeros keep a damaged
    // one from reading undefined memory.
    std::array<quint8, kRingSize> ring{};
    int position = kFirstWrite;
    quint64 written = 0;
    const auto put = [&](quint8 byte) {
        ring[position] = byte;
        output.putChar(static_cast<char>(byte));
        ++written;
        position = (position + 1) % kRingSize;
    };
    bool more = true;
    while (more) {
        const std::optional<quint8> flags = reader.next();
        if (!flags)
            break;
        for (int bit = 0; bit < 8 && more; ++bit) {
            if (*flags & (1 << bit)) {
                const std::optional<quint8> literal = reader.next();
                if (!literal) {
                    more = false;
                    break;
                }
                put(*literal);
                continue;
            }
            const std::optional<quint8> b1 = reader.next();
            const std::optional<quint8> b2 = b1 ? reader.next() : std::nullopt;
            if (!b2) {
                more = false;
                break;
            }
            int offset = *b1 | ((*b2 & 0xF0) << 4);
            const int length = (*b2 & 0x0F) + 3;
            // Byte by byte: a match may overlap the bytes it is writing.
            for (int k = 0; k < length; ++k) {
                put(ring[offset]);
                offset = (offset + 1) % kRingSize;
            }
        }
    }
    const bool regionUsedUp = reader.remaining() == kSizeField;
    const bool inputUsedUp = toInputEnd && reader.endedCleanly() && reader.remaining() > 0;
    if (!regionUsedUp && !inputUsedUp)
        return -1;
    return written == expandedSize ? 0 : -2;
}

Unpacked UnpackLZ77(const QByteArray& input, qint32 regionSize) {
    QByteArray source = input;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    Unpacked unpacked{0, {}};
    QBuffer out(&unpacked.bytes);
    out.open(QIODevice::WriteOnly);
    unpacked.result = UnpackLZ77(out, in, regionSize);
    return unpacked;
}

}  // namespace zip
