#pragma once

#include <cstddef>
#include <string_view>

namespace protozul {

// The first 44 characters that the program writes over the first line of an image for modules
// programmed with type 7: an S0 record of the text "ENCRYPTED_ECU_FILE_V_" without count and
// address.
inline constexpr std::string_view kEcuRewrite = "S0454E435259505445445F4543555F46494C455F565F";

enum class RecordFault {
    None,
    BadRecord,     // a line that is no S-record, or whose count or checksum is wrong
    NoTerminator,  // no S7, S8 or S9 record, or records after it
};

struct RecordCheck {
    RecordFault fault = RecordFault::None;
    std::size_t dataRecords = 0;  // S1, S2 and S3 records
};

// Checks the S-record lines of an image's text (lines end with LF or CR LF). With `ecuRewrite`
// the first line must instead begin, in any letter case, with kEcuRewrite; the rest of that line
// is not checked, since the rewrite leaves stale characters behind it.
RecordCheck checkRecords(std::string_view text, bool ecuRewrite);

}  // namespace protozul
