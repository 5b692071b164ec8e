// The records the engine writes for values past 32 bits, read back by its own reader.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/zipengine/add/ArchiveWriter.h"
#include "runtime/zipengine/archive/CentralDirectory.h"
#include "tests/runtime/zipengine/TestArchive.h"

namespace {

using namespace testing_support::zipengine;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// A file of `size` bytes, zeros but for `tail` at its end: archives of many gigabytes whose
// data the reader never looks at.
class SparseSource final : public ::zipengine::ArchiveSource {
public:
    SparseSource(std::uint64_t size, std::string tail) : size_(size), tail_(std::move(tail)) {}
    std::uint64_t size() const override { return size_; }
    bool readAt(std::uint64_t offset, void* buffer, std::size_t count) const override {
        // The bound is tested in two steps because offset + count could wrap around; once offset
        // is known to be at most size_, size_ - offset cannot underflow. A read of zero bytes
        // exactly at the end is accepted.
        if (offset > size_ || count > size_ - offset)
            return false;
        auto* out = static_cast<char*>(buffer);
        // The tail must not be longer than the size, or this subtraction wraps. The test meets
        // that by passing start + tail.size(), which makes tailStart equal to start.
        const std::uint64_t tailStart = size_ - tail_.size();
        for (std::size_t i = 0; i < count; ++i)
            out[i] = offset + i >= tailStart ? tail_[offset + i - tailStart] : '\0';
        return true;
    }

private:
    std::uint64_t size_;
    std::string tail_;
};

TEST(EngineZip64WriterTest, LargeSizesOffsetsAndCountsGoIntoZip64RecordsTheReaderTakes) {
    struct Row {
        const char* label;
        std::uint64_t size;
        std::uint64_t compressed;
        std::uint64_t offset;
        std::size_t entries;
        std::size_t zip64Block;  // bytes of the central Zip64 block's data
    };
    // A central block holds eight bytes for each value that does not fit its 32-bit field. Two
    // large sizes give 16, an offset alone gives 8, and all three give 24. 0xFFFFFFFE still fits,
    // because the escape value is 0xFFFFFFFF. The last row exceeds the 16-bit entry count of the
    // plain end record, while its entries need no block of their own.
    const Row rows[] = {
        {"5 GiB sizes", 5 * kGiB, 5 * kGiB + 12, 100, 1, 16},
        {"an offset past 4 GiB", 1000, 900, 5 * kGiB, 1, 8},
        {"all three", 5 * kGiB, 6 * kGiB, 7 * kGiB, 1, 24},
        {"just below the escape", 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFE, 1, 0},
        {"70000 entries", 10, 10, 0, 70000, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ::zipengine::EntryRecord entry;
        entry.name = "big.bin";
        entry.extra = le16(0xCAFE) + le16(2) + "ok";
        entry.madeBy = 30;
        entry.versionNeeded = 20;
        entry.method = 8;
        entry.crc = 0x12345678;
        entry.size = row.size;
        entry.compressedSize = row.compressed;
        entry.localOffset = row.offset;
        std::string directory;
        for (std::size_t i = 0; i < row.entries; ++i)
            directory += ::zipengine::centralHeader(entry);
        // The largest offset in the rows is 7 GiB, so start is 8 GiB in each of them. The
        // directory's own offset is therefore past 32 bits even where the entry's values are
        // small.
        const std::uint64_t start = std::max<std::uint64_t>(row.offset + 30, 8 * kGiB);
        const std::string tail =
            directory + ::zipengine::endRecords(row.entries, start, directory.size(), "note");
        const SparseSource source(start + tail.size(), tail);
        ::zipengine::Directory read;
        ASSERT_EQ(::zipengine::readDirectory(source, read), 0);
        ASSERT_EQ(read.entries.size(), row.entries);
        EXPECT_EQ(read.start, start);
        EXPECT_EQ(read.comment, "note");
        const ::zipengine::EntryRecord& back = read.entries.back();
        EXPECT_EQ(back.size, row.size);
        EXPECT_EQ(back.compressedSize, row.compressed);
        EXPECT_EQ(back.localOffset, row.offset);
        // The entry came with an extra field of its own, so the Zip64 block has to be added beside
        // the 0xCAFE block, not in place of it. An absent Zip64 block counts as zero bytes.
        const std::optional<std::string_view> zip64 = ::zipengine::extraBlock(back.extra, 0x0001);
        EXPECT_EQ(zip64 ? zip64->size() : 0u, row.zip64Block);
        EXPECT_EQ(::zipengine::extraBlock(back.extra, 0xCAFE).value_or(""), "ok");
        // Both versions rise to 45 when the entry needs a Zip64 block; otherwise the 20 and 30 set
        // above come back unchanged.
        EXPECT_EQ(back.versionNeeded, row.zip64Block != 0 ? 45 : 20);
        EXPECT_EQ(back.madeBy, row.zip64Block != 0 ? 45 : 30);
    }
}

TEST(EngineZip64WriterTest, ALocalHeaderOfALargeInputCarriesBothSizesInItsZip64Block) {
    ::zipengine::EntryRecord entry;
    entry.name = "big.bin";
    entry.versionNeeded = 45;
    entry.method = 8;
    entry.size = 5 * kGiB;
    entry.compressedSize = 3 * kGiB;
    // Two foreign blocks go in, but the last check of this test expects just 0xCAFE to follow the
    // Zip64 block, so the 0x000A block is left out of the local header.
    entry.extra = le16(0x000A) + le16(4) + "time" + le16(0xCAFE) + le16(2) + "ok";
    const std::string local = ::zipengine::localHeader(entry, true);
    const auto* bytes = reinterpret_cast<const unsigned char*>(local.data());
    // Both 32-bit fields hold the escape, although 3 GiB would fit: in a local header the Zip64
    // block must carry the two sizes together.
    EXPECT_EQ(::zipengine::get32(bytes + 18), 0xFFFFFFFFu);
    EXPECT_EQ(::zipengine::get32(bytes + 22), 0xFFFFFFFFu);
    const std::string extra = local.substr(30 + entry.name.size());
    EXPECT_EQ(::zipengine::get16(bytes + 28), extra.size());
    EXPECT_EQ(extra.substr(0, 4), le16(0x0001) + le16(16));
    // The block starts after the 30 fixed bytes and the name. Its first 4 bytes are tag and
    // length, then comes the uncompressed size at 4 and the compressed size at 12, so the next
    // block begins at 20.
    EXPECT_EQ(::zipengine::get64(bytes + 30 + entry.name.size() + 4), 5 * kGiB);
    EXPECT_EQ(::zipengine::get64(bytes + 30 + entry.name.size() + 12), 3 * kGiB);
    EXPECT_EQ(extra.substr(20), le16(0xCAFE) + le16(2) + "ok");
}

}  // namespace
