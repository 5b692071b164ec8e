/*
 * Finds a ZIP archive's central directory from the back of the file and turns its headers into
 * entry records. The end record is searched first, then its escaped values are replaced from the
 * Zip64 record if there is one. From these comes the directory's real start, and its distance from
 * the stated offset is the shift that bytes put before the archive cause. That shift is added to
 * each entry's local offset, so later reads can use the offsets directly on the source.
 */
#include "runtime/zipengine/archive/CentralDirectory.h"

#include <algorithm>
#include <new>

#include "zip/engine/ZipEngineAbi.h"

namespace zipengine {

namespace {

namespace abi = zip::engine::abi;

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kLocatorSignature = 0x07064b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kEnd64Size = 56;
constexpr std::size_t kCentralSize = 46;
// The end record is followed by a comment whose length has 16 bits, so the record cannot start
// further back than 22 + 65535 = 65557 bytes.
constexpr std::size_t kEndSearch = kEndSize + 0xFFFF;

struct EndRecord {
    std::uint64_t position = 0;  // of the record that gives the directory's size and offset
    std::uint32_t disk = 0;
    std::uint32_t directoryDisk = 0;
    std::uint32_t disks = 1;
    std::uint64_t entries = 0;
    std::uint64_t directorySize = 0;
    std::uint64_t directoryOffset = 0;
};

// The last end signature in the last 65557 bytes.
bool findEnd(const ArchiveSource& source, std::uint64_t& position) {
    const std::uint64_t size = source.size();
    if (size < kEndSize)
        return false;
    const std::size_t window = static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndSearch));
    std::vector<unsigned char> tail(window);
    if (!source.readAt(size - window, tail.data(), window))
        return false;
    // The first place tried is the last one where a whole record fits: a 22-byte window gives only
    // i = 0. Going backwards makes the signature nearest the end win.
    for (std::size_t i = window - kEndSize + 1; i-- > 0;) {
        if (get32(&tail[i]) == kEndSignature) {
            position = size - window + i;
            return true;
        }
    }
    return false;
}

// The Zip64 end record of the locator at `locatorAt`, read into `record`: where the locator
// says, else directly before the locator, where bytes put in front of the archive move it.
std::optional<std::uint64_t> findEnd64(const ArchiveSource& source, std::uint64_t stated,
                                       std::uint64_t locatorAt, unsigned char* record) {
    // Keeps the subtraction below from wrapping when there is no room for a record before the
    // locator.
    if (locatorAt < kEnd64Size)
        return std::nullopt;
    const std::uint64_t before = locatorAt - kEnd64Size;
    const auto recordAt = [&](std::uint64_t at) {
        return source.readAt(at, record, kEnd64Size) && get32(record) == kEnd64Signature;
    };
    // The stated place must leave 56 bytes before the locator. Both tries read into the same
    // buffer, so on success it holds the record whose position is returned.
    if (stated <= before && recordAt(stated))
        return stated;
    if (stated != before && recordAt(before))
        return before;
    return std::nullopt;
}

