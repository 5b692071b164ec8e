/*
 * Builds a new zip archive in a temporary file and swaps it in for the old one. The free functions
 * return headers and end records as byte strings, moving values too big for their fields into
 * Zip64 structures. OutputFile must be created first; its write methods then share position_, the
 * logical end of the archive, and replace comes last. During replace, an OldFile can hold the
 * previous archive under a second name until the rename has succeeded or failed.
 */
#include "runtime/zipengine/add/ArchiveWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <random>

#include "runtime/zipengine/EngineFiles.h"
#include "runtime/zipengine/add/Trash.h"

namespace zipengine {

namespace {

constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kLocatorSignature = 0x07064b50;
constexpr std::uint16_t kZip64Tag = 0x0001;
constexpr std::uint16_t kNtfsTag = 0x000A;
constexpr std::uint16_t kUnicodeCommentTag = 0x6375;
constexpr std::uint16_t kZip64Version = 45;

// File systems without hard links answer with these; any other failure is a real one.
bool linksUnsupported(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == EXDEV;
}

// The limit itself is escaped too, because 0xFFFFFFFF in a 32-bit field tells readers to look in
// the Zip64 data.
std::uint32_t field32(std::uint64_t value) {
    return value >= kEscape32 ? 0xFFFFFFFF : static_cast<std::uint32_t>(value);
}

// The archive a run replaces, kept under a private name beside it while the new one takes its
// place: a hard link, or where there are none, the old file itself moved aside.
class OldFile {
public:
    OldFile() = default;
    ~OldFile() {
        // A hard link is a spare name and can be deleted, but a file moved aside may be the sole
        // copy of the old archive and must stay.
        if (!path_.empty() && !moved_)
            engineFiles().unlink(path_);
    }
    OldFile(const OldFile&) = delete;
    OldFile& operator=(const OldFile&) = delete;

    // False when the old file can be kept neither way; a missing one needs no keeping.
    bool keepAside(const std::string& target) {
        EngineFiles& files = engineFiles();
        struct stat info {};
        if (files.stat(target, info) != 0)
            return errno == ENOENT;
        const std::size_t slash = target.find_last_of('/');
        // For /a/b.zip the base is /a/.b.zip. and a number follows. With a bare name, npos + 1
        // wraps to 0, so the folder part is empty.
        const std::string base = target.substr(0, slash + 1) + "." +
                                 target.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
        std::random_device seed;
        for (int attempt = 0; attempt < 16; ++attempt) {
            const std::string name = base + std::to_string(seed() % 1000000);
            if (files.link(target, name) == 0) {
                path_ = name;
                return true;
            }
            if (errno == EEXIST)
                continue;
            if (!linksUnsupported(errno))
                return false;
            // Unlike link, rename would silently overwrite an existing file, so the name is first
            // checked to be free.
            if (files.stat(name, info) == 0)
                continue;
            if (files.rename(target, name) != 0)
                return false;
            // From here the target name is vacant until replace renames the new file to it or
            // putBack restores the old one.
            path_ = name;
            moved_ = true;
            return true;
        }
        return false;
    }
    // The new file could not take the name: an old file moved aside goes back.
    void putBack(const std::string& target) {
        // If this rename fails, path_ and moved_ stay set, which keeps the destructor from
        // deleting the old archive.
        if (moved_ && engineFiles().rename(path_, target) == 0)
            path_.clear();
    }
    void toTrash(const std::string& target) {
        if (path_.empty())
            return;
        // The trash is told the archive's own absolute path, since path_ carries the private name;
        // if it cannot be resolved, the target is passed as given.
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(target, error);
        const std::string original = error ? target : absolute.lexically_normal().string();
        if (moveToTrash(path_, trashFolder(), std::time(nullptr), original) ||
            engineFiles().unlink(path_) == 0)
            path_.clear();
        // The new archive is in place by now, so the destructor may remove a leftover even if it
        // was moved aside.
        moved_ = false;
    }

private:
    std::string path_;
    bool moved_ = false;
};

}  // namespace

OutputFile::~OutputFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!placed_ && !path_.empty())
        engineFiles().unlink(path_);
}

// The folder should be the target's own, because the rename in replace works only within one file
// system.
bool OutputFile::create(const std::string& folder) {
    fd_ = engineFiles().createTemporary(folder, path_);
    return fd_ >= 0;
}

bool OutputFile::write(const void* bytes, std::size_t count) {
    if (!writeAll(fd_, bytes, count))
        return false;
    position_ += count;
    return true;
}

