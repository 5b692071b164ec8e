/*
 * Opens the folders for an extracted file and writes that file under a temporary name until it is
 * complete. openParent walks down one component at a time and hands back an owned descriptor, and
 * existingDate and PendingFile then work relative to that descriptor rather than to a path. The
 * caller keeps the folder open for as long as the PendingFile lives, since commit() and the
 * destructor both use it.
 */
#include "runtime/zipengine/extract/DiskTarget.h"

#include <atomic>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zipengine {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0)
        ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

std::uint32_t dosDateTimeOf(std::int64_t unixTime) {
    const std::time_t when = static_cast<std::time_t>(unixTime);
    std::tm local{};
    // Times the DOS format cannot hold because they lie before 1980 become 1 January 1980, 00:00.
    if (localtime_r(&when, &local) == nullptr || local.tm_year < 80)
        return (1u << 21) | (1u << 16);
    // 17 May 2024, 13:45:30 gives (44 << 9) | (5 << 5) | 17 = 0x58B1 and a time of 0x6DAF; an odd
    // second is rounded down.
    const std::uint32_t date = static_cast<std::uint32_t>(
        ((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    const std::uint32_t time = static_cast<std::uint32_t>((local.tm_hour << 11) |
                                                          (local.tm_min << 5) | (local.tm_sec / 2));
    return (date << 16) | time;
}

std::int64_t unixTimeOf(std::uint32_t dosDateTime) {
    std::tm local{};
    local.tm_year = static_cast<int>((dosDateTime >> 25) & 0x7F) + 80;
    local.tm_mon = static_cast<int>((dosDateTime >> 21) & 0xF) - 1;
    local.tm_mday = static_cast<int>((dosDateTime >> 16) & 0x1F);
    local.tm_hour = static_cast<int>((dosDateTime >> 11) & 0x1F);
    local.tm_min = static_cast<int>((dosDateTime >> 5) & 0x3F);
    local.tm_sec = static_cast<int>((dosDateTime & 0x1F) * 2);
    // Lets mktime work out whether summer time applied on that date.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

OpenResult openParent(int base, const DiskPath& path, bool create, FileDescriptor& folder) {
    // Works on a duplicate, so moving down the tree never closes the caller's base descriptor.
    folder = FileDescriptor(::fcntl(base, F_DUPFD_CLOEXEC, 0));
    if (!folder.valid())
        return OpenResult::Failed;
    for (const std::string& name : path.folders) {
        int next =
            ::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            // EEXIST means the name appeared since the first open; the second open still decides
            // whether it is a real folder.
            if (::mkdirat(folder.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
                return OpenResult::Failed;
            next = ::openat(folder.get(), name.c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        // A link opened with these flags fails with ELOOP or ENOTDIR, depending on the system, so
        // both count as Unsafe.
        if (next < 0)
            return errno == ELOOP || errno == ENOTDIR ? OpenResult::Unsafe : OpenResult::Failed;
        folder = FileDescriptor(next);
    }
    return OpenResult::Ok;
}

std::optional<std::uint32_t> existingDate(int folder, const std::string& leaf) {
    struct stat info {};
    // A link at this name is not followed: it counts as existing, with its own date.
    if (::fstatat(folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return dosDateTimeOf(static_cast<std::int64_t>(info.st_mtime));
}

PendingFile::PendingFile(int folder, std::string leaf, unsigned mode)
    : folder_(folder), leaf_(std::move(leaf)) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100 && !file_.valid(); ++attempt) {
        // The leaf is cut to 200 bytes to leave room for the additions within the usual 255-byte
        // limit. The process id and the shared serial keep concurrent files apart.
        temporary_ = "." + leaf_.substr(0, 200) + ".ze" + std::to_string(::getpid()) + "-" +
                     std::to_string(serial.fetch_add(1));
        file_ = FileDescriptor(::openat(folder_, temporary_.c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                        static_cast<mode_t>(mode)));
        // Only a taken name is worth another try with the next serial.
        if (!file_.valid() && errno != EEXIST)
            break;
    }
    created_ = file_.valid();
}

PendingFile::~PendingFile() {
    if (created_ && !committed_)
        ::unlinkat(folder_, temporary_.c_str(), 0);
}

bool PendingFile::write(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t done = ::write(file_.get(), bytes, count);
        if (done < 0 && errno == EINTR)
            continue;
        // A result of zero counts as failure too, as the loop might otherwise never end.
        if (done <= 0)
            return false;
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

bool PendingFile::commit(std::uint32_t dosDateTime) {
    const struct timespec times[2] = {{static_cast<time_t>(unixTimeOf(dosDateTime)), 0},
                                      {static_cast<time_t>(unixTimeOf(dosDateTime)), 0}};
    // The date is set while the descriptor is still open. release() gives up ownership before the
    // close, so the destructor cannot close the same number twice.
    if (::futimens(file_.get(), times) != 0 || ::close(file_.release()) != 0)
        return false;
    // The rename comes last, so the target name never shows a partly written file. A link at that
    // name is itself replaced, not what it points to.
    if (::renameat(folder_, temporary_.c_str(), folder_, leaf_.c_str()) != 0)
        return false;
    committed_ = true;
    return true;
}

}  // namespace zipengine
