/*
 * Builds ZIP records as byte strings for the tests to join into small archives. The integer
 * helpers fix the byte order, the header builders lay out local, central and end records from
 * them, and singleEntryArchive shows how offsets and sizes tie these together. Nothing is checked
 * for consistency, so a test can describe a damaged archive by giving wrong fields.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

#include "zip/engine/Crc32.h"

// Little-endian pieces of archives and program images, put together by the tests byte by byte.
namespace testing_support::zipbytes {

// Bits above the lowest 16 are dropped: 0x1234 gives 34 12, and 0x10000 gives 00 00.
inline QByteArray le16(quint32 value) {
    QByteArray bytes;
    bytes.append(static_cast<char>(value & 0xFF)).append(static_cast<char>((value >> 8) & 0xFF));
    return bytes;
}

inline QByteArray le32(quint32 value) {
    return le16(value & 0xFFFF) + le16(value >> 16);
}

inline QByteArray le64(quint64 value) {
    return le32(static_cast<quint32>(value)) + le32(static_cast<quint32>(value >> 32));
}

// One extra-field block: tag, data size, data.
inline QByteArray extraBlock(quint32 tag, const QByteArray& data) {
    return le16(tag) + le16(static_cast<quint32>(data.size())) + data;
}

// Starts from a CRC of 0, as for the first block of data.
inline quint32 crcOf(const QByteArray& bytes) {
    return zip::engine::UpdateCRC32(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    bytes.size(), 0);
}

// A stored entry: 30 fixed bytes, the name, then the data. Its CRC field is 0 whatever the data,
// so use storedArchive where the CRC matters.
inline QByteArray localHeader(const QByteArray& name, const QByteArray& data) {
    return le32(0x04034B50) + le16(20) + le16(0) + le16(0) + le32(0) + le32(0) +
           le32(static_cast<quint32>(data.size())) + le32(static_cast<quint32>(data.size())) +
           le16(static_cast<quint32>(name.size())) + le16(0) + name + data;
}

// `sizes` fills both the compressed and the uncompressed size. The lengths of name and extra field
// are taken from the bytes themselves.
struct CentralFields {
    quint32 versionNeeded = 20;
    quint32 sizes = 0;
    quint32 diskStart = 0;
    quint32 localOffset = 0;
    QByteArray extra;
};

// Takes 46 bytes plus name and extra field.
inline QByteArray centralHeader(const QByteArray& name, const CentralFields& f) {
    return le32(0x02014B50) + le16(20) + le16(f.versionNeeded) + le16(0) + le16(0) + le32(0) +
           le32(0) + le32(f.sizes) + le32(f.sizes) + le16(static_cast<quint32>(name.size())) +
           le16(static_cast<quint32>(f.extra.size())) + le16(0) + le16(f.diskStart) + le16(0) +
           le32(0) + le32(f.localOffset) + name + f.extra;
}

// The defaults describe a single-part archive with one entry.
struct EndFields {
    quint32 thisPart = 0;
    quint32 directoryPart = 0;
    quint32 entries = 1;
    quint32 directorySize = 0;
    quint32 directoryOffset = 0;
    QByteArray comment;
};

// The count goes into both the entries of this part and the total, at bytes 8 and 10. Without a
// comment the record is 22 bytes long.
inline QByteArray endRecord(const EndFields& f) {
    return le32(0x06054B50) + le16(f.thisPart) + le16(f.directoryPart) + le16(f.entries) +
           le16(f.entries) + le32(f.directorySize) + le32(f.directoryOffset) +
           le16(static_cast<quint32>(f.comment.size())) + f.comment;
}

// One stored entry "a.txt" holding "hello", after `prefix`.
inline QByteArray singleEntryArchive(const QByteArray& prefix = {},
                                     const QByteArray& comment = {}) {
    // This is 30 + 5 + 5 = 40 bytes and the directory 46 + 5 = 51, so without prefix and comment
    // the archive has 113.
    const QByteArray local = localHeader("a.txt", "hello");
    CentralFields central;
    central.sizes = 5;
    central.localOffset = static_cast<quint32>(prefix.size());
    const QByteArray directory = centralHeader("a.txt", central);
    EndFields end;
    end.directorySize = static_cast<quint32>(directory.size());
    // The prefix is counted in, so the offsets hold from the start of the file.
    end.directoryOffset = static_cast<quint32>(prefix.size() + local.size());
    end.comment = comment;
    return prefix + local + directory + endRecord(end);
}

// Replaces an existing file, and reports a short write as false.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace testing_support::zipbytes