// The range must lie below position_. The second seek returns to the end, or the next write would
// overwrite entries that follow the patched bytes.
bool OutputFile::writeAt(std::uint64_t offset, const std::string& bytes) {
    return engineFiles().seek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0 &&
           writeAll(fd_, bytes.data(), bytes.size()) &&
           engineFiles().seek(fd_, static_cast<off_t>(position_), SEEK_SET) >= 0;
}

// The dropped bytes stay in the file until overwritten or cut by replace: after writing 1000
// bytes, rewinding to 400 and writing 100, the truncation leaves 500.
bool OutputFile::rewind(std::uint64_t offset) {
    if (engineFiles().seek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
        return false;
    position_ = offset;
    return true;
}

bool OutputFile::replace(const std::string& target, mode_t mode,
                         std::optional<std::int64_t> modified, bool oldToTrash) {
    EngineFiles& files = engineFiles();
    // The order matters: the time is set after the last change to the contents, and the sync
    // precedes the rename so that a crash cannot leave the archive's name on data that was not yet
    // stored.
    if (files.truncate(fd_, static_cast<off_t>(position_)) != 0 || files.chmod(fd_, mode) != 0 ||
        (modified && files.setTimes(fd_, *modified) != 0) || files.fsync(fd_) != 0)
        return false;
    OldFile old;
    if (oldToTrash && !old.keepAside(target))
        return false;
    // On failure placed_ stays false, so the destructor deletes the temporary file.
    if (files.rename(path_, target) != 0) {
        old.putBack(target);
        return false;
    }
    // The temporary name is gone now, and the destructor must not unlink it.
    placed_ = true;
    // The archive is in place: a folder that cannot be synced makes the run no less done.
    const int folder = files.open(folderOf(target), O_RDONLY | O_DIRECTORY, 0);
    if (folder >= 0) {
        files.fsync(folder);
        ::close(folder);
    }
    // The old archive is given up last, and a failure here does not change the result.
    old.toTrash(target);
    return true;
}

// Method 8 gives 20, or 45 with Zip64; method 12 gives 46 either way. Methods without a case of
// their own keep the initial 45.
std::uint16_t versionNeeded(std::uint16_t method, bool zip64) {
    std::uint16_t version = 45;
    if (method == 0)
        version = 10;
    else if (method >= 1 && method <= 8)
        version = 20;
    else if (method == 9)
        version = 21;
    else if (method == 10)
        version = 25;
    else if (method == 12)
        version = 46;
    return zip64 && version < kZip64Version ? kZip64Version : version;
}

// Compares and changes just the low byte; the high byte, the host system, is kept. With Zip64,
// 0x0314 becomes 0x032D; without it, 0x032D goes back to 0x031E. A low byte above 45 is left
// alone.
std::uint16_t madeByFor(std::uint16_t madeBy, bool zip64) {
    if ((madeBy & 0xFF) > kZip64Version)
        return madeBy;
    if (zip64)
        return static_cast<std::uint16_t>((madeBy & 0xFF00) | kZip64Version);
    return (madeBy & 0xFF) == kZip64Version ? static_cast<std::uint16_t>((madeBy & 0xFF00) | 30)
                                            : madeBy;
}

std::string dropBlocks(const std::string& extra, std::initializer_list<std::uint16_t> tags) {
    std::string kept;
    const auto* bytes = reinterpret_cast<const unsigned char*>(extra.data());
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        const std::size_t length = get16(bytes + at + 2);
        // The loop condition guarantees four bytes from here, so the subtraction cannot wrap. In a
        // 12-byte field, a block with 4 data bytes is kept, and a following header claiming 5
        // bytes ends the walk.
        if (length > extra.size() - at - 4)
            break;
        const std::uint16_t tag = get16(bytes + at);
        bool drop = false;
        for (const std::uint16_t t : tags)
            drop = drop || t == tag;
        if (!drop)
            kept.append(extra, at, 4 + length);
        at += 4 + length;
    }
    return kept;
}

