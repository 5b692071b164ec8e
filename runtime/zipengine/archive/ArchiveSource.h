#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Random access to the archive's bytes: a file for runs, a buffer for fuzzing and tests.
namespace zipengine {

class ArchiveSource {
public:
    virtual ~ArchiveSource() = default;
    virtual std::uint64_t size() const = 0;
    // False unless all `count` bytes at `offset` were read.
    virtual bool readAt(std::uint64_t offset, void* buffer, std::size_t count) const = 0;
};

class MemorySource final : public ArchiveSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t size() const override { return size_; }
    bool readAt(std::uint64_t offset, void* buffer, std::size_t count) const override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

class FileSource final : public ArchiveSource {
public:
    // Opened read-only; isOpen() says whether that worked.
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    std::uint64_t size() const override { return size_; }
    bool readAt(std::uint64_t offset, void* buffer, std::size_t count) const override;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace zipengine
