/*
 * Checks an image's text line by line and stops at the first fault, reporting the data records
 * counted up to there. Each line must pass the form and checksum test before its type digit is
 * used to count data or note the terminator.
 */
#include "runtime/protozul/ImageRecords.h"

#include <array>
#include <cstdint>
#include <vector>

#include "device/link/protocol/FirmwareImage.h"

namespace protozul {

namespace {

bool beginsIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only ASCII letters are folded, so the result does not depend on the locale.
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (upper(text[i]) != upper(prefix[i]))
            return false;
    }
    return true;
}

// Address bytes of each record type; 0 where the type does not exist.
constexpr std::array<std::size_t, 10> kAddressLength = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

bool isTerminator(char type) {
    return type == '7' || type == '8' || type == '9';
}

bool isData(char type) {
    return type == '1' || type == '2' || type == '3';
}

// Whether `line` is one well-formed S-record.
bool wellFormed(std::string_view line) {
    if (line.size() < 4 || line[0] != 'S' || line[1] < '0' || line[1] > '9')
        return false;
    const std::size_t addressLength = kAddressLength[std::size_t(line[1] - '0')];
    const auto count = firmware::hexByte(line, 2);
    // The count covers address, data and checksum, hence the minimum of one byte beyond the
    // address. An S1 record with count 3 has no data and is 4 + 2 * 3 = 10 characters long.
    if (addressLength == 0 || !count || *count < addressLength + 1 ||
        line.size() != 4 + 2 * std::size_t(*count))
        return false;
    std::vector<std::uint8_t> bytes{*count};
    // The sum includes the count byte but not the checksum, so the loop ends before the last pair:
    // at length 10 it reads positions 4 and 6.
    for (std::size_t at = 4; at + 2 < line.size(); at += 2) {
        const auto byte = firmware::hexByte(line, at);
        if (!byte)
            return false;
        bytes.push_back(*byte);
    }
    const auto checksum = firmware::hexByte(line, line.size() - 2);
    return checksum && *checksum == firmware::recordChecksum(bytes);
}

}  // namespace

RecordCheck checkRecords(std::string_view text, bool ecuRewrite) {
    RecordCheck check;
    bool terminated = false;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A final LF leaves the text empty and adds no line; an empty line elsewhere is a
        // BadRecord.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const bool rewritten = first && ecuRewrite;
        first = false;
        if (rewritten) {
            if (!beginsIgnoringCase(line, kEcuRewrite))
                return {RecordFault::BadRecord, check.dataRecords};
            continue;
        }
        if (!wellFormed(line))
            return {RecordFault::BadRecord, check.dataRecords};
        // Tested after the form, so a malformed line behind the terminator is a BadRecord, while a
        // well-formed one, even a second terminator, gives NoTerminator.
        if (terminated)
            return {RecordFault::NoTerminator, check.dataRecords};
        terminated = isTerminator(line[1]);
        if (isData(line[1]))
            ++check.dataRecords;
    }
    // Empty text never enters the loop, so the required rewritten line is found missing here.
    if (first && ecuRewrite)
        return {RecordFault::BadRecord, 0};
    if (!terminated)
        check.fault = RecordFault::NoTerminator;
    return check;
}

}  // namespace protozul
