/*
 * Locates the first icon image inside a 32-bit Windows program held in memory, and either wraps it
 * as an icon file or overwrites it with an image of the same format. Both public operations start
 * with FindIconImage, which finds the resource section through the section table and then walks
 * the type, name and language levels of the resource tree. The place it returns is an offset into
 * the whole program, not into the section. Failures travel up as negative message ids, and a
 * replacement never changes the program's length, so none of its headers need adjusting.
 */
#include "zip/sfx/PeIcon.h"

#include <algorithm>

#include "zip/archive/RecordBytes.h"

namespace zip {

namespace {

constexpr qsizetype kDosHeaderSize = 64;
constexpr qsizetype kPeHeadersSize = 248;  // signature, file header, 32-bit optional header
// The signature and file header take 24 bytes and the optional header's fixed fields 96; two
// 8-byte directory slots come before the resource one, which puts it at 136.
constexpr qsizetype kResourceDirectoryAt = 24 + 96 + 2 * 8;
constexpr qsizetype kSectionHeaderSize = 40;
constexpr qsizetype kDirectoryHeaderSize = 16;
constexpr qsizetype kDirectoryEntrySize = 8;
constexpr qsizetype kDataEntrySize = 16;
constexpr qsizetype kBitmapHeaderSize = 40;
constexpr qsizetype kIconFileHeaderSize = 6;
constexpr qsizetype kIconEntrySize = 16;
constexpr quint32 kSubdirectory = 0x80000000;
constexpr quint32 kNamedEntry = 0x80000000;
constexpr quint32 kIconType = 3;
constexpr quint32 kFirstIcon = 1;

// The sum is made in 64 bits, so an offset and a length taken from 32-bit fields cannot wrap round
// and pass as small.
bool inside(const QByteArray& bytes, qint64 at, qint64 length) {
    return at >= 0 && length >= 0 && at + length <= bytes.size();
}

struct ResourceSection {
    quint32 virtualAddress = 0;
    qint64 rawOffset = 0;
    qint64 end = 0;  // the end of its raw data that lies inside the stub
};

// The entry of the directory at `directory` (section-relative): with `id`, or the first one for
// a negative id. Its offset field, or a negative message id.
qint64 directoryEntry(const QByteArray& stub, const ResourceSection& section, qint64 directory,
                      qint64 id) {
    const qint64 at = section.rawOffset + directory;
    if (directory < 0 || at + kDirectoryHeaderSize > section.end)
        return -kZipIdBrowsingResources;
    // Entries with string names and entries with numeric ids are counted separately but lie in one
    // run, so the bounds check and the loop cover both.
    const qint64 named = u16(stub, at + 12);
    const qint64 count = named + u16(stub, at + 14);
    if (at + kDirectoryHeaderSize + count * kDirectoryEntrySize > section.end)
        return -kZipIdBrowsingResources;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 entry = at + kDirectoryHeaderSize + i * kDirectoryEntrySize;
        const quint32 name = u32(stub, entry);
        // A string-named entry has the top bit set and is never compared with an id. The 32-bit
        // field is returned as a non-negative 64-bit number even with its own top bit set, so it
        // cannot be taken for a negative message id.
        if (id < 0 || (!(name & kNamedEntry) && name == id))
            return u32(stub, entry + 4);
    }
    return -kZipIdNoIconResources;
}

int findSection(const QByteArray& stub, ResourceSection& section) {
    if (!inside(stub, 0, kDosHeaderSize) || !stub.startsWith("MZ"))
        return -kZipIdNotAnExe;
    // Offset 60 of the DOS header holds the position of the PE header, whose signature is the
    // letters PE and two zero bytes.
    const qint64 pe = u32(stub, 60);
    if (!inside(stub, pe, kPeHeadersSize) || !hasSignature(stub, pe, 0x00004550))
        return -kZipIdNotAnExe;
    const quint32 address = u32(stub, pe + kResourceDirectoryAt);
    if (address == 0 || u32(stub, pe + kResourceDirectoryAt + 4) == 0)
        return -kZipIdNoResources;
    const qint64 count = u16(stub, pe + 6);
    const qint64 sections = pe + kPeHeadersSize;
    if (!inside(stub, sections, count * kSectionHeaderSize))
        return -kZipIdReadingSections;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 header = sections + i * kSectionHeaderSize;
        // The section has to begin exactly at the resource directory's address. That makes offsets
        // within the resource tree the same as offsets from the section's start, as directoryEntry
        // assumes.
        if (u32(stub, header + 12) != address)
            continue;
        section.virtualAddress = address;
        section.rawOffset = u32(stub, header + 20);
        // A section that claims more than the stub holds is cut off: raw offset 1000 and size 512
        // in a stub of 1200 bytes end at 1200.
        section.end = std::min<qint64>(section.rawOffset + u32(stub, header + 16), stub.size());
        return 0;
    }
    return -kZipIdNoResources;
}

// The bitmap header fields of an icon image.
struct ImageFormat {
    qint32 width = 0;
    qint32 height = 0;
    quint16 bits = 0;
    bool operator==(const ImageFormat&) const = default;
};

