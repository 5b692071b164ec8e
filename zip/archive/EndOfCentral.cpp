/*
 * Reads and writes the records that close a zip archive and lead to its central directory.
 * CheckEOC drives reading: ReadEOC finds the end record and takes its fields, then ReadZip64EOC
 * replaces those whose 16-bit or 32-bit field was at its escape value. Both share stored_, the raw
 * fields as found, which decides what may be replaced. WriteEOC goes the other way, adding the
 * zip64 record and locator as soon as one field needs its escape. Failures are returned as
 * negative message ids, and results above zero are status flags.
 */
#include "zip/archive/EndOfCentral.h"

#include <QtEndian>
#include <algorithm>
#include <limits>

#include "zip/archive/RecordBytes.h"
#include "zip/component/EZipArchiver.h"

namespace zip {

namespace {

constexpr qint64 kEndSize = 22;
constexpr qint64 kLocatorSize = 20;
constexpr qint64 kZip64EndSize = 56;
constexpr qint64 kLargestComment = 65535;
// The comment's length is a 16-bit field, so the end record starts within the last 65535 + 22 =
// 65557 bytes unless other data follows the archive.
constexpr qint64 kScanWindow = kLargestComment + kEndSize;
constexpr quint64 kInt64Max = static_cast<quint64>(std::numeric_limits<qint64>::max());
constexpr quint64 kInt32Max = static_cast<quint64>(std::numeric_limits<qint32>::max());

quint16 le16(const char* at) {
    return qFromLittleEndian<quint16>(at);
}
quint32 le32(const char* at) {
    return qFromLittleEndian<quint32>(at);
}
quint64 le64(const char* at) {
    return qFromLittleEndian<quint64>(at);
}

// A 16-bit field at or above its escape is written as the escape.
quint32 field16(qint64 value, bool& escaped) {
    // 65535 itself must be escaped too, since a reader takes that value as a pointer to the zip64
    // record. The flag is only ever set, so one call after another can share it.
    if (value >= 0xFFFF || value < 0) {
        escaped = true;
        return 0xFFFF;
    }
    return static_cast<quint32>(value);
}
quint32 field32(qint64 value, bool& escaped) {
    if (value >= 0xFFFFFFFFLL || value < 0) {
        escaped = true;
        return 0xFFFFFFFFu;
    }
    return static_cast<quint32>(value);
}

}  // namespace

bool TZAEOC::IsZip64Locator(const char* block) {
    return le32(block) == kZip64LocatorSignature;
}

// Needs 22 readable bytes at record. The raw values are kept in stored_, as ReadZip64EOC must
// later know which fields held their escape.
int TZAEOC::takeEndRecord(const char* record, int status) {
    stored_ = {le16(record + 4),  le16(record + 6),  le16(record + 8),
               le16(record + 10), le32(record + 12), le32(record + 16)};
    // This replaces what ReadEOC concluded from the first bytes of the file. A part number of
    // 0xFFFF is an escape and says nothing about parts.
    Spanned = stored_.thisPart != 0 && stored_.thisPart != 0xFFFF;
    SetDiskNumber(stored_.thisPart);
    SetNumberOfParts(stored_.thisPart + 1);
    TotalEntries = stored_.totalEntries;
    CentralEntries = stored_.entriesHere;
    CentralDiskNo = stored_.directoryPart;
    CentralOffset = stored_.directoryOffset;
    CentralSize = stored_.directorySize;
    if (stored_.totalEntries == 0xFFFF || stored_.directoryOffset == 0xFFFFFFFFu ||
        stored_.entriesHere == 0xFFFF || stored_.directorySize == 0xFFFFFFFFu ||
        stored_.thisPart == 0xFFFF || stored_.directoryPart == 0xFFFF)
        status |= eocZip64;
    return status & (eocBadComment | eocPrefixed | eocZip64);
}

int TZAEOC::ReadEOC() {
    zipComment_.clear();
    SetDiskNumber(0);
    SetNumberOfParts(0);
    CentralEntries = TotalEntries = CentralDiskNo = 0;
    CentralOffset = CentralSize = EOCOffset = PrefixSize = 0;
    Z64VersionMadeBy = Z64VersionNeeded = 0;
    Spanned = false;
    stored_ = {};
    zip64EndAt_ = -1;
    // A file that exists but will not open is reported differently from one that is missing.
    if (!IsOpen() && !Open(0x20))
        return fileSystem().status(FileName()).exists ? -kZipIdCannotOpen : -kZipIdNoInput;

    SetArchiveKind(0);
    char start[8];
    if (Seek(0, 0) != 0 || Read(start, 4) != 4)
        return -kZipIdNotAnArchive;
    // An unknown start is not refused: the kind stays 0 and the search for the end record goes on.
    if (start[0] == 'M' && start[1] == 'Z') {
        SetArchiveKind(3);
    } else if (le32(start) == kLocalSignature) {
        SetArchiveKind(1);
    } else if (le32(start) == kSpanSignature && Read(start + 4, 4) == 4 &&
               le32(start + 4) == kLocalSignature) {
        SetArchiveKind(2);
        Spanned = true;
    }

    // Seeking to 22 bytes before the end also yields the file size, and it fails for a file too
    // short to hold an end record.
    const qint64 last = Seek(-kEndSize, 2);
    if (last < 0)
        return -kZipIdNotAnArchive;
    qint64 size = last + kEndSize;
    SetFileSize(size);
    char tail[kEndSize];
    if (Read(tail, kEndSize) != kEndSize)
        return -kZipIdEndReadError;
    // An archive without a comment ends with its end record, so this read spares it the larger
    // scan below.
    if (le32(tail) == kEndSignature) {
        EOCOffset = last;
        // A comment announced with no byte left for it.
        return takeEndRecord(tail, le16(tail + 20) != 0 ? eocBadComment : eocFound);
    }

    const qint64 window = std::min(size, kScanWindow);
    if (Seek(size - window, 0) < 0)
        return -kZipIdSeekError;
    QByteArray buffer(window, '\0');
    if (Read(buffer.data(), window) != window)
        return -kZipIdEndReadError;
    // Scans backwards, so the signature nearest the end wins. Starting 22 bytes before the end
    // keeps the whole record inside the buffer. In a 1000-byte file with a 10-byte comment, the
    // match is at 968 and available is 1000 - 968 - 22 = 10.
    for (qint64 at = window - kEndSize; at >= 0; --at) {
        if (u32(buffer, at) != kEndSignature)
            continue;
        EOCOffset = size - (window - at);
        int status = eocFound;
        const qint64 available = window - at - kEndSize;
        const qint64 commentLength = std::min<qint64>(available, u16(buffer, at + 20));
        zipComment_ = buffer.mid(at + kEndSize, commentLength);
        // Bytes follow the comment. With 15 bytes after the record and a stated length of 10, the
        // comment keeps 10, the file size is set 5 lower and the status tells the caller.
        if (commentLength != available) {
            size = EOCOffset + kEndSize + commentLength;
            SetFileSize(size);
            status = eocBadComment;
        }
        return takeEndRecord(buffer.constData() + at, status);
    }
    return -kZipIdNotAnArchive;
}

// Returns the record's offset and leaves its bytes in record, or returns -1. The stated offset is
// tried first, then the place directly before the locator. With 100 bytes put in front, the
// locator may say 5000 while it stands at 5156 itself, and the record is found at 5156 - 56 =
// 5100.
qint64 TZAEOC::findZip64End(const char* locator, qint64 locatorAt, char* record) {
    const quint64 stated = le64(locator + 8);
    const qint64 before = locatorAt - kZip64EndSize;
    const auto recordAt = [&](qint64 at) {
        return Seek(at, 0) == at && Read(record, kZip64EndSize) == kZip64EndSize &&
               le32(record) == kZip64EndSignature;
    };
    if (before < 0)
        return -1;
    // Comparing as unsigned before the cast keeps a huge stated offset from turning negative.
    if (stated <= static_cast<quint64>(before) && recordAt(static_cast<qint64>(stated)))
        return static_cast<qint64>(stated);
    // Bytes put in front of the archive move the record away from where the locator says.
    if (static_cast<quint64>(before) != stated && recordAt(before))
        return before;
    return -1;
}

int TZAEOC::ReadZip64EOC(int status) {
    if (status <= 0 || (status & eocZip64) == 0)
        return status;
    const qint64 locatorAt = EOCOffset - kLocatorSize;
    if (locatorAt < 0)
        return status;
    if (Seek(locatorAt, 0) < 0)
        return -kZipIdSeekError;
    char locator[kLocatorSize];
    if (Read(locator, kLocatorSize) != kLocatorSize)
        return -kZipIdEndReadError;
    // The point where the central directory should end: the end record, or the zip64 record once
    // one is found.
    quint64 reference = static_cast<quint64>(EOCOffset);
    char record[kZip64EndSize];
    // Without its record the block is no locator, just bytes that look like one (the end of a
    // comment, say): the end record's values stand as written.
    const qint64 recordAt = IsZip64Locator(locator) ? findZip64End(locator, locatorAt, record) : -1;
    if (recordAt >= 0) {
        Zip64 = true;
        const quint32 parts = le32(locator + 16);
        if (parts > kInt32Max)
            return -kZipIdNotAnArchive;
        SetNumberOfParts(static_cast<int>(parts));
        SetDiskNumber(static_cast<int>(parts) - 1);
        // The locator must place the record on the last part. A part count of 0 fails here as
        // well, because an unsigned field cannot equal -1.
        if (static_cast<qint64>(le32(locator + 4)) != static_cast<qint64>(parts) - 1)
            return -kZipIdEndReadError;
        Z64VersionNeeded = le16(record + 14);
        const quint64 recordSize = le64(record + 4);
        // The stored size leaves out the record's first 12 bytes, so 44 is the least that covers
        // the 56 bytes read here.
        if ((Z64VersionNeeded & 0xFF) > 45 || recordSize < 44)
            return -kZipIdUnsupportedVersion;
        // Keeps the addition of 12 below from overflowing.
        if (recordSize > kInt64Max - 12)
            return -kZipIdNotAnArchive;
        // Every value is checked before any is taken: a refused record changes nothing.
        const quint32 directoryPart = le32(record + 20);
        const quint64 entriesHere = le64(record + 24);
        const quint64 totalEntries = le64(record + 32);
        const quint64 directorySize = le64(record + 40);
        const quint64 directoryOffset = le64(record + 48);
        // A 64-bit value matters only where the end record held the escape; a field that is not
        // used cannot cause a refusal.
        if ((stored_.directoryPart == 0xFFFF && directoryPart > kInt32Max) ||
            (stored_.totalEntries == 0xFFFF && totalEntries > kInt32Max) ||
            (stored_.entriesHere == 0xFFFF && entriesHere > kInt32Max) ||
            (stored_.directorySize == 0xFFFFFFFFu && directorySize > kInt64Max) ||
            (stored_.directoryOffset == 0xFFFFFFFFu && directoryOffset > kInt64Max))
            return -kZipIdNotAnArchive;
        Z64RecordSize = static_cast<qint64>(recordSize) + 12;
        Z64VersionMadeBy = le16(record + 12);
        // With 70000 entries in a small directory, the two counts come from here while the
        // directory's size and offset keep their 32-bit values.
        if (stored_.directoryPart == 0xFFFF)
            CentralDiskNo = static_cast<int>(directoryPart);
        if (stored_.totalEntries == 0xFFFF)
            TotalEntries = static_cast<int>(totalEntries);
        if (stored_.entriesHere == 0xFFFF)
            CentralEntries = static_cast<int>(entriesHere);
        if (stored_.directorySize == 0xFFFFFFFFu)
            CentralSize = static_cast<qint64>(directorySize);
        if (stored_.directoryOffset == 0xFFFFFFFFu)
            CentralOffset = static_cast<qint64>(directoryOffset);
        zip64EndAt_ = recordAt;
        reference = static_cast<quint64>(recordAt);
    }
    // Only a directory on the record's own part shows bytes standing before the archive: one
    // on an earlier part ends where that part ends.
    qint64 prefix = 0;
    // What remains after taking the directory's size and offset from its end is the space before
    // the archive: 5100 - 300 - 4700 = 100. The values come from the file, so the subtractions are
    // checked for overflow.
    if (CentralDiskNo == DiskNumber() &&
        (__builtin_sub_overflow(static_cast<qint64>(reference), CentralSize, &prefix) ||
         __builtin_sub_overflow(prefix, CentralOffset, &prefix)))
        return -kZipIdNotAnArchive;
    PrefixSize = prefix;
    return prefix != 0 ? status | eocPrefixed : status;
}

// A quick check leaves escaped fields as the end record has them and PrefixSize at 0. The zip64
// flag is masked out of the result, so callers see only the comment and prefix flags.
int TZAEOC::CheckEOC(bool quick) {
    try {
        int result = ReadEOC();
        // This comparison may let other flags through, which does no harm because ReadZip64EOC
        // tests for eocZip64 itself.
        if (result >= eocZip64 && !quick)
            result = ReadZip64EOC(result);
        return result > 0 ? result & (eocBadComment | eocPrefixed) : result;
    } catch (const EZipArchiver& e) {
        Close();
        return -e.id();
    } catch (...) {
        Close();
        throw;
    }
}

// An end signature inside the comment would be met first by ReadEOC's backward scan and taken for
// the real record.
bool TZAEOC::CommentFits(const QByteArray& comment) {
    return comment.size() <= kLargestComment && !comment.contains("PK\x05\x06");
}

// On success the result is the size of the end record with its comment, 22 plus the comment's
// length, even when zip64 records were written too.
int TZAEOC::WriteEOC() {
    if (!CommentFits(zipComment_))
        return -kZipIdEndWriteError;
    SetNumberOfParts(DiskNumber() + 1);
    bool zip64 = false;
    QByteArray end;
    put32(end, kEndSignature);
    put16(end, field16(NumberOfParts() - 1, zip64));
    put16(end, field16(CentralDiskNo, zip64));
    // 70000 entries are written as 0xFFFF here and set zip64, and the true count goes into the
    // 64-bit record below.
    put16(end, field16(CentralEntries, zip64));
    put16(end, field16(TotalEntries, zip64));
    put32(end, field32(CentralSize, zip64));
    put32(end, field32(CentralOffset, zip64));
    // Needs no escape, since CommentFits has limited the length to 65535.
    put16(end, static_cast<quint32>(zipComment_.size()));
    end += zipComment_;
    const qint64 written = kEndSize + zipComment_.size();

    // The end record moved to a part of its own: it names that part (sets stop before part
    // 1000, so the number always fits) and holds no entries.
    const auto movedTo = [&](QByteArray& record, qsizetype at) {
        CentralEntries = 0;
        SetNumberOfParts(DiskNumber() + 1);
        if (qFromLittleEndian<quint16>(record.constData() + at + 4) != 0xFFFF)
            qToLittleEndian<quint16>(static_cast<quint16>(DiskNumber()), record.data() + at + 4);
        qToLittleEndian<quint16>(0, record.data() + at + 8);
    };

    if (!zip64) {
        WriteResult put = Write(end.constData(), end.size(), {false, true, true});
        // A new part was begun, so the part number and entry count already in the block are out of
        // date; they are patched before the block is written again.
        if (put.newPart) {
            movedTo(end, 0);
            put = Write(end.constData(), end.size(), {false, true, false});
        }
        return put.count == end.size() ? static_cast<int>(written) : -kZipIdEndWriteError;
    }

    Zip64 = true;
    QByteArray record;
    put32(record, kZip64EndSignature);
    // The 56 bytes of the record less its first 12, matching the 12 that ReadZip64EOC adds back.
    put64(record, 44);
    put16(record, 45);
    put16(record, 45);
    put32(record, static_cast<quint32>(DiskNumber()));
    put32(record, static_cast<quint32>(CentralDiskNo));
    put64(record, static_cast<quint64>(CentralEntries));
    put64(record, static_cast<quint64>(TotalEntries));
    put64(record, static_cast<quint64>(CentralSize));
    put64(record, static_cast<quint64>(CentralOffset));
    // The record may not fit what is left of the part: then it and the end record name the
    // part it moved to, as a reader looks for both there.
    WriteResult putRecord = Write(record.constData(), record.size(), {false, true, true});
    if (putRecord.newPart) {
        movedTo(end, 0);
        // Offsets 16 and 24 hold the record's own part and the entries on that part, which must
        // agree with the patched end record.
        qToLittleEndian<quint32>(static_cast<quint32>(DiskNumber()), record.data() + 16);
        qToLittleEndian<quint64>(0, record.data() + 24);
        putRecord = Write(record.constData(), record.size(), {false, true, false});
    }
    // A negative count is passed on as the error code, while a short write becomes the general
    // end-record error.
    if (putRecord.count != kZip64EndSize)
        return putRecord.count < 0 ? static_cast<int>(putRecord.count) : -kZipIdEndWriteError;
    Z64RecordSize = kZip64EndSize;
    Z64VersionMadeBy = Z64VersionNeeded = 45;

    QByteArray piece;
    put32(piece, kZip64LocatorSignature);
    // Part and offset come from the write itself, so they name the place where the record really
    // landed.
    put32(piece, static_cast<quint32>(putRecord.part));
    put64(piece, static_cast<quint64>(putRecord.offset));
    put32(piece, static_cast<quint32>(DiskNumber() + 1));
    // Locator and end record go out as one block because ReadZip64EOC expects the locator exactly
    // 20 bytes before the end record.
    piece += end;
    WriteResult put = Write(piece.constData(), piece.size(), {false, true, true});
    if (put.newPart) {
        // The end record starts at 20 in this buffer, after the locator.
        movedTo(piece, 20);
        qToLittleEndian<quint32>(static_cast<quint32>(DiskNumber() + 1), piece.data() + 16);
        put = Write(piece.constData(), piece.size(), {false, true, false});
    }
    return put.count == piece.size() ? static_cast<int>(written) : -kZipIdEndWriteError;
}

}  // namespace zip
