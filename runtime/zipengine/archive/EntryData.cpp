/*
 * Turns one entry's stored bytes into its checked contents. The declared sizes are tested first,
 * then a reader hands out decrypted chunks, which are copied or inflated and passed to the output
 * while CRC and length are counted. These totals are compared with the directory's values only at
 * the end, so the output has already received bytes when a mismatch is reported. The data start
 * must come from locateData, which checks that the data fits before its limit.
 */
#include "runtime/zipengine/archive/EntryData.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <zlib.h>

#include "zip/engine/TraditionalCipher.h"

namespace zipengine {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kCipherHeader = 12;
constexpr std::uint16_t kFlagEncrypted = 0x1;
constexpr std::uint16_t kFlagDataDescriptor = 0x8;
constexpr std::uint16_t kFlagStrongEncryption = 0x40;

// The value that the last byte of the decrypted encryption header must have. With a data
// descriptor the CRC is not known when that header is written, so the high byte of the DOS time
// serves instead: 0x7C for a time of 0x7C40. Otherwise it is the CRC's top byte, 0x12 for
// 0x12345678.
std::uint8_t checkByte(const EntryRecord& entry) {
    if (entry.flags & kFlagDataDescriptor)
        return static_cast<std::uint8_t>((entry.dosDateTime >> 8) & 0xFF);
    return static_cast<std::uint8_t>(entry.crc >> 24);
}

// Owns a zlib inflate state for raw deflate, which the negative window bits select. It cannot be
// copied, since two objects would end the same state.
class Inflater {
public:
    Inflater() { ok_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }
    ~Inflater() {
        if (ok_)
            inflateEnd(&stream_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    bool ok() const { return ok_; }
    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
    bool ok_ = false;
};

// Feeds the entry's stored bytes, decrypted, to `consume` in chunks.
class DataReader {
public:
    // For an encrypted entry `count` includes the 12-byte header and must be at least that, or
    // left_ would wrap; checkDeclared makes sure of it.
    DataReader(const ArchiveSource& source, std::uint64_t start, std::uint64_t count,
               const std::string& password, bool encrypted)
        : source_(source), position_(start), left_(count), buffer_(kChunkSize) {
        if (encrypted) {
            cipher_ = std::make_unique<zip::engine::TraditionalCipher>(password);
            std::uint8_t header[kCipherHeader];
            source_.readAt(position_, header, kCipherHeader);
            // The plain header is not used here, but decrypting it brings the cipher's keys to the
            // state in which the data begins.
            cipher_->decrypt(header, kCipherHeader);
            position_ += kCipherHeader;
            left_ -= kCipherHeader;
        }
    }
    bool done() const { return left_ == 0; }
    // The next chunk, or an empty span when reading failed.
    std::pair<std::uint8_t*, std::size_t> next() {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(left_, buffer_.size()));
        if (!source_.readAt(position_, buffer_.data(), count))
            return {nullptr, 0};
        // The cipher's state runs on from chunk to chunk, so the chunks have to be decrypted once
        // each and in order.
        if (cipher_)
            cipher_->decrypt(buffer_.data(), count);
        position_ += count;
        left_ -= count;
        // The pointer is into the reader's own buffer, which the next call overwrites.
        return {buffer_.data(), count};
    }

private:
    const ArchiveSource& source_;
    std::uint64_t position_;
    std::uint64_t left_;
    std::vector<std::uint8_t> buffer_;
    std::unique_ptr<zip::engine::TraditionalCipher> cipher_;
};

// Running totals for one entry, shared by the stored and the deflated path.
struct Progress {
    const EntryRecord& entry;
    const DataOutput& output;
    DataOutcome outcome;

