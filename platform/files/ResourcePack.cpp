#include "platform/files/ResourcePack.h"

#include <cstdint>
#include <vector>

namespace platform {

namespace {

constexpr std::uint16_t kCompressedFlag = 0x01;
constexpr std::uint16_t kDirectoryFlag = 0x02;
constexpr std::uint16_t kZstdFlag = 0x04;

// The format's numbers are big-endian.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}

    bool has(std::uint64_t offset, std::uint64_t size) const {
        const auto total = std::uint64_t(bytes_.size());
        return offset <= total && size <= total - offset;
    }
    std::uint32_t number(std::uint64_t offset, int size) const {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | std::uint8_t(bytes_[qsizetype(offset) + i]);
        return value;
    }
    std::uint64_t size() const { return std::uint64_t(bytes_.size()); }

private:
    QByteArrayView bytes_;
};

// A name that a path reaches by itself alone: a lookup or a listing that meets "", ".", ".."
// or a name with a slash in it would go back up the tree or round in a circle.
bool isPlainName(const Reader& in, std::uint64_t chars, std::uint64_t length) {
    std::uint64_t dots = 0;
    for (std::uint64_t i = 0; i < length; ++i) {
        const std::uint32_t c = in.number(chars + 2 * i, 2);
        if (c == '/' || c == '\\')
            return false;
        dots += c == '.' ? 1 : 0;
    }
    return length > 0 && !(length <= 2 && dots == length);
}

}  // namespace

QString resourcePackProblem(QByteArrayView pack) {
    const Reader in(pack);
    if (!in.has(0, 20) || pack.first(4) != QByteArrayView("qres"))
        return QStringLiteral("it is not a resource file");
    const std::uint32_t version = in.number(4, 4);
    if (version < 1 || version > 3)
        return QStringLiteral("its version %1 is not known").arg(version);
    const std::uint64_t tree = in.number(8, 4);
    const std::uint64_t data = in.number(12, 4);
    const std::uint64_t names = in.number(16, 4);
    if (!in.has(tree, 0) || !in.has(data, 0) || !in.has(names, 0))
        return QStringLiteral("a section lies outside the file");
    const std::uint64_t nodeSize = version >= 2 ? 22 : 14;
    const std::uint64_t nodeCount = (in.size() - tree) / nodeSize;
    if (nodeCount == 0)
        return QStringLiteral("it has no root");

    // The lookup reads the root's children without looking at its flags.
    if ((in.number(tree + 4, 2) & kDirectoryFlag) == 0)
        return QStringLiteral("its root is not a folder");

    std::vector<bool> reached(nodeCount, false);
    std::vector<std::uint64_t> pending{0};
    reached[0] = true;
    while (!pending.empty()) {
        const std::uint64_t node = tree + pending.back() * nodeSize;
        pending.pop_back();
        const std::uint64_t name = names + in.number(node, 4);
        const std::uint64_t length = in.has(name, 6) ? in.number(name, 2) : 0;
        if (!in.has(name, 6) || !in.has(name + 6, length * 2))
            return QStringLiteral("a name lies outside the file");
        if (node != tree && !isPlainName(in, name + 6, length))
            return QStringLiteral("a name is not a plain file name");
        const auto flags = std::uint16_t(in.number(node + 4, 2));
        if (flags & kDirectoryFlag) {
            const std::uint64_t count = in.number(node + 6, 4);
            const std::uint64_t first = in.number(node + 10, 4);
            if (first > nodeCount || count > nodeCount - first)
                return QStringLiteral("a folder's entries lie outside the tree");
            for (std::uint64_t child = first; child < first + count; ++child) {
                if (reached[child])
                    return QStringLiteral("the tree loops back on itself");
                reached[child] = true;
                pending.push_back(child);
            }
            continue;
        }
        const std::uint64_t entry = data + in.number(node + 10, 4);
        if (!in.has(entry, 4) || !in.has(entry + 4, in.number(entry, 4)))
            return QStringLiteral("an entry's data lie outside the file");
        // The program's packs are built uncompressed. A compressed entry could unpack to any
        // size (a zstd frame need not even announce one), so none is taken.
        if ((flags & (kCompressedFlag | kZstdFlag)) != 0)
            return QStringLiteral("an entry is compressed");
    }
    return {};
}

}  // namespace platform
