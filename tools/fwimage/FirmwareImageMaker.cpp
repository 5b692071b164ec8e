/*
 * Builds the S-record text of a firmware image from an ImageSpec and writes it to a file,
 * encrypted or plain. imageText puts the records in order: an opening S0 record unless left out,
 * the header record, a closing S0 record in the three-record form, the data and the terminator.
 * Every line passes through record, which adds the checksum, and the payload comes from the seed
 * alone, so equal specs give equal text. A defect is put in where its record is made, which leaves
 * the other records intact.
 */
#include "tools/fwimage/FirmwareImageMaker.h"

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <vector>

#include "device/files/encrypted/EncryptedFile.h"
#include "platform/files/AtomicFile.h"

namespace fwimage {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kBytesPerRecord = 16;
constexpr std::string_view kEcuRecordText = "ENCRYPTED_ECU_FILE_V_01.01";
constexpr std::string_view kFirstRecordText = "VELMOR FW";
constexpr std::string_view kLastRecordText = "END";
// The header record of the three-record form: h0 is its count (two address bytes, h3 to h9 as
// data, the checksum).
constexpr std::uint8_t kThreeRecordHeaderCount = 10;

Bytes textBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

void appendHex(std::string& out, std::uint8_t byte) {
    out += firmware::hexDigitChar(std::uint8_t(byte >> 4));
    out += firmware::hexDigitChar(byte);
}

// One record: its type digit, then count, address and data as hexadecimal pairs, then the
// checksum. `countAddressAndData` starts with the count.
std::string record(char type, const Bytes& countAddressAndData, int checksumError = 0) {
    std::string line{'S', type};
    for (std::uint8_t byte : countAddressAndData)
        appendHex(line, byte);
    // The error is added after the checksum is worked out and the sum is cut to a byte, so an
    // error of 1 turns FF into 00 and still gives two digits.
    appendHex(line, std::uint8_t(firmware::recordChecksum(countAddressAndData) + checksumError));
    return line + "\r\n";
}

// A record with its count worked out from the address and data.
std::string recordOf(char type, Bytes address, const Bytes& data, int checksumError = 0) {
    // The count covers the address, the data and the checksum byte: 2 + 16 + 1 = 19, written as
    // 13. It has to fit one byte, so address and data together may take at most 254.
    Bytes bytes{std::uint8_t(address.size() + data.size() + 1)};
    bytes.insert(bytes.end(), address.begin(), address.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return record(type, bytes, checksumError);
}

// Most significant byte first: 0x0110 at width 2 gives 01 10. Bits above the width are dropped.
Bytes addressBytes(std::uint32_t address, int width) {
    Bytes bytes;
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(address >> shift));
    return bytes;
}

// The header record: ten bytes that decode to the fields, after a count and address of its own
// or doubling as them.
std::string headerRecord(const ImageSpec& spec) {
    const bool countInHeader = spec.s0Records == 3;
    // In the two-record form h0 is free to vary with the seed, cut to a byte: seed 7 gives 259 and
    // so 3. In the three-record form it must be the true count, as the record has no other.
    const std::uint8_t h0 = countInHeader ? kThreeRecordHeaderCount : std::uint8_t(spec.seed * 37);
    const firmware::HeaderBytes h = firmware::encodeFields(spec.fields, h0);
    std::string line = countInHeader ? record('0', Bytes(h.begin(), h.end()))
                                     : recordOf('0', {0, 0}, Bytes(h.begin(), h.end()));
    // Position of the first header digit in the line: right after "S0" when the header doubles as
    // count and address, otherwise behind the record's own.
    const std::size_t firstPair = countInHeader ? 2 : 2 + firmware::kCountAndAddressLength;
    if (spec.defect == Defect::NonHexHeader)
        line[firstPair + 9] = 'G';
    if (spec.defect == Defect::LineBreakInHeader)
        line.insert(firstPair + 8, "\r\n");
    return line;
}

Bytes payload(const ImageSpec& spec) {
    Bytes bytes(spec.payloadSize);
    std::uint32_t state = spec.seed * 2654435761u + 1;
    for (std::uint8_t& byte : bytes) {
        // Unsigned arithmetic wraps at 32 bits, which makes the sequence the same on every
        // platform. The top byte is taken because the low bits of such a generator repeat in short
        // cycles.
        state = state * 1664525u + 1013904223u;
        byte = std::uint8_t(state >> 24);
    }
    return bytes;
}

}  // namespace

