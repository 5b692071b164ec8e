/*
 * Builds a large archive in memory from one fixed-seed generator, then writes it out, so each run
 * gets the same bytes.
 */
#pragma once

#include <QString>
#include <vector>

#include "tests/zip/StoredArchive.h"

namespace bench {

inline constexpr int kBigStoredEntries = 64;

// 64 entries of 1 MiB of noise, stored: 64 MiB that no compression makes smaller.
inline void writeBigStoredArchive(const QString& path) {
    std::vector<testing_support::zipbytes::Member> members;
    quint32 state = 12345;
    for (int i = 0; i < kBigStoredEntries; ++i) {
        QByteArray data(1 << 20, '\0');
        for (char& ch : data) {
            state = state * 1103515245u + 12345u;
            // The top byte is used because this generator's low bits repeat quickly: its lowest
            // byte alone cycles every 256 steps.
            ch = static_cast<char>(state >> 24);
        }
        members.push_back({QStringLiteral("entry%1.bin").arg(i).toLatin1(), data});
    }
    testing_support::zipbytes::writeFile(path, testing_support::zipbytes::storedArchive(members));
}

}  // namespace bench
