#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/zipengine/extract/DiskNames.h"

// Files written under the extraction folder: every folder opened without following links, each
// file written beside its target and renamed over it only when complete.
namespace zipengine {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// The DOS date and time (date in the high half) of a local time, and back.
std::uint32_t dosDateTimeOf(std::int64_t unixTime);
std::int64_t unixTimeOf(std::uint32_t dosDateTime);

enum class OpenResult { Ok, Unsafe, Failed };

// The folder that holds the path's file, created as needed under `base`; Unsafe when a
// component is a link or no folder.
OpenResult openParent(int base, const DiskPath& path, bool create, FileDescriptor& folder);

// The existing file's DOS date and time, or nullopt when the name is free.
std::optional<std::uint32_t> existingDate(int folder, const std::string& leaf);

// A new file beside `leaf` that becomes it on commit(), and vanishes otherwise.
class PendingFile {
public:
    PendingFile(int folder, std::string leaf, unsigned mode);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool isOpen() const { return file_.valid(); }
    bool write(const std::uint8_t* bytes, std::size_t count);
    // Sets the date and takes the target's place.
    bool commit(std::uint32_t dosDateTime);

private:
    int folder_;
    std::string leaf_;
    std::string temporary_;
    FileDescriptor file_;
    bool created_ = false;
    bool committed_ = false;
};

}  // namespace zipengine
