/*
 * Passes file calls through to the real EngineFiles unless a planned fault is due, so a test can
 * make the engine fail at a chosen step. Each overridden call first goes through fails(), which
 * counts it and compares the count with failCall; a hit sets errno and the override returns -1
 * without touching the file system. Writes then also pass the byte budget. A test sets the public
 * fields after construction and can read calls and bytesWritten afterwards.
 */
#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/zipengine/EngineFiles.h"

// The engine's file hook with one planned fault: the n-th call fails with an errno, or writes
// stop with ENOSPC once a byte budget is spent. Installed for the lifetime of the object.
namespace testing_support::zipengine {

class FaultyEngineFiles final : public ::zipengine::EngineFiles {
public:
    // The count runs over the overridden methods together, not per method: with 3, an open, a read
    // and then a write make the write fail.
    std::optional<int> failCall;  // 1-based
    int error = EIO;
    std::optional<std::uint64_t> byteBudget;
    int calls = 0;
    std::uint64_t bytesWritten = 0;

    // The engine is handed a pointer to this very object, which is why copying is deleted. The
    // destructor installs null and does not put back an earlier hook, so two of these objects
    // should not overlap.
    FaultyEngineFiles() { ::zipengine::installEngineFiles(this); }
    ~FaultyEngineFiles() override { ::zipengine::installEngineFiles(nullptr); }
    FaultyEngineFiles(const FaultyEngineFiles&) = delete;
    FaultyEngineFiles& operator=(const FaultyEngineFiles&) = delete;

    int open(const std::string& path, int flags, mode_t mode) override {
        return fails() ? -1 : EngineFiles::open(path, flags, mode);
    }
    int createTemporary(const std::string& folder, std::string& path) override {
        return fails() ? -1 : EngineFiles::createTemporary(folder, path);
    }
    ssize_t read(int fd, void* buffer, std::size_t count, std::uint64_t offset) override {
        return fails() ? -1 : EngineFiles::read(fd, buffer, count, offset);
    }
    ssize_t write(int fd, const void* buffer, std::size_t count) override {
        if (fails())
            return -1;
        if (byteBudget) {
            // The inner min keeps the subtraction from going below zero if the budget is lowered
            // after writes. With a budget of 10 and 8 bytes written, a write of 5 is cut to 2 and
            // succeeds as a short write; the next one gets ENOSPC.
            const std::uint64_t left = *byteBudget - std::min(*byteBudget, bytesWritten);
            if (left == 0) {
                errno = ENOSPC;
                return -1;
            }
            count = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
        }
        const ssize_t done = EngineFiles::write(fd, buffer, count);
        // What the real write reports is counted, not what was asked for, so short or failed
        // writes do not use up budget they did not need.
        if (done > 0)
            bytesWritten += static_cast<std::uint64_t>(done);
        return done;
    }
    off_t seek(int fd, off_t offset, int whence) override {
        return fails() ? -1 : EngineFiles::seek(fd, offset, whence);
    }
    int truncate(int fd, off_t length) override {
        return fails() ? -1 : EngineFiles::truncate(fd, length);
    }
    int fsync(int fd) override { return fails() ? -1 : EngineFiles::fsync(fd); }
    int chmod(int fd, mode_t mode) override { return fails() ? -1 : EngineFiles::chmod(fd, mode); }
    int setTimes(int fd, std::int64_t modified) override {
        return fails() ? -1 : EngineFiles::setTimes(fd, modified);
    }
    int rename(const std::string& from, const std::string& to) override {
        return fails() ? -1 : EngineFiles::rename(from, to);
    }
    int link(const std::string& existing, const std::string& newPath) override {
        return fails() ? -1 : EngineFiles::link(existing, newPath);
    }
    int unlink(const std::string& path) override {
        return fails() ? -1 : EngineFiles::unlink(path);
    }
    int stat(const std::string& path, struct stat& info) override {
        return fails() ? -1 : EngineFiles::stat(path, info);
    }
    int fstat(int fd, struct stat& info) override {
        return fails() ? -1 : EngineFiles::fstat(fd, info);
    }

private:
    bool fails() {
        ++calls;
        // Equality makes the fault happen once: later calls go through again, so the engine's
        // clean-up after the failure runs against real files.
        if (failCall && calls == *failCall) {
            errno = error;
            return true;
        }
        return false;
    }
};

}  // namespace testing_support::zipengine
