#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

// The file mode creation mask of the process, read without setting it: umask() can only be read
// by changing it, and a file another thread creates meanwhile would get no mask at all.
// Standard C++ and POSIX only, shared by the component and the engine library.
namespace zip::engine {

// The mask on the "Umask:" line of a /proc/<pid>/status text (octal); none when the line is
// missing or malformed.
inline std::optional<mode_t> UmaskFromStatus(std::string_view status) {
    constexpr std::string_view kKey = "Umask:";
    std::size_t at = 0;
    if (status.substr(0, kKey.size()) != kKey) {
        at = status.find("\nUmask:");
        if (at == std::string_view::npos)
            return std::nullopt;
        ++at;
    }
    at += kKey.size();
    while (at < status.size() && (status[at] == ' ' || status[at] == '\t'))
        ++at;
    mode_t mask = 0;
    std::size_t digits = 0;
    for (; at < status.size() && status[at] >= '0' && status[at] <= '7'; ++at, ++digits)
        mask = static_cast<mode_t>(mask * 8 + static_cast<mode_t>(status[at] - '0'));
    const bool ended = at == status.size() || status[at] == '\n';
    if (digits == 0 || digits > 4 || !ended)
        return std::nullopt;
    return mask;
}

namespace detail {

inline std::optional<mode_t> umaskFromProc() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char text[8192];
    std::size_t size = 0;
    while (size < sizeof text) {
        const ssize_t got = ::read(fd, text + size, sizeof text - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return UmaskFromStatus(std::string_view(text, size));
}

// Where /proc does not tell, the mask is taken once while the program loads, before it starts
// any thread of its own.
inline mode_t umaskAtLoad() {
    if (const std::optional<mode_t> mask = umaskFromProc())
        return *mask;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

inline const mode_t kUmaskAtLoad = umaskAtLoad();

}  // namespace detail

// The mask as it is now; where /proc does not tell, as it was when the program loaded.
inline mode_t ProcessUmask() {
    return detail::umaskFromProc().value_or(detail::kUmaskAtLoad);
}

// The mode of a new file: read and write for all, less the mask.
inline mode_t NewFileMode() {
    return 0666 & ~ProcessUmask();
}

}  // namespace zip::engine