// Only images that open with a 40-byte bitmap header are accepted; one stored as PNG fails the
// size field test. `format` is untouched on failure.
bool formatOf(const QByteArray& bytes, qint64 at, qint64 size, ImageFormat& format) {
    if (size < kBitmapHeaderSize || !inside(bytes, at, kBitmapHeaderSize) ||
        u32(bytes, at) != kBitmapHeaderSize)
        return false;
    format.width = static_cast<qint32>(u32(bytes, at + 4));
    // An icon's bitmap height counts the colour rows and the mask rows together, so a stored 64
    // means an image 32 high.
    format.height = static_cast<qint32>(u32(bytes, at + 8)) / 2;
    format.bits = u16(bytes, at + 14);
    return true;
}

}  // namespace

// Sets `place` only on success.
int FindIconImage(const QByteArray& stub, IconImagePlace& place) {
    ResourceSection section;
    if (const int found = findSection(stub, section); found < 0)
        return found;
    qint64 directory = 0;
    // The first round finds the icon type in the root, the second finds name 1 below it. Each must
    // lead to a subdirectory, whose offset is the field without its top bit: 0x80000030 leads to
    // 0x30.
    for (const qint64 id : {qint64{kIconType}, qint64{kFirstIcon}}) {
        const qint64 entry = directoryEntry(stub, section, directory, id);
        if (entry < 0)
            return static_cast<int>(entry);
        if (!(entry & kSubdirectory))
            return -kZipIdNoIconResources;
        directory = entry & ~qint64{kSubdirectory};
    }
    const qint64 data = directoryEntry(stub, section, directory, -1);
    if (data < 0)
        return static_cast<int>(data);
    if (data & kSubdirectory)
        return -kZipIdNoIconResources;
    const qint64 at = section.rawOffset + data;
    if (at + kDataEntrySize > section.end)
        return -kZipIdBrowsingResources;
    const qint64 address = u32(stub, at);
    const qint64 size = u32(stub, at + 4);
    // The data entry gives a virtual address, unlike the section-relative offsets of the tree.
    // With the section at 0x5000 and its raw data at 0x2000, address 0x5100 lies at file offset
    // 0x2100.
    const qint64 offset = address - section.virtualAddress + section.rawOffset;
    if (address < section.virtualAddress || !inside(stub, offset, size))
        return -kZipIdBrowsingResources;
    place = {static_cast<qsizetype>(offset), static_cast<qsizetype>(size)};
    return 0;
}

int StubIcon(const QByteArray& stub, QByteArray& icon) {
    IconImagePlace place;
    if (const int found = FindIconImage(stub, place); found < 0)
        return found;
    ImageFormat format;
    if (!formatOf(stub, place.offset, place.size, format) || format.width <= 0 ||
        format.height <= 0 || format.width > 256 || format.height > 256)
        return -kZipIdNoMatchingIcon;
    icon.clear();
    put16(icon, 0);
    put16(icon, 1);
    put16(icon, 1);
    // A side of 256 does not fit in a byte and becomes 0, which is how the icon format writes it.
    icon += static_cast<char>(format.width & 0xFF);
    icon += static_cast<char>(format.height & 0xFF);
    // The colour count is given only below 8 bits: 4 bits give 16, while 8 or more give 0.
    icon += static_cast<char>(format.bits < 8 ? 1 << format.bits : 0);
    icon += '\0';
    put16(icon, 1);
    put16(icon, format.bits);
    put32(icon, static_cast<quint32>(place.size));
    // The single image follows the 6-byte header and one 16-byte entry, at offset 22.
    put32(icon, kIconFileHeaderSize + kIconEntrySize);
    icon += stub.mid(place.offset, place.size);
    return 0;
}

int ReplaceStubIcon(QByteArray& stub, const QByteArray& iconFile) {
    IconImagePlace place;
    if (const int found = FindIconImage(stub, place); found < 0)
        return found;
    ImageFormat wanted;
    if (!formatOf(stub, place.offset, place.size, wanted))
        return -kZipIdCannotCopyIcon;
    if (!inside(iconFile, 0, kIconFileHeaderSize) || u16(iconFile, 0) != 0 ||
        u16(iconFile, 2) != 1 || u16(iconFile, 4) == 0)
        return -kZipIdNoIconFound;
    const qint64 count = u16(iconFile, 4);
    bool sameFormat = false;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 entry = kIconFileHeaderSize + i * kIconEntrySize;
        if (!inside(iconFile, entry, kIconEntrySize))
            return -kZipIdNoIconFound;
        const qint64 size = u32(iconFile, entry + 8);
        const qint64 offset = u32(iconFile, entry + 12);
        ImageFormat format;
        if (!formatOf(iconFile, offset, size, format) || !(format == wanted))
            continue;
        sameFormat = true;
        // The same format is not enough: the byte size must match too, because the image is
        // overwritten in place. The search goes on, as a later entry may fit.
        if (size != place.size || iconFile[entry + 3] != 0)
            continue;
        // formatOf has checked only the 40 header bytes, so the full extent is checked before
        // copying.
        if (!inside(iconFile, offset, size))
            return -kZipIdCannotCopyIcon;
        stub.replace(place.offset, place.size, iconFile.mid(offset, size));
        return 0;
    }
    return sameFormat ? -kZipIdNoMatchingIcon : -kZipIdNoIconFound;
}

}  // namespace zip