std::string localHeader(const EntryRecord& entry, bool zip64) {
    std::string extra;
    // The block depends on the flag and not on the values, so a header rebuilt with the same flag,
    // name and extra field has the same length. Both sizes are present, uncompressed first, as the
    // format requires in a local header.
    if (zip64) {
        put16(extra, kZip64Tag);
        put16(extra, 16);
        put64(extra, entry.size);
        put64(extra, entry.compressedSize);
    }
    // These blocks are left out of the local copy only; the central header still carries the NTFS
    // and comment blocks.
    extra += dropBlocks(entry.extra, {kZip64Tag, kNtfsTag, kUnicodeCommentTag});
    std::string out;
    put32(out, kLocalSignature);
    put16(out, entry.versionNeeded);
    put16(out, entry.flags);
    put16(out, entry.method);
    // The low half is the time and the high half the date, stored in that order.
    put16(out, entry.dosDateTime & 0xFFFF);
    put16(out, entry.dosDateTime >> 16);
    put32(out, entry.crc);
    put32(out, zip64 ? 0xFFFFFFFF : field32(entry.compressedSize));
    put32(out, zip64 ? 0xFFFFFFFF : field32(entry.size));
    put16(out, entry.name.size());
    put16(out, extra.size());
    return out + entry.name + extra;
}

std::string centralHeader(const EntryRecord& entry) {
    // Unlike the local block, this one holds just the values that overflow, in this fixed order.
    // Readers match them to the fields set to 0xFFFFFFFF, so an entry with only a large offset
    // gets 8 bytes. The tests must agree with field32.
    std::string zip64;
    if (entry.size >= kEscape32)
        put64(zip64, entry.size);
    if (entry.compressedSize >= kEscape32)
        put64(zip64, entry.compressedSize);
    if (entry.localOffset >= kEscape32)
        put64(zip64, entry.localOffset);
    std::string extra = entry.extra;
    std::uint16_t needed = entry.versionNeeded;
    std::uint16_t madeBy = entry.madeBy;
    if (!zip64.empty()) {
        std::string block;
        put16(block, kZip64Tag);
        put16(block, zip64.size());
        // An older Zip64 block is removed first, so the entry does not end up with two.
        extra = block + zip64 + dropBlocks(entry.extra, {kZip64Tag});
        // Versions are raised only if both are at most 45: with method 8, needed 20 and made by
        // 0x0314 become 45 and 0x032D. If either is higher, both stay.
        if ((needed & 0xFF) <= kZip64Version && (madeBy & 0xFF) <= kZip64Version) {
            needed =
                static_cast<std::uint16_t>((needed & 0xFF00) | versionNeeded(entry.method, true));
            madeBy = madeByFor(madeBy, true);
        }
    }
    std::string out;
    put32(out, kCentralSignature);
    put16(out, madeBy);
    put16(out, needed);
    put16(out, entry.flags);
    put16(out, entry.method);
    put16(out, entry.dosDateTime & 0xFFFF);
    put16(out, entry.dosDateTime >> 16);
    put32(out, entry.crc);
    put32(out, field32(entry.compressedSize));
    put32(out, field32(entry.size));
    put16(out, entry.name.size());
    put16(out, extra.size());
    put16(out, entry.comment.size());
    put16(out, 0);
    put16(out, entry.internalAttributes);
    put32(out, entry.externalAttributes);
    put32(out, field32(entry.localOffset));
    return out + entry.name + extra + entry.comment;
}

// The start and size are those of the central directory, and the result must be written directly
// after it, since the locator's offset is their sum: 1000 and 200 put the Zip64 end record at
// 1200.
std::string endRecords(std::uint64_t entries, std::uint64_t start, std::uint64_t size,
                       const std::string& comment) {
    // A count of exactly 65535 needs Zip64 as well, because 0xFFFF is the escape value of the
    // 16-bit count.
    const bool zip64 = entries >= 0xFFFF || start >= kEscape32 || size >= kEscape32;
    std::string out;
    if (zip64) {
        const std::uint64_t end64 = start + size;
        put32(out, kEnd64Signature);
        // The record's length without its signature and this field: 56 bytes less 12.
        put64(out, 44);
        put16(out, kZip64Version);
        put16(out, kZip64Version);
        put32(out, 0);
        put32(out, 0);
        put64(out, entries);
        put64(out, entries);
        put64(out, size);
        put64(out, start);
        put32(out, kLocatorSignature);
        put32(out, 0);
        put64(out, end64);
        put32(out, 1);
    }
    const std::uint64_t count = entries >= 0xFFFF ? 0xFFFF : entries;
    put32(out, kEndSignature);
    put16(out, 0);
    put16(out, 0);
    put16(out, count);
    put16(out, count);
    put32(out, field32(size));
    put32(out, field32(start));
    put16(out, comment.size());
    return out + comment;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // A file directly under the root would otherwise give an empty folder.
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace zipengine
