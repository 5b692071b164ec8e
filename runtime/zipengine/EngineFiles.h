#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

// Every file the engine reads or writes goes through one hook, so that tests can make any single
// call fail, or the disk run out, and see that no archive is harmed. The calls mirror POSIX:
// -1 with errno set on failure.
namespace zipengine {

class EngineFiles {
public:
    virtual ~EngineFiles() = default;

    virtual int open(const std::string& path, int flags, mode_t mode);
    // A new, empty file in `folder` that only this run knows; its path goes to `path`.
    virtual int createTemporary(const std::string& folder, std::string& path);
    virtual ssize_t read(int fd, void* buffer, std::size_t count, std::uint64_t offset);
    virtual ssize_t write(int fd, const void* buffer, std::size_t count);
    virtual off_t seek(int fd, off_t offset, int whence);
    virtual int truncate(int fd, off_t length);
    virtual int fsync(int fd);
    virtual int chmod(int fd, mode_t mode);
    virtual int setTimes(int fd, std::int64_t modified);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int link(const std::string& existing, const std::string& newPath);
    virtual int unlink(const std::string& path);
    virtual int stat(const std::string& path, struct stat& info);  // the link itself
    virtual int fstat(int fd, struct stat& info);
};

// The hook in force; the plain POSIX one unless a test installed another.
EngineFiles& engineFiles();
// Installs `files` (nullptr: the plain one again); the caller keeps it alive meanwhile.
void installEngineFiles(EngineFiles* files);

// The file `path` stands for: a symbolic link followed to the file it names, so that an archive
// written in its place goes beside that file, gets that file's mode, and the link stays.
std::string placedPath(const std::string& path);

// Writes all `count` bytes or fails.
bool writeAll(int fd, const void* buffer, std::size_t count);

}  // namespace zipengine
