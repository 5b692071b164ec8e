/*
 * Loads a whole file into a string or returns a ScenarioError with the reason. The path is opened
 * once and the later checks and reads use that descriptor, so the kind and size tested belong to
 * the file being read. The size is tested before reading and again afterwards.
 */
#include "runtime/protozul/scenario/ScenarioFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace protozul {

namespace {

class Handle {
public:
    explicit Handle(int handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ >= 0)
            ::close(handle_);
    }
    // A copy would close the same descriptor twice.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    int get() const { return handle_; }

private:
    int handle_;
};

// Call it before anything else can change errno; the offset stays 0 because no position in the
// text is involved.
ScenarioError systemError() {
    return {0, std::strerror(errno)};
}

}  // namespace

std::variant<std::string, ScenarioError> readScenarioFile(const std::filesystem::path& path,
                                                          std::int64_t cap) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const Handle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return systemError();
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return systemError();
    if (!S_ISREG(status.st_mode))
        return ScenarioError{0, "not a regular file"};
    const ScenarioError tooLarge{0, "larger than " + std::to_string(cap) + " bytes"};
    if (status.st_size > cap)
        return tooLarge;
    // The file may grow while it is read.
    std::string text;
    text.reserve(std::size_t(status.st_size));
    std::array<char, 65536> chunk;
    while (std::int64_t(text.size()) <= cap) {
        // Asks for at most one byte past the cap: with a cap of 10 and 10 bytes held it wants 1,
        // and getting it makes 11, which the check after the loop refuses.
        const std::size_t wanted =
            std::min(chunk.size(), std::size_t(cap + 1 - std::int64_t(text.size())));
        const ssize_t got = ::read(file.get(), chunk.data(), wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return systemError();
        if (got == 0)
            break;
        text.append(chunk.data(), std::size_t(got));
    }
    if (std::int64_t(text.size()) > cap)
        return tooLarge;
    return text;
}

}  // namespace protozul
