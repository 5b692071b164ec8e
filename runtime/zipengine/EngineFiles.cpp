/*
 * Gathers the engine's file operations in one object, mostly thin forms of the POSIX calls that
 * keep their results and errno. engineFiles() returns the installed object or, without one, a
 * plain default, so the file layer can be swapped at run time. writeAll goes through that object
 * for each piece, whereas placedPath asks the file system directly.
 */
#include "runtime/zipengine/EngineFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace zipengine {

namespace {

std::atomic<EngineFiles*> installed{nullptr};

}  // namespace

int EngineFiles::open(const std::string& path, int flags, mode_t mode) {
    int fd = -1;
    do {
        // O_CLOEXEC is added for every caller, so the descriptor does not leak into a program
        // started by exec.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int EngineFiles::createTemporary(const std::string& folder, std::string& path) {
    // mkostemp replaces the six X in place, so the pattern holds the real name afterwards. An
    // empty folder means the current one, and `path` changes only on success.
    std::string pattern = (folder.empty() ? std::string(".") : folder) + "/.zetmp-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        path = pattern;
    return fd;
}

// Reads at the given offset without moving the descriptor's position. Fewer bytes than asked for
// may come back, and 0 means the end of the file.
ssize_t EngineFiles::read(int fd, void* buffer, std::size_t count, std::uint64_t offset) {
    ssize_t got = -1;
    do {
        got = ::pread(fd, buffer, count, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got;
}

// Writes at the current position and may take only part of the bytes; writeAll repeats it until
// all are out.
ssize_t EngineFiles::write(int fd, const void* buffer, std::size_t count) {
    ssize_t done = -1;
    do {
        done = ::write(fd, buffer, count);
    } while (done < 0 && errno == EINTR);
    return done;
}

off_t EngineFiles::seek(int fd, off_t offset, int whence) {
    return ::lseek(fd, offset, whence);
}

// The file position does not move with the new length.
int EngineFiles::truncate(int fd, off_t length) {
    return ::ftruncate(fd, length);
}

int EngineFiles::fsync(int fd) {
    return ::fsync(fd);
}

int EngineFiles::chmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

// Sets both access and modification time, in whole seconds since the epoch.
int EngineFiles::setTimes(int fd, std::int64_t modified) {
    const struct timespec times[2] = {{static_cast<time_t>(modified), 0},
                                      {static_cast<time_t>(modified), 0}};
    return ::futimens(fd, times);
}

int EngineFiles::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}

int EngineFiles::link(const std::string& existing, const std::string& newPath) {
    return ::link(existing.c_str(), newPath.c_str());
}

int EngineFiles::unlink(const std::string& path) {
    return ::unlink(path.c_str());
}

// Describes a symbolic link itself, not the file it leads to.
int EngineFiles::stat(const std::string& path, struct stat& info) {
    return ::lstat(path.c_str(), &info);
}

int EngineFiles::fstat(int fd, struct stat& info) {
    return ::fstat(fd, &info);
}

EngineFiles& engineFiles() {
    static EngineFiles plain;
    EngineFiles* const files = installed.load();
    return files != nullptr ? *files : plain;
}

// Ownership stays with the caller, who must keep the object alive while it is installed; null
// brings back the plain one.
void installEngineFiles(EngineFiles* files) {
    installed.store(files);
}

// Follows the links of the last path component to where the file really lies. A path that does not
// exist or cannot be examined counts as no link and is returned as reached; after 40 steps the
// original path comes back.
std::string placedPath(const std::string& path) {
    // A chain of links ends within this many steps unless it is a loop.
    constexpr int kMostLinks = 40;
    std::filesystem::path current(path);
    for (int step = 0; step < kMostLinks; ++step) {
        std::error_code error;
        if (!std::filesystem::is_symlink(current, error))
            return current.string();
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            return current.string();
        // A relative target counts from the link's folder: /a/b pointing to c/d gives /a/c/d.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return path;
}

bool writeAll(int fd, const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t done = engineFiles().write(fd, bytes, count);
        // A write of 0 bytes counts as failure, since repeating it might never end. After a
        // partial write, say 6 of 10 bytes, the loop goes on with the remaining 4.
        if (done <= 0)
            return false;
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

}  // namespace zipengine
