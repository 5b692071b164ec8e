#pragma once

#include <QByteArray>
#include <vector>

#include "tests/zip/ZipBytes.h"

namespace testing_support::zipbytes {

struct Member {
    QByteArray name;
    QByteArray data;
};

// Stored entries with their CRC after `prefix`, offsets counted from the file's start unless
// `offsetsFromArchive`, as a stub copied in front of an archive leaves them. The Zip64 end
// records come with 65535 entries or more, or with `zip64End`.
inline QByteArray storedArchive(const std::vector<Member>& members, const QByteArray& prefix = {},
                                const QByteArray& comment = {}, bool offsetsFromArchive = false,
                                bool zip64End = false) {
    QByteArray body;
    QByteArray directory;
    for (const Member& m : members) {
        const quint32 offset =
            static_cast<quint32>(body.size() + (offsetsFromArchive ? 0 : prefix.size()));
        const quint32 crc = crcOf(m.data);
        const quint32 size = static_cast<quint32>(m.data.size());
        const quint32 nameSize = static_cast<quint32>(m.name.size());
        body += le32(0x04034B50) + le16(10) + le16(0) + le16(0) + le32(0x50210000) + le32(crc) +
                le32(size) + le32(size) + le16(nameSize) + le16(0) + m.name + m.data;
        directory += le32(0x02014B50) + le16(0x0314) + le16(10) + le16(0) + le16(0) +
                     le32(0x50210000) + le32(crc) + le32(size) + le32(size) + le16(nameSize) +
                     le16(0) + le16(0) + le16(0) + le16(0) + le32(0) + le32(offset) + m.name;
    }
    EndFields end;
    end.entries = static_cast<quint32>(members.size());
    end.directorySize = static_cast<quint32>(directory.size());
    end.directoryOffset =
        static_cast<quint32>(body.size() + (offsetsFromArchive ? 0 : prefix.size()));
    end.comment = comment;
    // More entries than the end record counts go into the Zip64 end record.
    QByteArray zip64;
    if (members.size() >= 0xFFFF || zip64End) {
        const quint64 recordAt = end.directoryOffset + static_cast<quint64>(directory.size());
        zip64 = le32(0x06064B50) + le64(44) + le16(45) + le16(45) + le32(0) + le32(0) +
                le64(members.size()) + le64(members.size()) + le64(end.directorySize) +
                le64(end.directoryOffset) + le32(0x07064B50) + le32(0) + le64(recordAt) + le32(1);
        end.entries = 0xFFFF;
    }
    return prefix + body + directory + zip64 + endRecord(end);
}

// Bytes that do not compress, the same for the same seed.
inline QByteArray noise(int size, int seed) {
    QByteArray bytes(size, '\0');
    quint32 state = static_cast<quint32>(seed) * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The largest part of the sets made from thirteenSetMembers.
constexpr qint64 kThirteenSetPart = 128 * 1024;

// Thirteen entries that need three 128 KiB parts, and two once one of them is gone.
inline std::vector<Member> thirteenSetMembers() {
    std::vector<Member> members;
    for (int at = 1; at <= 13; ++at)
        members.push_back({QByteArray("file") + QByteArray::number(at).rightJustified(2, '0') +
                               QByteArray(".bin"),
                           noise(20300, at)});
    return members;
}

}  // namespace testing_support::zipbytes
