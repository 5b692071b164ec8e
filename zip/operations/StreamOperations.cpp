// One stream compressed or expanded through the engine, and the memory stream's packed form of
// a stream: a 16-bit method and a 32-bit CRC in front of the compressed bytes.
#include <QtEndian>
#include <array>

#include "platform/files/RuntimeLibraryNames.h"
#include "zip/component/EZipArchiver.h"
#include "zip/component/TZADLLOpr.h"

namespace zip {

namespace {

namespace abi = engine::abi;

constexpr int kIdSameStream = 10306;
constexpr int kIdFailedToLoad = 10650;
constexpr int kIdCrcError = 11061;
constexpr int kIdNoEncryption = 11062;
constexpr int kIdNoInput = 11063;
constexpr int kIdNoOutput = 11064;
constexpr std::int32_t kMethodDeflated = 8;
constexpr std::int32_t kMethodEncrypted = 0x400;
constexpr qint64 kHeaderSize = 6;

// Bit 0 of the method's number marks encryption and bit 1, tested below, marks compression, so a
// value of 3 means both and 0 means a plain copy.
bool encrypts(TZADeflates method) {
    return (static_cast<int>(method) & 1) != 0;
}

bool deflates(TZADeflates method) {
    return (static_cast<int>(method) & 2) != 0;
}

// Two bytes of method followed by four of CRC, both little-endian whatever the host, fill the six
// bytes of kHeaderSize. ExtractStreamToStream reads them back at the same offsets, 0 and 2.
std::array<char, kHeaderSize> header(TZADeflates method, quint32 crc) {
    std::array<char, kHeaderSize> bytes{};
    qToLittleEndian<quint16>(static_cast<quint16>(method), bytes.data());
    qToLittleEndian<quint32>(crc, bytes.data() + 2);
    return bytes;
}

}  // namespace

void TZADLLOpr::Deflate(QIODevice* output, QIODevice* input, qint64 length, TZADeflates& method,
                        quint32& crc) {
    runStream(output, input, length, method, crc, false);
}

void TZADLLOpr::Undeflate(QIODevice* output, QIODevice* input, qint64 length, TZADeflates& method,
                          quint32& crc) {
    runStream(output, input, length, method, crc, true);
}

// Both directions run here. `method` and `crc` are read as input and written back only when the
// engine returns 1; on every other path they keep the caller's values. Callers learn the outcome
// from SuccessCnt(), which is 1 or 0 afterwards.
void TZADLLOpr::runStream(QIODevice* output, QIODevice* input, qint64 length, TZADeflates& method,
                          quint32& crc, bool expand) {
    SetSuccessCnt(0);
    ClearError();
    const bool encrypted = encrypts(method);
    if (input == nullptr)
        return ReportId(kIdNoInput, true);
    if (output == nullptr)
        return ReportId(kIdNoOutput, true);
    // Only the input is compared with ZipStream(): as output it is allowed, and AddStreamToStream
    // and ExtractStreamToStream both pass it that way.
    if (input == &ZipStream())
        return ReportId(kIdSameStream, true);
    if (encrypted && Unattended() && password_.isEmpty())
        return ReportId(expand ? kZipIdUnattendedExtract : kZipIdUnattendedPassword, true);
    // A negative length means the rest of the input from where it stands: size 100 at position 6
    // gives 94. ExtractStreamToStream relies on this to leave out the header it has just read.
    if (length < 0)
        length = input->size() - input->pos();
    abi::StreamOperationRecord record{};
    record.method = deflates(method) ? kMethodDeflated : 0;
    if (expand && encrypted)
        record.method |= kMethodEncrypted;
    record.crc = crc;
    // An input standing past its end gives a negative rest, such as 10 - 12 = -2, which would
    // become a huge count in the unsigned field.
    record.length = static_cast<std::uint64_t>(std::max<qint64>(length, 0));
    record.input = input;
    record.output = output;
    if (DllLoad() <= 0) {
        // The loader has shown why, with the path it tried; a second box would repeat it.
        if (ErrCode() == 0)
            ReportFmtError(kIdFailedToLoad, true,
                           {platform::runtimeFileName(QStringLiteral("ZipEngine190.dll"))});
        return;
    }
    if (expand) {
        SetCancel(0);
    } else {
        // When compressing, the record carries no encryption flag, so the add options are brought
        // into line with the method before BuildAddCommand runs.
        TZAAddOpts options = AddOptions();
        if (encrypted)
            options.include(TZAAddOptsEnum::AddEncrypt);
        else
            options.exclude(TZAAddOptsEnum::AddEncrypt);
        SetAddOptions(options);
    }
    abi::CommandBlock block =
        expand ? BuildExtractCommand(QStringLiteral("<UNDEFLATE>")) : BuildAddCommand({});
    // The block holds only the address of this local record, which must therefore outlive DllExec;
    // the resulting method and CRC are read from it further down.
    block.streamOperation = &record;
    eventErrText_.clear();
    handedOut_.insert(input);
    handedOut_.insert(output);
    std::int32_t result = 0;
    try {
        // Catching the exception here lets control go on to the two erases and DllUnload; `result`
        // is then still 0, so the run counts as failed.
        result = DllExec(block);
    } catch (const EZipArchiver& e) {
        ReportRunError(e);
    }
    handedOut_.erase(input);
    handedOut_.erase(output);
    DllUnload();
    if (result != 1)
        return;
    SetSuccessCnt(1);
    // The encryption bit stays: a caller that feeds the method back must still decrypt.
    const int deflated = (record.method & 0xFF) == kMethodDeflated ? 2 : 0;
    // A record method of 0x408 has the low byte 8, which gives 2, and the encryption bit makes it
    // 3.
    method = static_cast<TZADeflates>(deflated | (encrypted ? 1 : 0));
    crc = record.crc;
}

void TZADLLOpr::AddStreamToStream(QIODevice* stream) {
    SetSuccessCnt(0);
    if (stream == &ZipStream())
        return ReportId(kIdSameStream, true);
    if (stream == nullptr || stream->size() <= 0)
        return ReportId(kZipIdNoFiles, true);
    if (AddOptions().contains(TZAAddOptsEnum::AddEncrypt))
        return ReportId(kIdNoEncryption, true);
    EmptyZipStream();
    TZADeflates method = TZADeflates::zdDeflate;
    quint32 crc = 0;
    // The CRC is not known yet, so this header only holds the first six bytes and makes the
    // compressed data start at offset 6.
    ZipStream().write(header(method, crc).data(), kHeaderSize);
    // The whole stream, wherever its caller left it; Deflate alone starts where it stands.
    if (!stream->isSequential())
        stream->seek(0);
    Deflate(&ZipStream(), stream, -1, method, crc);
    if (SuccessCnt() != 1) {
        EmptyZipStream();
        return;
    }
    // Method and CRC now have their final values and overwrite the placeholder; the position then
    // goes back to the end of the packed data.
    const qint64 end = ZipStream().pos();
    ZipStream().seek(0);
    ZipStream().write(header(method, crc).data(), kHeaderSize);
    ZipStream().seek(end);
}

void TZADLLOpr::ExtractStreamToStream(QIODevice* stream) {
    SetSuccessCnt(0);
    EmptyZipStream();
    if (stream == &ZipStream())
        return ReportId(kIdSameStream, true);
    if (stream == nullptr || stream->size() == 0)
        return;
    std::array<char, kHeaderSize> bytes{};
    if (stream->read(bytes.data(), kHeaderSize) != kHeaderSize)
        return ReportId(kIdCrcError, true);
    TZADeflates method = static_cast<TZADeflates>(qFromLittleEndian<quint16>(bytes.data()) & 3);
    const quint32 expected = qFromLittleEndian<quint32>(bytes.data() + 2);
    // The stored CRC goes in with the record, and the value that comes back is compared with it.
    quint32 crc = expected;
    Undeflate(&ZipStream(), stream, -1, method, crc);
    if (SuccessCnt() == 1 && crc == expected)
        return;
    // Only a CRC mismatch after a successful run is reported here, with the count taken back to 0.
    // The output is emptied after either kind of failure, so no partial data stays in ZipStream().
    if (SuccessCnt() == 1) {
        SetSuccessCnt(0);
        ReportId(kIdCrcError, true);
    }
    EmptyZipStream();
}

}  // namespace zip
