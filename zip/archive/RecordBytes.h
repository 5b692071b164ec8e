/*
 * Reads and builds zip record fields at byte level, whatever the byte order of the machine: the
 * readers take an offset into a byte array, the writers append to its end.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <QtGlobal>

// Signatures and little-endian fields of the records of a zip archive.
namespace zip {

inline constexpr quint32 kLocalSignature = 0x04034B50;
inline constexpr quint32 kCentralSignature = 0x02014B50;
inline constexpr quint32 kSpanSignature = 0x08074B50;
// The same value as the span signature, so only the place where it is found tells the two apart.
inline constexpr quint32 kDescriptorSignature = 0x08074B50;
inline constexpr quint32 kEndSignature = 0x06054B50;
inline constexpr quint32 kZip64LocatorSignature = 0x07064B50;
inline constexpr quint32 kZip64EndSignature = 0x06064B50;

// The readers check no bounds: the caller makes sure that the whole field lies inside `bytes`.
inline quint16 u16(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
inline quint32 u32(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
inline quint64 u64(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint64>(bytes.constData() + at);
}
// Checks the bounds itself, so a negative offset or a cut-off tail simply gives false.
inline bool hasSignature(const QByteArray& bytes, qsizetype at, quint32 signature) {
    return at >= 0 && at + 4 <= bytes.size() && u32(bytes, at) == signature;
}

inline void put16(QByteArray& bytes, quint32 value) {
    bytes.append(static_cast<char>(value & 0xFF)).append(static_cast<char>((value >> 8) & 0xFF));
}
// Low half first: 0x04034B50 is appended as 50 4B 03 04.
inline void put32(QByteArray& bytes, quint32 value) {
    put16(bytes, value & 0xFFFF);
    put16(bytes, value >> 16);
}
inline void put64(QByteArray& bytes, quint64 value) {
    put32(bytes, static_cast<quint32>(value));
    put32(bytes, static_cast<quint32>(value >> 32));
}

}  // namespace zip