// Fills `end` from the end record and, where fields are escaped, from the Zip64 record. A missing
// locator or Zip64 record is not an error: the plain values are then kept.
int readEnd(const ArchiveSource& source, EndRecord& end, std::string& comment) {
    std::uint64_t position = 0;
    if (!findEnd(source, position))
        return abi::kNoCentralDirectory;
    unsigned char record[kEndSize];
    if (!source.readAt(position, record, kEndSize))
        return abi::kNoCentralDirectory;
    end.position = position;
    end.disk = get16(record + 4);
    end.directoryDisk = get16(record + 6);
    end.entries = get16(record + 10);
    end.directorySize = get32(record + 12);
    end.directoryOffset = get32(record + 16);
    const std::size_t commentLength = get16(record + 20);
    const std::uint64_t commentRoom = source.size() - position - kEndSize;
    // A comment length that runs past the end of the file is cut to the bytes there, so such an
    // archive still opens.
    comment.resize(static_cast<std::size_t>(std::min<std::uint64_t>(commentLength, commentRoom)));
    if (!source.readAt(position + kEndSize, comment.data(), comment.size()))
        return abi::kUnexpectedEnd;
    // A field with all bits set says that its real value is in the Zip64 record. The entry count
    // for this disk, at offset 8, is looked at only for this mark.
    const bool escaped = end.disk == 0xFFFF || end.directoryDisk == 0xFFFF ||
                         get16(record + 8) == 0xFFFF || end.entries == 0xFFFF ||
                         end.directorySize == 0xFFFFFFFF || end.directoryOffset == 0xFFFFFFFF;
    if (!escaped || position < kLocatorSize)
        return abi::kGood;
    unsigned char locator[kLocatorSize];
    if (!source.readAt(position - kLocatorSize, locator, kLocatorSize) ||
        get32(locator) != kLocatorSignature)
        return abi::kGood;
    unsigned char end64[kEnd64Size];
    const std::optional<std::uint64_t> end64Position =
        findEnd64(source, get64(locator + 8), position - kLocatorSize, end64);
    // Without its record the block is no locator, just bytes that look like one (the end of a
    // comment, say): the end record's values stand as written.
    if (!end64Position)
        return abi::kGood;
    end.disks = get32(locator + 16);
    // The directory is now expected to end where the Zip64 record begins, not at the end record,
    // and readDirectory measures back from here.
    end.position = *end64Position;
    // Only an escaped field stands in the Zip64 record, as the component reads it: both must list
    // the same entries, whatever else a forged record says.
    if (end.disk == 0xFFFF)
        end.disk = get32(end64 + 16);
    if (end.directoryDisk == 0xFFFF)
        end.directoryDisk = get32(end64 + 20);
    if (end.entries == 0xFFFF)
        end.entries = get64(end64 + 32);
    if (end.directorySize == 0xFFFFFFFF)
        end.directorySize = get64(end64 + 40);
    if (end.directoryOffset == 0xFFFFFFFF)
        end.directoryOffset = get64(end64 + 48);
    return abi::kGood;
}

// The escaped fields of the Zip64 block, in their fixed order.
bool applyZip64(EntryRecord& entry, bool sizeEscaped, bool compressedEscaped, bool offsetEscaped) {
    if (!(sizeEscaped || compressedEscaped || offsetEscaped))
        return true;
    const std::optional<std::string_view> block = extraBlock(entry.extra, 0x0001);
    if (!block)
        return false;
    const auto* field = reinterpret_cast<const unsigned char*>(block->data());
    std::size_t left = block->size();
    // Takes the next 8 bytes and moves on; false when the block is too short, which makes the
    // entry invalid.
    const auto take = [&](std::uint64_t& value) {
        if (left < 8)
            return false;
        value = get64(field);
        field += 8;
        left -= 8;
        return true;
    };
    // The block holds only the escaped fields, so a field that is not escaped must not use up
    // bytes: with only the offset escaped, the first 8 bytes are the offset. The left-to-right
    // evaluation of && keeps the order.
    return (!sizeEscaped || take(entry.size)) &&
           (!compressedEscaped || take(entry.compressedSize)) &&
           (!offsetEscaped || take(entry.localOffset));
}

