#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/link/protocol/FirmwareImage.h"

namespace fwimage {

// Faults that an image can be made with, so that tests see how readers meet them.
enum class Defect {
    None,
    BadChecksum,        // the first data record's checksum is off by one
    NonHexHeader,       // a byte pair of the header is not hexadecimal
    OneS0,              // the header record is the only S0 record
    LineBreakInHeader,  // the header record is broken over two lines inside its byte pairs
    NoTerminator,       // the S7/S8/S9 record is missing
};

// The name of a defect on the command line, and back.
std::string_view defectName(Defect defect);
std::optional<Defect> defectNamed(std::string_view name);

struct ImageSpec {
    firmware::HeaderFields fields{};
    // 2 or 3. With three, the header record's count and address are its first header bytes.
    int s0Records = 2;
    // Bytes of the deterministic payload, and what they are drawn from.
    std::size_t payloadSize = 256;
    std::uint32_t seed = 1;
    // Address bytes of the data records: 2 (S1, ended by S9), 3 (S2, S8) or 4 (S3, S7).
    int addressBytes = 2;
    Defect defect = Defect::None;
};

// Whether images of these fields begin with the record that the program rewrites before it
// programs them: type 60, sub-types 6 and 7.
bool beginsWithEcuRecord(const firmware::HeaderFields& fields);

// The S-record text of an image, lines ended by CR LF.
std::string imageText(const ImageSpec& spec);

// Writes the text into `path`, encrypted in the data-file format unless `plain`; the file is
// replaced only when all of it was written. False with a reason in `error` otherwise.
bool writeImageFile(const QString& path, std::string_view text, bool plain, QString& error);

}  // namespace fwimage
