/*
 * Tells from a few raw reads what zip structures a file holds. QueryZip gathers flags from the
 * first four bytes and from an end record at the very end or, failing that, in the tail; unless
 * the query is quick, ProbeCentral may then follow the directory offset to a central and a local
 * header. CheckSFXStub hands an .exe to ReadStubHeader, which finds the end of the program image
 * with ImageEnd and walks the records behind it, moving stubLength along. All steps share the
 * handle's position, so some reads depend on the one before.
 */
#include "zip/files/FileProbes.h"

#include <QtEndian>
#include <algorithm>
#include <optional>

#include "platform/text/Windows1252Text.h"
#include "zip/archive/RecordBytes.h"
#include "zip/files/FileSystem.h"
#include "zip/files/Paths.h"

namespace zip {

namespace {

constexpr qint64 kEndRecordSize = 22;
constexpr qint64 kLocatorSize = 20;
constexpr qint64 kLargestComment = 65535;
constexpr qint64 kCentralHeaderSize = 46;

constexpr int kStubDamaged = -7;
constexpr qint64 kLongestStubText = 260;

// The end record at `at` of `bytes`.
struct EndRecord {
    quint16 thisPart;
    quint16 directoryPart;
    quint16 entriesHere;
    quint16 entries;
    quint32 directorySize;
    quint32 directoryOffset;
    quint16 commentLength;

    // The caller must have checked the signature and that all 22 bytes are there.
    EndRecord(const QByteArray& bytes, qsizetype at)
        : thisPart(u16(bytes, at + 4)),
          directoryPart(u16(bytes, at + 6)),
          entriesHere(u16(bytes, at + 8)),
          entries(u16(bytes, at + 10)),
          directorySize(u32(bytes, at + 12)),
          directoryOffset(u32(bytes, at + 16)),
          commentLength(u16(bytes, at + 20)) {}

