/*
 * Reads exact byte ranges from a buffer or a regular file, refusing a range that does not lie
 * wholly within the size known at construction.
 */
#include "runtime/zipengine/archive/ArchiveSource.h"

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/zipengine/EngineFiles.h"

namespace zipengine {

bool MemorySource::readAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    // Comparing with the room left avoids offset + count, which could wrap for a large offset.
    if (offset > size_ || count > size_ - offset)
        return false;
    if (count != 0)
        std::memcpy(buffer, data_ + offset, count);
    return true;
}

FileSource::FileSource(const std::string& path) {
    fd_ = engineFiles().open(path, O_RDONLY, 0);
    if (fd_ < 0)
        return;
    struct stat info {};
    if (engineFiles().fstat(fd_, info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        // With -1 isOpen() is false and the destructor does not close the descriptor a second
        // time.
        fd_ = -1;
        return;
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
}

FileSource::~FileSource() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileSource::readAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    if (offset > size_ || count > size_ - offset)
        return false;
    auto* out = static_cast<char*>(buffer);
    while (count > 0) {
        // A read may give fewer bytes than asked, so the loop asks for the rest; zero means the
        // file now ends before size_.
        const ssize_t got = engineFiles().read(fd_, out, count, offset);
        if (got <= 0)
            return false;
        out += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace zipengine