    // Passes on bytes that stay within the declared size; Format when they would not.
    DataResult deliver(const std::uint8_t* bytes, std::size_t count) {
        if (count == 0)
            return DataResult::Ok;
        // The length never passes the declared size, so the subtraction cannot wrap. With 100
        // declared and 90 delivered, a chunk of 11 is refused before any of it is written.
        if (count > entry.size - outcome.length)
            return DataResult::Format;
        outcome.crc =
            static_cast<std::uint32_t>(crc32(outcome.crc, bytes, static_cast<uInt>(count)));
        outcome.length += count;
        // The totals already include this chunk, even when writing it fails.
        if (!output.write(bytes, count))
            return DataResult::WriteFailed;
        if (output.chunkDone && !output.chunkDone(outcome.length))
            return DataResult::Stopped;
        return DataResult::Ok;
    }
};

DataResult copyStored(DataReader& reader, Progress& progress) {
    while (!reader.done()) {
        const auto [bytes, count] = reader.next();
        if (bytes == nullptr)
            return DataResult::Format;
        if (const DataResult result = progress.deliver(bytes, count); result != DataResult::Ok)
            return result;
    }
    return DataResult::Ok;
}

// After the last input zlib may still hold the output that did not fit the buffer, so the
// input running out is no fault by itself: the data is cut short only when zlib, before the
// stream's end, can neither take input nor give output.
DataResult inflateData(DataReader& reader, Progress& progress) {
    Inflater inflater;
    if (!inflater.ok())
        return DataResult::Format;
    z_stream& stream = inflater.stream();
    std::vector<std::uint8_t> out(kChunkSize);
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // New input is fetched only when zlib has used up the old, because both lie in the same
        // reader buffer.
        if (stream.avail_in == 0 && !reader.done()) {
            const auto [bytes, count] = reader.next();
            if (bytes == nullptr)
                return DataResult::Format;
            stream.next_in = bytes;
            stream.avail_in = static_cast<uInt>(count);
        }
        const uInt offered = stream.avail_in;
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        status = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR only says that no progress was possible in this call, so the check below
        // decides whether the data is cut short.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            return DataResult::Format;
        const std::size_t produced = out.size() - stream.avail_out;
        // An entry with no deflate data at all ends here too, as even empty contents need a stream
        // end.
        if (status != Z_STREAM_END && produced == 0 && stream.avail_in == offered)
            return DataResult::Format;
        if (const DataResult result = progress.deliver(out.data(), produced);
            result != DataResult::Ok)
            return result;
    }
    return DataResult::Ok;
}

}  // namespace

bool isEncrypted(const EntryRecord& entry) {
    return (entry.flags & kFlagEncrypted) != 0;
}

DataResult checkDeclared(const EntryRecord& entry) {
    if ((entry.flags & kFlagStrongEncryption) || (entry.method != 0 && entry.method != 8))
        return DataResult::Unsupported;
    // The compressed size counts the encryption header: 100 stored bytes, when encrypted, are
    // declared as 112.
    const std::uint64_t header = isEncrypted(entry) ? kCipherHeader : 0;
    if (entry.compressedSize < header)
        return DataResult::Format;
    const std::uint64_t data = entry.compressedSize - header;
    if (entry.method == 0)
        return data == entry.size ? DataResult::Ok : DataResult::Format;
    // With 10 bytes of deflate data, a declared size above 10320 is refused.
    if (entry.size > data * kDeflateRatioLimit)
        return DataResult::Format;
    return DataResult::Ok;
}

DataResult locateData(const ArchiveSource& source, const EntryRecord& entry, std::uint64_t limit,
                      EntryLocation& location) {
    unsigned char header[kLocalSize];
    if (!source.readAt(entry.localOffset, header, kLocalSize) || get32(header) != kLocalSignature)
        return DataResult::Format;
    // The name and extra lengths are taken from the local header, since its extra field may differ
    // in length from the central one.
    const std::uint64_t start =
        entry.localOffset + kLocalSize + get16(header + 26) + get16(header + 28);
    limit = std::min(limit, source.size());
    // The start is compared first so that the subtraction cannot wrap. With a start of 1100 and a
    // limit of 1500, 400 bytes fit and 401 do not.
    if (start > limit || entry.compressedSize > limit - start)
        return DataResult::Format;
    location.dataStart = start;
    return DataResult::Ok;
}

// Meant for encrypted entries, as the first 12 data bytes are taken for the header. Only one byte
// is compared, so about one wrong password in 256 passes, and the CRC check in readEntryData has
// to catch it.
bool passwordFits(const ArchiveSource& source, const EntryRecord& entry,
                  const EntryLocation& location, const std::string& password) {
    std::uint8_t header[kCipherHeader];
    if (!source.readAt(location.dataStart, header, kCipherHeader))
        return false;
    zip::engine::TraditionalCipher cipher(password);
    cipher.decrypt(header, kCipherHeader);
    return header[kCipherHeader - 1] == checkByte(entry);
}

DataOutcome readEntryData(const ArchiveSource& source, const EntryRecord& entry,
                          const EntryLocation& location, const std::string& password,
                          const DataOutput& output) {
    Progress progress{entry, output, {}};
    // Has to come before the reader is built, which relies on the compressed size covering the
    // encryption header.
    if (const DataResult declared = checkDeclared(entry); declared != DataResult::Ok) {
        progress.outcome.result = declared;
        return progress.outcome;
    }
    DataReader reader(source, location.dataStart, entry.compressedSize, password,
                      isEncrypted(entry));
    DataResult result =
        entry.method == 0 ? copyStored(reader, progress) : inflateData(reader, progress);
    // Too many bytes have already ended as Format in deliver, so a length mismatch here means too
    // few. The CRC is compared only when the length is right.
    if (result == DataResult::Ok && progress.outcome.length != entry.size)
        result = DataResult::LengthMismatch;
    else if (result == DataResult::Ok && progress.outcome.crc != entry.crc)
        result = DataResult::CrcMismatch;
    progress.outcome.result = result;
    return progress.outcome;
}

}  // namespace zipengine