std::string_view defectName(Defect defect) {
    switch (defect) {
        case Defect::None:
            return "none";
        case Defect::BadChecksum:
            return "bad-checksum";
        case Defect::NonHexHeader:
            return "non-hex-header";
        case Defect::OneS0:
            return "one-s0";
        case Defect::LineBreakInHeader:
            return "line-break-in-header";
        case Defect::NoTerminator:
            return "no-terminator";
    }
    return "?";
}

// Goes through defectName so that the spellings stand in one place. A new defect must be added to
// this list too, or its name is not found.
std::optional<Defect> defectNamed(std::string_view name) {
    for (Defect d : {Defect::None, Defect::BadChecksum, Defect::NonHexHeader, Defect::OneS0,
                     Defect::LineBreakInHeader, Defect::NoTerminator}) {
        if (defectName(d) == name)
            return d;
    }
    return std::nullopt;
}

bool beginsWithEcuRecord(const firmware::HeaderFields& fields) {
    return fields[firmware::kDeviceType] == 60 &&
           (fields[firmware::kSubType] == 6 || fields[firmware::kSubType] == 7);
}

std::string imageText(const ImageSpec& spec) {
    std::string text;
    // OneS0 drops this record and the closing one, but the header record keeps the form that
    // `s0Records` asks for.
    if (spec.defect != Defect::OneS0) {
        const std::string_view first =
            beginsWithEcuRecord(spec.fields) ? kEcuRecordText : kFirstRecordText;
        text += recordOf('0', {0, 0}, textBytes(first));
    }
    text += headerRecord(spec);
    if (spec.s0Records == 3 && spec.defect != Defect::OneS0)
        text += recordOf('0', {0, 0}, textBytes(kLastRecordText));

    // The two type digits add up to 10: two address bytes give S1 and S9, three S2 and S8, four S3
    // and S7. Other widths would give wrong types and are not checked here.
    const char dataType = char('0' + spec.addressBytes - 1);
    const char terminatorType = char('0' + 11 - spec.addressBytes);
    const Bytes bytes = payload(spec);
    // Addresses start at 0, and the last record may be short: 20 bytes give one record of 16 at 0
    // and one of 4 at 0x10. An empty payload gives no data record.
    for (std::size_t at = 0; at < bytes.size(); at += kBytesPerRecord) {
        const std::size_t end = std::min(bytes.size(), at + kBytesPerRecord);
        const int checksumError = at == 0 && spec.defect == Defect::BadChecksum ? 1 : 0;
        text +=
            recordOf(dataType, addressBytes(std::uint32_t(at), spec.addressBytes),
                     Bytes(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(end)),
                     checksumError);
    }
    if (spec.defect != Defect::NoTerminator) {
        // With no data record to carry it, the bad checksum moves to the terminator.
        const int checksumError = bytes.empty() && spec.defect == Defect::BadChecksum ? 1 : 0;
        text += recordOf(terminatorType, addressBytes(0, spec.addressBytes), {}, checksumError);
    }
    return text;
}

bool writeImageFile(const QString& path, std::string_view text, bool plain, QString& error) {
    const QByteArray bytes(text.data(), qsizetype(text.size()));
    platform::FileWriteResult result;
    if (plain) {
        result = platform::writeFileAtomically(path, bytes);
    } else {
        // Encrypts straight into the device that the atomic write hands over; returning false
        // reports the failure, with `why` as its reason.
        result = platform::writeFileAtomically(path, [&](QIODevice& device, QString& why) {
            QBuffer source;
            source.setData(bytes);
            source.open(QIODevice::ReadOnly);
            if (EncryptStream(&source, &device) == kCryptOk)
                return true;
            why = QStringLiteral("the image could not be encrypted");
            return false;
        });
    }
    // Set on success as well, so an earlier text in `error` does not survive the call.
    error = result.error;
    return result.ok;
}

}  // namespace fwimage