// Parses the directory's headers one after another, each starting where the last one's name, extra
// field and comment end. `shift` is the number of bytes by which the stated offsets fall short of
// the real ones.
int readEntries(const std::vector<unsigned char>& bytes, std::uint64_t entries, std::uint64_t shift,
                std::uint64_t archiveSize, Directory& directory) {
    // The stated count is not enough to reserve by, as it may be far too high: for a 92-byte
    // directory at most 92 / 46 + 1 = 3 records are reserved, whatever the count.
    directory.entries.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(entries, bytes.size() / kCentralSize + 1)));
    std::size_t at = 0;
    // A count above the headers the directory holds takes those it holds, as the component
    // lists them.
    for (std::uint64_t n = 0; n < entries && at < bytes.size(); ++n) {
        if (bytes.size() - at < kCentralSize)
            return abi::kUnexpectedEnd;
        const unsigned char* header = bytes.data() + at;
        if (get32(header) != kCentralSignature)
            return abi::kInvalidZip;
        const std::size_t nameLength = get16(header + 28);
        const std::size_t extraLength = get16(header + 30);
        const std::size_t commentLength = get16(header + 32);
        // The fixed part is known to fit from the check above, so this subtraction cannot wrap.
        if (bytes.size() - at - kCentralSize < nameLength + extraLength + commentLength)
            return abi::kUnexpectedEnd;
        EntryRecord entry;
        entry.madeBy = get16(header + 4);
        entry.versionNeeded = get16(header + 6);
        entry.flags = get16(header + 8);
        entry.method = get16(header + 10);
        entry.dosDateTime =
            (static_cast<std::uint32_t>(get16(header + 14)) << 16) | get16(header + 12);
        entry.crc = get32(header + 16);
        entry.compressedSize = get32(header + 20);
        entry.size = get32(header + 24);
        entry.internalAttributes = get16(header + 36);
        entry.externalAttributes = get32(header + 38);
        entry.localOffset = get32(header + 42);
        const char* text = reinterpret_cast<const char*>(header + kCentralSize);
        entry.name.assign(text, nameLength);
        entry.extra.assign(text + nameLength, extraLength);
        entry.comment.assign(text + nameLength + extraLength, commentLength);
        const std::uint16_t diskStart = get16(header + 34);
        // Only after this do the sizes and the offset hold their real values, so the offset check
        // has to follow it.
        if (!applyZip64(entry, entry.size == 0xFFFFFFFF, entry.compressedSize == 0xFFFFFFFF,
                        entry.localOffset == 0xFFFFFFFF))
            return abi::kInvalidZip;
        // 0xFFFF is the escape for a disk number held in the Zip64 block, and is let through
        // without reading that number.
        if (diskStart != 0 && diskStart != 0xFFFF)
            return abi::kMultiPart;
        // Checked before the shift is added, so the sum stays within the archive and cannot
        // overflow.
        if (entry.localOffset > archiveSize - shift)
            return abi::kInvalidZip;
        entry.localOffset += shift;
        directory.entries.push_back(std::move(entry));
        at += kCentralSize + nameLength + extraLength + commentLength;
    }
    return abi::kGood;
}

}  // namespace

// Walks the blocks, each a 2-byte tag, a 2-byte length and the data. The view points into `extra`,
// so it is valid only while that string lives unchanged.
std::optional<std::string_view> extraBlock(const std::string& extra, std::uint16_t tag) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(extra.data());
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        const std::size_t length = get16(bytes + at + 2);
        if (length > extra.size() - at - 4)
            return std::nullopt;
        if (get16(bytes + at) == tag)
            return std::string_view(extra).substr(at + 4, length);
        // The length does not count the 4 header bytes: after a block with 8 data bytes the next
        // one starts 12 further on.
        at += 4 + length;
    }
    return std::nullopt;
}

// Clears `directory` first; after a failure it may still hold the comment and the entries read up
// to then. The try block covers the whole body, so running out of memory becomes a code as well.
int readDirectory(const ArchiveSource& source, Directory& directory) try {
    directory = Directory{};
    EndRecord end;
    if (const int code = readEnd(source, end, directory.comment); code != abi::kGood)
        return code;
    if (end.disk != 0 || end.directoryDisk != 0 || end.disks > 1)
        return abi::kMultiPart;
    // Guards the subtraction below and also bounds the buffer for the directory by the archive's
    // own length.
    if (end.directorySize > end.position)
        return abi::kUnexpectedEnd;
    // Normally the directory ends right where the end record starts. The stated offset is
    // preferred if a central header is found there, which allows for other bytes between the
    // directory and the end record.
    const std::uint64_t expected = end.position - end.directorySize;
    std::uint64_t start = expected;
    unsigned char signature[4];
    if (end.directoryOffset <= expected && source.readAt(end.directoryOffset, signature, 4) &&
        get32(signature) == kCentralSignature)
        start = end.directoryOffset;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(end.directorySize));
    if (!source.readAt(start, bytes.data(), bytes.size()))
        return abi::kUnexpectedEnd;
    // With 100 bytes put before an archive, a directory stated at 200 is found at 300, so the
    // shift is 100 and a local offset of 0 becomes 100. A stated offset beyond the start found
    // gives no shift.
    const std::uint64_t shift = start >= end.directoryOffset ? start - end.directoryOffset : 0;
    directory.start = start;
    return readEntries(bytes, end.entries, shift, source.size(), directory);
} catch (const std::bad_alloc&) {
    return abi::kNoMemory;
}

}  // namespace zipengine
