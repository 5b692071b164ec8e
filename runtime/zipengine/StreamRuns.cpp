/*
 * Passes one caller stream through deflate or inflate, with input, output and seeking done as
 * callbacks through the conversation. execute picks the direction; both directions draw input
 * through read, which counts left_ down, and finish by putting the CRC into the caller's record.
 * Failures leave through failRun, which does not return. An encrypted deflate reads its input
 * twice and so needs a seekable input stream, while decryption needs the expected CRC in the
 * record beforehand to check the password.
 */
#include "runtime/zipengine/StreamRuns.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <zlib.h>

#include "runtime/zipengine/add/EntryCompressor.h"
#include "runtime/zipengine/archive/EntryData.h"
#include "zip/engine/TraditionalCipher.h"
#include "zip/engine/Utf8.h"

namespace zipengine {

namespace {

constexpr std::size_t kCipherHeader = 12;
// Flag that sits beside the method, whose number is in the low byte: 0x408 is deflated and
// encrypted.
constexpr std::int32_t kEncryptedMethod = 0x400;
constexpr std::int32_t kPrecalculatingCrc = 13;
const std::u16string kUndeflate = u"<UNDEFLATE>";

}  // namespace

StreamRun::StreamRun(const abi::CommandBlock& block, const RunHandle& handle)
    : block_(block), conversation_(block, handle), record_(*block.streamOperation) {
    conversation_.announceHandle();
}

std::int32_t StreamRun::execute() {
    conversation_.argument(abi::kArgArchive, 0, archive_);
    if (record_.input == nullptr || record_.output == nullptr)
        failRun(abi::kBadOptions);
    left_ = record_.length;
    // With option bit 0x1 set an empty name means deflate; with it clear the marker name means
    // undeflate. Other pairings end as bad options.
    if (archive_.empty() && (block_.options & 0x1) != 0)
        return deflate();
    if (archive_ == kUndeflate && (block_.options & 0x1) == 0)
        return undeflate();
    failRun(abi::kBadOptions);
}

void StreamRun::failRun(std::int32_t code) {
    conversation_.failRun(code, archive_);
}

std::int64_t StreamRun::read(std::uint8_t* buffer, std::size_t count) {
    // The minimum is taken in 64 bits before narrowing, as left_ may exceed what size_t holds.
    // Once left_ is 0 the end is reported without a callback.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, left_));
    if (wanted == 0)
        return 0;
    abi::StreamRecord request{};
    request.handle = record_.input;
    request.operation = abi::kStreamRead;
    request.buffer = buffer;
    request.count = static_cast<std::int32_t>(wanted);
    // A refused callback or a count outside 0 to wanted becomes -1, so left_ cannot wrap below
    // zero and callers never process more bytes than they asked for.
    if (conversation_.stream(request) != 1 || request.count < 0 ||
        static_cast<std::size_t>(request.count) > wanted)
        return -1;
    left_ -= static_cast<std::uint64_t>(request.count);
    return request.count;
}

bool StreamRun::write(const std::uint8_t* bytes, std::size_t count) {
    abi::StreamRecord request{};
    request.handle = record_.output;
    request.operation = abi::kStreamWrite;
    // The record's buffer pointer also serves reads and is not const, hence the cast. A short
    // count is treated as a failure, not continued.
    request.buffer = const_cast<std::uint8_t*>(bytes);
    request.count = static_cast<std::int32_t>(count);
    return conversation_.stream(request) == 1 && request.count == static_cast<std::int32_t>(count);
}

std::string StreamRun::password(bool adding) {
    std::u16string text;
    conversation_.argument(abi::kArgPassword, 0, text);
    // The callback is asked only when the argument gave nothing, and only once; a refusal or an
    // empty answer ends the run as cancelled.
    if (text.empty()) {
        StatusRequest request;
        request.action = abi::kPassword;
        request.zipAction = adding ? 1 : 0;
        request.argument1 = std::max(block_.passwordRequests, 1);
        const Reply reply = conversation_.status(request);
        if (reply.value == 1)
            text = reply.text;
    }
    if (text.empty())
        failRun(abi::kPasswordCancelled);
    return zip::engine::encodeUtf8(text);
}

std::int32_t StreamRun::deflate() {
    const bool encrypt = (block_.options & abi::kOptionEncrypt) != 0;
    // Any method but 8 gives level 0, which is stored. Method 8 at level 0 is stored as well, and
    // the record then gets method 0 back.
    const int level = (record_.method & 0xFF) == 8 ? std::clamp(block_.level, 0, 9) : 0;
    const auto reader = [this](std::uint8_t* buffer, std::size_t count) {
        return read(buffer, count);
    };
    const auto writer = [this](const std::uint8_t* bytes, std::size_t count) {
        return write(bytes, count);
    };
    std::unique_ptr<zip::engine::TraditionalCipher> cipher;
    std::uint32_t crc = 0;
    if (encrypt) {
        const std::string key = password(true);
        abi::StreamRecord where{};
        where.handle = record_.input;
        where.operation = abi::kStreamSeek;
        where.count = 1;
        if (conversation_.stream(where) != 1)
            failRun(abi::kSeekError);
        // The input need not stand at its beginning, so the second pass has to return to this
        // position.
        const std::uint64_t start = static_cast<std::uint64_t>(where.value);
        // The first pass uses up left_; the length is kept so that both passes cover the same
        // bytes.
        const std::uint64_t length = left_;
        StatusRequest other;
        other.action = abi::kProgressOther;
        other.argument1 = kPrecalculatingCrc;
        other.size = length;
        conversation_.status(other);
        // The cipher header goes out before the data but ends in a byte of the data's CRC, so the
        // CRC has to be known before anything is written.
        const Compressed first = crcPass(reader, {});
        if (first.result != CompressResult::Ok)
            failRun(abi::kReadError);
        abi::StreamRecord back{};
        back.handle = record_.input;
        back.operation = abi::kStreamSeek;
        back.value = static_cast<std::int64_t>(start);
        if (conversation_.stream(back) != 1)
            failRun(abi::kSeekError);
        left_ = length;
        crc = first.crc;
        cipher = std::make_unique<zip::engine::TraditionalCipher>(key);
        std::uint8_t header[kCipherHeader];
        std::mt19937 random(std::random_device{}());
        for (std::size_t i = 0; i + 1 < kCipherHeader; ++i)
            header[i] = static_cast<std::uint8_t>(random() & 0xFF);
        // Check byte, the top byte of the CRC: 0x12 for 0x12345678. undeflate compares the same
        // byte.
        header[kCipherHeader - 1] = static_cast<std::uint8_t>(crc >> 24);
        cipher->encrypt(header, kCipherHeader);
        if (!write(header, kCipherHeader))
            failRun(abi::kWriteError);
    }
    // The cipher has already advanced over the header and goes on from that state; a fresh one
    // here would not match what undeflate decrypts.
    const Compressed result = compressStream(reader, writer, level, cipher.get(), {});
    if (result.result == CompressResult::ReadFailed)
        failRun(abi::kReadError);
    if (result.result == CompressResult::WriteFailed)
        failRun(abi::kWriteError);
    // A CRC unlike the first pass's means the input changed in between, and the check byte already
    // written no longer fits.
    if (result.result == CompressResult::NoMemory || (encrypt && result.crc != crc))
        failRun(result.result == CompressResult::NoMemory ? abi::kNoMemory : abi::kReadError);
    record_.method = level > 0 ? 8 : 0;
    record_.crc = result.crc;
    return 1;
}

std::int32_t StreamRun::undeflate() {
    // Caps the output at a fixed multiple of the input. The division tests for overflow first, and
    // a product too large for 64 bits becomes UINT64_MAX.
    const std::uint64_t ceiling =
        left_ > UINT64_MAX / kDeflateRatioLimit ? UINT64_MAX : left_ * kDeflateRatioLimit;
    std::unique_ptr<zip::engine::TraditionalCipher> cipher;
    if (record_.method & kEncryptedMethod) {
        cipher = std::make_unique<zip::engine::TraditionalCipher>(password(false));
        std::uint8_t header[kCipherHeader];
        // read may deliver less than asked, so the header is gathered piece by piece; an end
        // before 12 bytes means damaged input.
        for (std::size_t got = 0; got < kCipherHeader;) {
            const std::int64_t n = read(header + got, kCipherHeader - got);
            if (n <= 0)
                failRun(abi::kInvalidZip);
            got += static_cast<std::size_t>(n);
        }
        cipher->decrypt(header, kCipherHeader);
        // Only one byte is compared, so a wrong password still passes about once in 256 times.
        if (header[kCipherHeader - 1] != static_cast<std::uint8_t>(record_.crc >> 24))
            failRun(abi::kPasswordFailed);
    }
    const bool inflating = (record_.method & 0xFF) == 8;
    z_stream z{};
    // Negative window bits select raw deflate data, without the zlib header and trailer.
    if (inflating && inflateInit2(&z, -MAX_WBITS) != Z_OK)
        failRun(abi::kNoMemory);
    // Releases the inflate state on return and on exceptions alike; inactive for stored data,
    // where inflateInit2 was not called.
    struct End {
        z_stream& z;
        bool active;
        ~End() {
            if (active)
                inflateEnd(&z);
        }
    } end{z, inflating};
    std::vector<std::uint8_t> input(kChunkSize);
    std::vector<std::uint8_t> output(kChunkSize);
    std::uint32_t crc = 0;
    std::uint64_t written = 0;
    const auto emit = [&](const std::uint8_t* bytes, std::size_t count) {
        if (count == 0)
            return;
        // Counted before writing, so the piece that crosses the ceiling is not delivered.
        written += count;
        if (written > ceiling)
            failRun(abi::kInvalidZip);
        crc = crcOf(crc, bytes, count);
        if (!write(bytes, count))
            failRun(abi::kWriteError);
    };
    // Stored data has no end mark of its own; only the end of the input stops the loop for it.
    bool finished = !inflating;
    for (;;) {
        const std::int64_t got = read(input.data(), input.size());
        if (got < 0)
            failRun(abi::kReadError);
        if (got == 0)
            break;
        const auto count = static_cast<std::size_t>(got);
        if (cipher)
            cipher->decrypt(input.data(), count);
        if (!inflating) {
            emit(input.data(), count);
            continue;
        }
        // Input after the end of the deflate stream is not decoded; the loop stops at the first
        // chunk read beyond it.
        if (finished)
            break;
        z.next_in = input.data();
        z.avail_in = static_cast<uInt>(count);
        // One input chunk can fill the output buffer several times over, so inflate is repeated
        // until the chunk is used up.
        while (z.avail_in > 0 && !finished) {
            z.next_out = output.data();
            z.avail_out = static_cast<uInt>(output.size());
            const int status = inflate(&z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                failRun(abi::kInvalidZip);
            emit(output.data(), output.size() - z.avail_out);
            finished = status == Z_STREAM_END;
        }
    }
    // The input is used up, but inflate may still hold output that did not fit the last buffer. A
    // pass that leaves room in the buffer without reaching the end shows that the stream was cut
    // short.
    while (inflating && !finished) {
        z.next_out = output.data();
        z.avail_out = static_cast<uInt>(output.size());
        const int status = inflate(&z, Z_SYNC_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            failRun(abi::kInvalidZip);
        emit(output.data(), output.size() - z.avail_out);
        finished = status == Z_STREAM_END;
        if (!finished && z.avail_out != 0)
            failRun(abi::kInvalidZip);
    }
    record_.crc = crc;
    return 1;
}

}  // namespace zipengine