    // A field with all bits set may stand for a value kept in a Zip64 record. It may also be a
    // real 65535, so both callers look for the locator too.
    bool needsZip64() const {
        return thisPart == 0xFFFF || directoryPart == 0xFFFF || entriesHere == 0xFFFF ||
               entries == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF;
    }
    int partFlags() const { return thisPart == 0 && directoryPart == 0 ? kQzFirstPart : 0; }
};

// A short read counts as failure. Callers that go on with file.read() count on the position left
// just past these bytes.
bool readAt(ReadHandle& file, qint64 position, qint64 count, QByteArray& bytes) {
    if (!file.seek(position))
        return false;
    bytes = file.read(count);
    return bytes.size() == count;
}

bool zip64LocatorAt(ReadHandle& file, qint64 position) {
    QByteArray locator;
    return readAt(file, position, kLocatorSize, locator) &&
           hasSignature(locator, 0, kZip64LocatorSignature);
}

// A damaged Zip64 field adds nothing: the flags found so far stand.
int probeFlags(ReadHandle& file, const EndRecord& record) {
    return std::max(0, ProbeCentral(file, record.thisPart, record.directoryOffset));
}

int headerFlags(const QByteArray& head) {
    if (head.startsWith("MZ"))
        return kQzProgram;
    if (hasSignature(head, 0, kLocalSignature))
        return kQzLocalHeader;
    if (hasSignature(head, 0, kCentralSignature))
        return kQzCentralHeader;
    if (hasSignature(head, 0, kSpanSignature))
        return kQzSpanMarker;
    return 0;
}

int searchBackwards(ReadHandle& file, qint64 size, bool quick, int flags) {
    // At most 65577 bytes. In a full tail the search goes down to position 21, so the 20 bytes of
    // a locator before the record are still in it.
    const qint64 length = std::min(size, kLargestComment + kEndRecordSize + kLocatorSize);
    QByteArray tail;
    if (!readAt(file, size - length, length, tail))
        return flags;
    const qint64 lowest = std::max<qint64>(0, length - kLargestComment - kEndRecordSize + 1);
    // The first hit from the end decides: each path below it leaves the loop, so signatures
    // further forward are not looked at.
    for (qint64 at = length - kEndRecordSize; at >= lowest; --at) {
        if (!hasSignature(tail, at, kEndSignature))
            continue;
        const EndRecord record(tail, at);
        flags |= kQzEndRecord | record.partFlags();
        // A record at 1000 with a 10-byte comment ends at 1032. A tail of 1032 bytes gives
        // kQzCommentInside alone, one of 1040 adds kQzTrailing, and one of 1030, which cuts the
        // comment short, gives kQzTrailing alone.
        const qint64 commentEnd = at + kEndRecordSize + record.commentLength;
        if (commentEnd <= length)
            flags |= kQzCommentInside;
        if (commentEnd != length)
            flags |= kQzTrailing;
        const bool zip64 = record.needsZip64() && at >= kLocatorSize &&
                           hasSignature(tail, at - kLocatorSize, kZip64LocatorSignature);
        if (zip64)
            flags |= kQzZip64;
        // The offset is of use here only when the directory starts in the same part as this
        // record, and with Zip64 the 32-bit field may be a mere placeholder.
        if (!quick && !zip64 && record.thisPart == record.directoryPart)
            return flags | probeFlags(file, record);
    }
    return flags;
}

// The name part of a name the stub carries: it must not lead anywhere else.
std::optional<QString> stubFileName(const QByteArray& text) {
    const QString name = platform::decodeWindows1252(text);
    qsizetype start = name.size();
    // Both slash kinds and the drive colon end the name: "C:\x\a" gives "a", and a text ending in
    // a separator gives nothing.
    while (start > 0 && name[start - 1] != QLatin1Char('/') &&
           name[start - 1] != QLatin1Char('\\') && name[start - 1] != QLatin1Char(':'))
        --start;
    const QString fileName = name.mid(start);
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return std::nullopt;
    return fileName;
}

// A text of the stub's name record, bounded by the file and by the longest name.
std::optional<QByteArray> readStubText(ReadHandle& file, qint64 position, quint32 length) {
    // Checked before reading, so a damaged length cannot ask for a huge buffer; the sum is 64 bits
    // wide and does not wrap.
    if (length > kLongestStubText || position + length > file.size())
        return std::nullopt;
    QByteArray text;
    if (!readAt(file, position, length, text))
        return std::nullopt;
    return text;
}

QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// Reads the record at `stubLength` with its signature and length, and moves past it.
bool skipRecord(ReadHandle& file, qint64& stubLength, quint32 signature) {
    QByteArray head;
    if (!readAt(file, stubLength, 8, head) || u32(head, 0) != signature)
        return false;
    const quint16 length = u16(head, 4);
    // The length includes the 8 bytes just read; a smaller one would leave stubLength inside this
    // record or not move it at all.
    if (length < 8)
        return false;
    stubLength += length;
    return true;
}

// Expects stubLength just past the two leading records. A local header there gives 17 and keeps
// the name ReadStubHeader made. Otherwise stubLength moves only once the central header is found,
// while archiveName is already set before the last two checks.
int readNamedStub(ReadHandle& file, QString& archiveName, qint64& stubLength) {
    QByteArray next;
    if (!readAt(file, stubLength, 12, next))
        return kStubDamaged;
    if (hasSignature(next, 0, kLocalSignature))
        return 17;
    if (!hasSignature(next, 0, 0x01145A44))
        return kStubDamaged;
    const quint32 nameLength = u32(next, 4);
    const quint32 extensionLength = u32(next, 8);
    // With stubLength 5000, a name of 8 bytes and an extension of 3, the name is at 5012, the
    // extension at 5020, the closing record at 5023 and the central header at 5035.
    qint64 position = stubLength + 12;
    const std::optional<QByteArray> nameText = readStubText(file, position, nameLength);
    if (!nameText)
        return kStubDamaged;
    position += nameLength;
    const std::optional<QByteArray> extensionText = readStubText(file, position, extensionLength);
    if (!extensionText)
        return kStubDamaged;
    position += extensionLength;
    const std::optional<QString> name = stubFileName(*nameText);
    if (!name)
        return kStubDamaged;
    // The extension so far is the ".zip" from ReadStubHeader; a carried extension text, if not
    // empty, replaces it below.
    archiveName = *name + extensionOf(archiveName);
    if (!extensionText->isEmpty()) {
        archiveName = ExtractNameOfFile(archiveName) + QLatin1Char('.') +
                      platform::decodeWindows1252(*extensionText);
    }
    QByteArray end;
    if (!readAt(file, position, 12, end) || !hasSignature(end, 0, 0x02145A44))
        return kStubDamaged;
    position += 12;
    QByteArray data;
    if (!readAt(file, position, 4, data) || !hasSignature(data, 0, kCentralSignature))
        return kStubDamaged;
    stubLength = position;
    return 2065;
}

}  // namespace

// Returns the flags, or -7 for an empty name or a file that does not open. The bar that asks for a
// quick query must be the very first character, since blanks are trimmed only after it is removed.
int QueryZip(const QString& name) {
    QString path = name;
    const bool quick = path.startsWith(QLatin1Char('|'));
    if (quick)
        path.remove(0, 1);
    path = path.trimmed();
    if (path.isEmpty())
        return -7;
    const std::unique_ptr<ReadHandle> file = fileSystem().openRead(path);
    if (!file)
        return -7;
    int flags = headerFlags(file->read(4));
    const qint64 size = file->size();
    QByteArray last;
    // An archive without a comment ends with its end record, so this one small read can settle it
    // without loading the tail.
    if (size >= kEndRecordSize && readAt(*file, size - kEndRecordSize, kEndRecordSize, last) &&
        hasSignature(last, 0, kEndSignature) && EndRecord(last, 0).commentLength == 0) {
        const EndRecord record(last, 0);
        flags |= kQzEndRecord | record.partFlags();
        const bool zip64 = record.needsZip64() && size - kEndRecordSize > kLocatorSize &&
                           zip64LocatorAt(*file, size - kEndRecordSize - kLocatorSize);
        if (zip64)
            flags |= kQzZip64;
        if (!quick && !zip64 && record.thisPart == record.directoryPart)
            return flags | probeFlags(*file, record);
    }
    // Quick queries, Zip64 archives and a directory in another part get here even after a match
    // above; the search then finds the same record again and sets its flags anew.
    flags &= 0x1F | kQzTrailing;
    return searchBackwards(*file, size, quick, flags);
}

// Returns 0 without a central header at `offset`, -5 for a damaged Zip64 field, else the flags
// found.
int ProbeCentral(ReadHandle& file, int part, qint64 offset) {
    QByteArray header;
    if (!readAt(file, offset, kCentralHeaderSize, header) ||
        !hasSignature(header, 0, kCentralSignature))
        return 0;
    int flags = kQzCentralFound;
    const quint16 versionNeeded = u16(header, 6);
    if (u16(header, 34) != part || (versionNeeded & 0xFF) > 45)
        return flags;
    qint64 localOffset = u32(header, 42);
    if (localOffset == 0xFFFFFFFF && (versionNeeded & 0xFF) == 45) {
        // The low byte is 45 here, so a larger value means that the high byte is set, as in
        // 0x032D.
        if (versionNeeded > 45)
            return -5;
        const quint16 nameLength = u16(header, 28);
        const quint16 extraLength = u16(header, 30);
        const QByteArray variable = file.read(nameLength + extraLength);
        if (variable.size() != nameLength + extraLength)
            return -5;
        const QByteArray extra = variable.mid(nameLength);
        qsizetype at = 0;
        qsizetype blockLength = -1;
        while (at + 4 <= extra.size()) {
            const quint16 tag = u16(extra, at);
            const quint16 length = u16(extra, at + 2);
            if (tag == 0x0001) {
                blockLength = length;
                break;
            }
            at += 4 + length;
        }
        if (blockLength < 0 || at + 4 + blockLength > extra.size())
            return -5;
        qsizetype field = at + 4;
        qsizetype left = blockLength;
        // The block holds 8-byte values only for escaped fields, in this order: size, compressed
        // size, local offset. With both sizes escaped the offset is 16 bytes into the block, with
        // one of them 8.
        for (const qsizetype escaped : {qsizetype{24}, qsizetype{20}}) {
            if (u32(header, escaped) != 0xFFFFFFFF)
                continue;
            if (left < 8)
                return -5;
            field += 8;
            left -= 8;
        }
        // A block that ends before the offset is no error; the local header just stays unchecked.
        if (left < 8)
            return flags;
        localOffset = qFromLittleEndian<qint64>(extra.constData() + field);
    }
    QByteArray local;
    if (readAt(file, localOffset, 4, local) && hasSignature(local, 0, kLocalSignature))
        flags |= kQzLocalFound | kQzCentralFound;
    return flags;
}

// The end of the section data of a 32-bit x86 PE program, or 0 when the file is no such program or
// is cut short.
qint64 ImageEnd(ReadHandle& file) {
    QByteArray dos;
    if (!readAt(file, 0, 64, dos) || !dos.startsWith("MZ"))
        return 0;
    QByteArray signature;
    if (!readAt(file, u32(dos, 60), 4, signature) || signature != QByteArray("PE\0\0", 4))
        return 0;
    const QByteArray header = file.read(20);
    if (header.size() != 20 || u16(header, 0) != 0x14C)
        return 0;
    // PE signature, file header and an optional header taken as 224 bytes, not read from its size
    // field: a PE header at 128 puts the section table at 376.
    const qint64 sectionsAt = qint64{u32(dos, 60)} + 4 + 20 + 224;
    const qint64 count = u16(header, 2);
    QByteArray sections;
    if (!readAt(file, sectionsAt, count * 40, sections))
        return 0;
    qint64 end = 0;
    // Sections need not lie in table order, so the largest file offset plus size wins; 64-bit sums
    // keep damaged values from wrapping.
    for (qint64 i = 0; i < count; ++i)
        end = std::max(end, qint64{u32(sections, i * 40 + 20)} + u32(sections, i * 40 + 16));
    return end <= file.size() ? end : 0;
}

// Returns 0 when there is no program image; archiveName is then unchanged.
int ReadStubHeader(ReadHandle& file, QString& archiveName, qint64& stubLength) {
    stubLength = ImageEnd(file);
    if (stubLength <= 0)
        return 0;
    archiveName = ExtractNameOfFile(archiveName) + QStringLiteral(".zip");
    QByteArray head;
    if (!readAt(file, stubLength, 8, head))
        return kStubDamaged;
    const quint32 signature = u32(head, 0);
    if (signature == 0x0C005A44) {
        if (!skipRecord(file, stubLength, signature))
            return kStubDamaged;
        QByteArray next;
        if (!readAt(file, stubLength, 8, next))
            return kStubDamaged;
        if (hasSignature(next, 0, kCentralSignature))
            return 2068;
        return hasSignature(next, 0, kLocalSignature) ? 20 : kStubDamaged;
    }
    if (signature == 0x01005A44) {
        // The second record is looked for where the first call left stubLength, so the order
        // matters.
        if (!skipRecord(file, stubLength, signature) || !skipRecord(file, stubLength, 0x010A5A44))
            return kStubDamaged;
        return readNamedStub(file, archiveName, stubLength);
    }
    // Other data follows the image; stubLength still tells where it starts.
    return 1;
}

// For a name without ".exe" or a file that does not open, neither output is touched.
int CheckSFXStub(const QString& name, QString& archiveName, qint64& stubLength) {
    if (!name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return 0;
    const std::unique_ptr<ReadHandle> file = fileSystem().openRead(name);
    if (!file)
        return kStubDamaged;
    archiveName = name;
    return ReadStubHeader(*file, archiveName, stubLength);
}

}  // namespace zip
