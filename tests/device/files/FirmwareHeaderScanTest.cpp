/*
 * Checks how the header fields of a firmware image are encoded, decoded and found in the image's
 * text. Most texts come from the image maker and are then damaged by one replacement or a built-in
 * defect, so that each row differs from a good image in one respect. One literal image pins the
 * format independently of the maker.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "device/link/protocol/FirmwareImage.h"
#include "tools/fwimage/FirmwareImageMaker.h"

namespace {

using firmware::HeaderFields;
using firmware::HeaderStatus;
using fwimage::Defect;

const HeaderFields kFields = {0, 13, 2, 255, 60, 1, 2, 1, 4};

// Fields and payload size are the same for each image, so a row varies just the record count and
// the defect.
std::string made(int s0Records, Defect defect = Defect::None) {
    fwimage::ImageSpec spec;
    spec.fields = kFields;
    spec.s0Records = s0Records;
    spec.payloadSize = 40;
    spec.defect = defect;
    return fwimage::imageText(spec);
}

// Changes the first occurrence only, which is why the line feed row nests two calls. If `from` is
// missing, the EXPECT reports it and std::string::replace then throws on npos.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Skips the first key: the first header byte is stored as given, as the next test shows with h[0].
// Two equal keys among the rest would shrink the set below 8.
TEST(FirmwareHeader, TheFieldKeysAreDistinctAndNonZero) {
    const std::set<std::uint8_t> keys(firmware::kFieldKeys.begin() + 1, firmware::kFieldKeys.end());
    EXPECT_EQ(keys.size(), 8u);
    EXPECT_FALSE(keys.contains(0));
}

// The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
TEST(FirmwareHeader, EncodedFieldsDecodeBackWhateverTheFirstByte) {
    for (int h0 = 0; h0 < 256; ++h0) {
        const firmware::HeaderBytes h = firmware::encodeFields(kFields, std::uint8_t(h0));
        ASSERT_EQ(h[0], h0);
        ASSERT_EQ(firmware::decodeFields(h), kFields) << h0;
    }
}

// Images written with these constants must keep their meaning.
TEST(FirmwareHeader, AFixedImageKeepsItsFields) {
    // Spelled out instead of built, so that a change made alike to encoding and decoding, which
    // the round trip cannot notice, fails here.
    const firmware::ImageHeader header = firmware::readHeader(
        "S00C000056454C4D4F5220465761\r\nS00D00002512D574D9F31561DD5DF6\r\nS9030000FC\r\n");
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header.fields, (HeaderFields{0, 13, 2, 255, 60, 1, 1, 0, 4}));
    EXPECT_EQ(header.minimumProgramVersion(), 256);
}

// One input with the status and S0 count it must give. The count is checked for failures too: a
// text cut right after its second S0 still counts 2.
struct ScanCase {
    const char* name;
    std::string text;
    HeaderStatus status;
    std::size_t records;
};

TEST(FirmwareHeader, ScanTable) {
    const std::string two = made(2);
    const std::string three = made(3);
    // The header record of the two-record image, and its ten byte pairs.
    const std::string twoHeader = two.substr(two.find("S00D"), 30);
    // The 30 characters are 8 for "S00D" and the address, 20 for the ten pairs and 2 for the
    // checksum. The pairs thus end at character 28, the limit the rows below refer to.
    const std::string twoPairs = twoHeader.substr(8, 20);
    const ScanCase cases[] = {
        {"two records", two, HeaderStatus::Ok, 2},
        {"three records: count and address are header bytes", three, HeaderStatus::Ok, 3},
        {"four records read after count and address again",
         replaced(two, "S1", "S0030000FC\r\nS0030000FC\r\nS1"), HeaderStatus::Ok, 4},
        {"line feeds alone", replaced(replaced(two, "\r\n", "\n"), "\r\n", "\n"), HeaderStatus::Ok,
         2},
        {"text and line breaks before the first S0 are ignored", "junk\r\n\r\n" + two,
         HeaderStatus::Ok, 2},
        {"an S before the first S0 is ignored too", "S9" + two, HeaderStatus::Ok, 2},
        {"a first record over 28 characters is cut, not split",
         replaced(two, "S00C0000", "S00C0000" + std::string(40, 'A')), HeaderStatus::Ok, 2},
        {"a header record over 28 characters keeps its header",
         replaced(two, twoHeader, twoHeader + std::string(30, '0')), HeaderStatus::Ok, 2},
        {"a line break inside the byte pairs", made(2, Defect::LineBreakInHeader),
         HeaderStatus::NotHexadecimal, 2},
        {"a line break between S0 and the count of three records",
         replaced(three, "S00A", "S0\r\n0A"), HeaderStatus::NotHexadecimal, 3},
        {"a line break before the header's end in three records",
         replaced(three, "S00A", "S00A\r\n"), HeaderStatus::NotHexadecimal, 3},
        {"the header record ends before its pairs do",
         replaced(two, twoPairs, twoPairs.substr(0, 10)), HeaderStatus::ShortRecord, 2},
        {"the header record is cut by the 28-character limit",
         replaced(two, "S00D0000", "S00D0000" + std::string(6, '0') + "\r\n"),
         HeaderStatus::NotHexadecimal, 2},
        {"the block ends inside the header", two.substr(0, two.find("S00D") + 20),
         HeaderStatus::ShortRecord, 2},
        {"the block ends right after the second S0", two.substr(0, two.find("S00D") + 2),
         HeaderStatus::ShortRecord, 2},
        {"a non-hexadecimal pair", made(2, Defect::NonHexHeader), HeaderStatus::NotHexadecimal, 2},
        {"a non-hexadecimal pair in three records", made(3, Defect::NonHexHeader),
         HeaderStatus::NotHexadecimal, 3},
        {"one S0 record", made(2, Defect::OneS0), HeaderStatus::TooFewRecords, 1},
        {"no S0 record", "S9030000FC\r\n", HeaderStatus::TooFewRecords, 0},
        {"an empty text", "", HeaderStatus::TooFewRecords, 0},
        {"a bad checksum does not concern the header", made(2, Defect::BadChecksum),
         HeaderStatus::Ok, 2},
        {"nor does a missing terminator", made(3, Defect::NoTerminator), HeaderStatus::Ok, 3},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied into storage of its own size, so that the sanitizer catches any read past it.
        const std::unique_ptr<char[]> exact(new char[c.text.size() + 1]);
        std::copy(c.text.begin(), c.text.end(), exact.get());
        const firmware::ImageHeader header =
            firmware::readHeader(std::string_view(exact.get(), c.text.size()));
        EXPECT_EQ(header.status, c.status);
        EXPECT_EQ(header.recordCount, c.records);
        // After a failure just the status and the count are compared, so the fields are left open.
        if (c.status == HeaderStatus::Ok) {
            EXPECT_EQ(header.fields, kFields);
        }
    }
}

}  // namespace
