/*
 * Builds an LZ77 stream: four little-endian size bytes, then groups of one flag byte and up to
 * eight tokens. The search and the ring update share `position`, so each match is measured against
 * what a decoder would hold at that moment. Empty input gives four zero bytes.
 */
#pragma once

#include <QByteArray>
#include <array>

// Packs bytes into the form the resource decoder reads, with greedy longest matches over the
// same zero-filled ring. The program only decodes; tests build their resources with this.
namespace testing_support {

inline QByteArray packLz77(const QByteArray& data) {
    constexpr int kRing = 4096;
    std::array<char, kRing> ring{};
    int position = 0xFF0;
    QByteArray packed(4, '\0');
    const auto size = static_cast<quint32>(data.size());
    for (int i = 0; i < 4; ++i)
        packed[i] = static_cast<char>(size >> (8 * i));
    qsizetype flagAt = -1;
    int token = 8;
    qsizetype i = 0;
    while (i < data.size()) {
        if (token == 8) {
            flagAt = packed.size();
            packed.append('\0');
            token = 0;
        }
        int bestOffset = 0;
        int bestLength = 0;
        for (int offset = 0; offset < kRing; ++offset) {
            int length = 0;
            while (length < 18 && i + length < data.size()) {
                const int source = (offset + length) % kRing;
                const int distance = (source - position + kRing) % kRing;
                // A cell this match has already overwritten must come from the data, as in a
                // decoder. After one 'a' at 4080, offset 4080 goes on matching a run of 'a'
                // through cell 4081.
                const char byte = distance < length ? data[i + distance] : ring[source];
                if (byte != data[i + length])
                    break;
                ++length;
            }
            if (length > bestLength) {
                bestLength = length;
                bestOffset = offset;
            }
        }
        if (bestLength >= 3) {
            // Offset 0xFF0 with length 5 becomes F0 F2: low offset byte, high offset bits, then
            // length minus 3. Four bits hold up to 15, hence the limit of 18.
            packed.append(static_cast<char>(bestOffset & 0xFF));
            packed.append(static_cast<char>(((bestOffset >> 4) & 0xF0) | (bestLength - 3)));
        } else {
            bestLength = 1;
            // A set bit marks a literal, lowest bit first.
            packed[flagAt] = static_cast<char>(packed[flagAt] | (1 << token));
            packed.append(data[i]);
        }
        for (int k = 0; k < bestLength; ++k) {
            ring[position] = data[i + k];
            position = (position + 1) % kRing;
        }
        i += bestLength;
        ++token;
    }
    return packed;
}

}  // namespace testing_support
