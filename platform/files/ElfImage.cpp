/*
 * Decides from a file's headers whether the dynamic loader can take it. elfLoadProblem() opens the
 * file and hands the descriptor to problemOf(), which returns the first problem found, or empty
 * text. The checks run from file type to ELF header, program header table and loadable segments,
 * each relying on values the earlier ones have accepted.
 */
#include "platform/files/ElfImage.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

namespace {

#if defined(__x86_64__)
constexpr Elf64_Half kThisMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kThisMachine = EM_AARCH64;
#else
#error "The machine code of this system is not listed"
#endif
static_assert(sizeof(void*) == 8, "the check reads 64-bit ELF files");

constexpr unsigned char kThisByteOrder =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// Reads exactly `size` bytes at `offset`; false for a short file or a read error.
bool readAt(int handle, void* target, std::size_t size, off_t offset) {
    auto* bytes = static_cast<char*>(target);
    while (size > 0) {
        // pread may deliver less than asked, so the loop continues where it stopped. An
        // interrupted call is repeated, and 0 means the file ended early.
        const ssize_t got = ::pread(handle, bytes, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= std::size_t(got);
        offset += got;
    }
    return true;
}

// `offset` + `size` inside a file of `fileSize` bytes, without overflow.
bool inside(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
    // Adding the two values could wrap around, so the size is compared with the room left: in a
    // 100-byte file, offset 90 leaves 10 bytes and size 20 fails. The first test keeps the
    // subtraction from going below zero.
    return offset <= fileSize && size <= fileSize - offset;
}

QString problemOf(int handle) {
    struct stat status {};
    if (::fstat(handle, &status) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a regular file");
    const auto fileSize = std::uint64_t(status.st_size);

    Elf64_Ehdr header{};
    if (!readAt(handle, &header, sizeof header, 0))
        return QStringLiteral("it is too short for an ELF header");
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return QStringLiteral("it is not an ELF file");
    // The header was read straight into this machine's structure, so its multi-byte fields make
    // sense only when class and byte order match. Those two are single bytes and are tested first.
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != kThisByteOrder ||
        header.e_machine != kThisMachine)
        return QStringLiteral("it is built for another machine");
    if (header.e_type != ET_DYN)
        return QStringLiteral("it is not a shared library");
    // The table is read as one array, so the entry size must equal the structure's. Nine 56-byte
    // entries at offset 64 need a file of at least 568 bytes. Checking this first also keeps the
    // offset within range for the read below.
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 ||
        !inside(header.e_phoff, std::uint64_t(header.e_phnum) * sizeof(Elf64_Phdr), fileSize))
        return QStringLiteral("its program headers lie outside the file");

    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!readAt(handle, segments.data(), segments.size() * sizeof(Elf64_Phdr),
                off_t(header.e_phoff)))
        return QStringLiteral("its program headers cannot be read");
    bool loadable = false;
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type != PT_LOAD)
            continue;
        loadable = true;
        // p_filesz counts the bytes stored in the file. The size in memory may be larger, because
        // zero-filled data takes no file space, so it is not compared.
        if (!inside(segment.p_offset, segment.p_filesz, fileSize))
            return QStringLiteral("it is cut short: a segment reaches past its end");
    }
    if (!loadable)
        return QStringLiteral("it has nothing to load");
    return {};
}

}  // namespace

QString elfLoadProblem(const QString& path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // The descriptor is closed here, whichever return problemOf() takes. The message is already
    // built by then, so close() cannot alter the errno it came from.
    const QString problem = problemOf(handle);
    ::close(handle);
    return problem;
}

}  // namespace platform
