/*
 * Feeds acquisition XML to ReadAcquisitionFile and ReadAcquisition and holds the outcome to tables
 * of expected models and errors. A successful read is flattened by dump into one line, so a single
 * string comparison covers Config, Series and samples together; a failed read is judged by its
 * error code and, for files, by a piece of its reason. Number rows are wrapped in a small document
 * built in memory, which keeps the limits of times and values next to their expected results. The
 * remaining tests read a full recording, buffers that are no XML, and files that must be refused
 * as unreadable.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "scope/files/AcquisitionFormat.h"
#include "scope/files/AcquisitionReader.h"
#include "tests/support/HostileFiles.h"

namespace scope {
namespace {

using Error = AcquisitionReadError;

// Points into the "reader" subfolder; the golden recording lies one level higher, so its test
// builds the path itself.
QString fixture(const char* name) {
    return QStringLiteral(VELMOR_SCOPE_FIXTURES "/reader/") + QString::fromUtf8(name);
}

// Keeps an absent text apart from an empty one: "C010-" means there was no such element, "C010="
// that it was there with nothing in it.
std::string configText(const std::optional<std::string>& text) {
    return text ? "=" + *text : "-";
}

// The model in one line: Config texts, Series, then each sample as "time: channel=value ...".
std::string dump(const AcquisitionModel& model) {
    const AcquisitionConfigTexts& c = model.config;
    std::string out = "C001" + configText(c.C001) + " C007" + configText(c.C007) + " C008" +
                      configText(c.C008) + " C009" + configText(c.C009) + " C010" +
                      configText(c.C010) + " |";
    for (const AcquisitionSeriesEntry& entry : model.series)
        out += " " + entry.name + ":" + std::to_string(entry.channel);
    out += " |";
    // A sample without entries still prints its time, as in "120: ;", so a dropped empty sample
    // shows up as a difference.
    for (std::size_t sample = 0; sample < model.sampleCount(); ++sample) {
        out += " " + std::to_string(model.timeOf(sample)) + ":";
        for (const AcquisitionEntry& entry : model.entriesOf(sample)) {
            // A marker is printed as a bare M, so the dump shows its place among the channels but
            // not the number it was written with.
            out += entry.isMarker()
                       ? std::string(" M")
                       : " " + std::to_string(entry.channel) + "=" + std::to_string(entry.value);
        }
        out += " ;";
    }
    return out;
}

struct FixtureRow {
    const char* file;
    Error error;
    const char* model;  // the dump on success; a piece of the reason on failure
};

class ReaderFixtureTest : public testing::TestWithParam<FixtureRow> {};

TEST_P(ReaderFixtureTest, ReadsTheModelOrNamesTheFault) {
    const FixtureRow& row = GetParam();
    const AcquisitionReadResult result = ReadAcquisitionFile(fixture(row.file));
    // This must be an ASSERT: after a wrong error code, row.model would be compared as the wrong
    // kind of text, a reason fragment against a dump or the reverse.
    ASSERT_EQ(result.error, row.error) << result.reason;
    if (row.error == Error::None) {
        EXPECT_EQ(dump(result.model), row.model);
        EXPECT_TRUE(result.reason.empty());
    } else {
        // Only a fragment is looked for, so the wording around it may change as long as the reason
        // still names the faulty item.
        EXPECT_NE(result.reason.find(row.model), std::string::npos) << result.reason;
    }
}

// Shared by the one-line and the indented fixture: whitespace between elements must not change the
// model. The second time, 4294967295, is the largest that fits in 32 unsigned bits.
constexpr char kOneLineModel[] =
    "C001=95 C007=2.1.0.7 C008=-1 C009- C010=A & B | P001:1 P002:2 | 0: 1=0 2=5 ; 4294967295: "
    "1=0 2=5 ;";

// The alias row keeps the name from the file and resolves only the number, giving "PM011:11" in
// Series and "11=1" in the samples. The unordered row expects 5, marker, 1, 3 within one sample,
// so entries must not be sorted by channel. The text with control characters is split after \x01
// because a hex escape takes in every hex digit that follows, and "\x01B" would be a single
// character.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReaderFixtureTest,
    testing::Values(
        FixtureRow{"alias-pm011.mlx", Error::None,
                   "C001=60 C007=1.0.0.0 C008=12 C009- C010=Golf | P001:1 PM011:11 | 0: 1=800 "
                   "11=1 ; 100: 1=800 11=1 ;"},
        FixtureRow{"unordered-children.mlx", Error::None,
                   "C001=34 C007- C008- C009- C010- | P001:1 P003:3 P005:5 | 0: 5=-3 M 1=900 "
                   "3=250 ; 120: ;"},
        FixtureRow{"c010-empty-element.mlx", Error::None, "C001=60 C007- C008- C009- C010= | |"},
        // Written before control characters became "?": such files still open.
        FixtureRow{"c010-control-references.mlx", Error::None,
                   "C001=60 C007- C008- C009- C010=A\x01"
                   "B\x1f | |"},
        FixtureRow{"c010-open-and-close.mlx", Error::None,
                   "C001=60 C007- C008- C009=Van C010= | |"},
        FixtureRow{"unknown-children.mlx", Error::None,
                   "C001- C007- C008- C009- C010- | | 0: 2=42 3=-7 ;"},
        FixtureRow{"one-line.mlx", Error::None, kOneLineModel},
        FixtureRow{"indented.mlx", Error::None, kOneLineModel},
        FixtureRow{"no-series.mlx", Error::NoSeries, "Series"},
        FixtureRow{"bad-series-name.mlx", Error::BadSeriesName, "\"Speed\""},
        FixtureRow{"non-integer-value.mlx", Error::BadChannelValue, "P001 holds \"12.5\""},
        FixtureRow{"channel-beyond-32-bits.mlx", Error::BadChannelValue, "2147483648"},
        FixtureRow{"time-without-value.mlx", Error::BadTimeValue, "time element 2"},
        FixtureRow{"time-beyond-32-bits.mlx", Error::BadTimeValue, "time element 1"},
        FixtureRow{"not-well-formed.mlx", Error::NotWellFormed, "at offset"},
        FixtureRow{"missing-file.mlx", Error::Unreadable, "missing-file.mlx"}),
    [](const testing::TestParamInfo<FixtureRow>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "alias-pm011.mlx"
        // becomes "alias_pm011". Names must also be unique: two files that differ only after the
        // first dot, or only in dash against underscore, would collide.
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        for (char& c : name) {
            if (c == '-')
                c = '_';
        }
        return name;
    });

TEST(AcquisitionReaderTest, ReadsTheRecordersGoldenFile) {
    const AcquisitionReadResult result =
        ReadAcquisitionFile(QStringLiteral(VELMOR_SCOPE_FIXTURES "/recording.mlx"));
    ASSERT_TRUE(result) << result.reason;
    // The text arrives decoded: a plain ampersand, and the accented letter as its two UTF-8 bytes.
    EXPECT_EQ(result.model.config.C010, "Strada & Caf\xc3\xa9");
    EXPECT_EQ(result.model.config.C008, "-1");
    // Samples 5 and 7 are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(result.model.sampleCount(), 8u);
    EXPECT_EQ(result.model.timeOf(7), 750u);
    // The marker comes second in its sample, behind a channel entry.
    EXPECT_TRUE(result.model.entriesOf(5)[1].isMarker());
    EXPECT_EQ(result.model.series.size(), 11u);
}

// The value in expected counts only when error is None; the failing rows fill it with 0.
struct NumberRow {
    const char* time;
    const char* value;
    Error error;
    std::int32_t expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it when it prints a row. The quotes
// make the blanks in rows such as " 7 " visible.
void PrintTo(const NumberRow& row, std::ostream* out) {
    *out << "time \"" << row.time << "\", value \"" << row.value << '"';
}

class ReaderNumberTest : public testing::TestWithParam<NumberRow> {};

// Times are unsigned 32-bit decimals and channel values signed ones; blanks may stand around
// them, and nothing else.
TEST_P(ReaderNumberTest, TakesThirtyTwoBitDecimalsWithBlanksAround) {
    const NumberRow& row = GetParam();
    // Both texts go in unescaped, so a row must not hold markup characters. The document has one
    // sample with one channel, which is why the check can go straight to entriesOf(0)[0].
    const std::string text = std::string("<acquisitionData><time value=\"") + row.time +
                             "\"><P001>" + row.value + "</P001></time><Series/></acquisitionData>";
    const AcquisitionReadResult result = ReadAcquisition(text);
    ASSERT_EQ(result.error, row.error) << result.reason;
    if (row.error == Error::None) {
        // For times, the rows check only whether they are accepted; the number read is not
        // compared.
        EXPECT_EQ(result.model.entriesOf(0)[0].value, row.expected);
    }
}

// The rows sit on both sides of each limit: 2147483647 is read and 2147483648 refused, 4294967295
// is a good time and 4294967296 is not. Leading zeros do not count towards overflow, so the long
// row of zeros ending in 12 gives 12. "-0" is a valid channel value but not a valid time, which
// takes no sign. The lowest value is spelled -2147483647 - 1 because 2147483648 does not fit in a
// 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReaderNumberTest,
    testing::Values(NumberRow{"0", "0", Error::None, 0},
                    NumberRow{"4294967295", "-0", Error::None, 0},
                    NumberRow{" 7 ", " \t42\n ", Error::None, 42},
                    NumberRow{"0000000000001", "0000000000000000000012", Error::None, 12},
                    NumberRow{"1", "2147483647", Error::None, 2147483647},
                    NumberRow{"1", "-2147483648", Error::None, -2147483647 - 1},
                    NumberRow{"1", "2147483648", Error::BadChannelValue, 0},
                    NumberRow{"1", "-2147483649", Error::BadChannelValue, 0},
                    NumberRow{"1", "12345678901", Error::BadChannelValue, 0},
                    NumberRow{"1", "-99999999999999999999999", Error::BadChannelValue, 0},
                    NumberRow{"1", "+5", Error::BadChannelValue, 0},
                    NumberRow{"1", "1 2", Error::BadChannelValue, 0},
                    NumberRow{"1", "0x1", Error::BadChannelValue, 0},
                    NumberRow{"1", "-", Error::BadChannelValue, 0},
                    NumberRow{"1", "", Error::BadChannelValue, 0},
                    NumberRow{"-0", "1", Error::BadTimeValue, 0},
                    NumberRow{"4294967296", "1", Error::BadTimeValue, 0},
                    NumberRow{"", "1", Error::BadTimeValue, 0}));

TEST(AcquisitionReaderTest, EmptyAndBinaryBuffersAreNotWellFormed) {
    EXPECT_EQ(ReadAcquisition({}).error, Error::NotWellFormed);
    // A braced char array gets no terminator, so the buffer is exactly these four bytes, and its
    // leading zero must not be taken for the end of a string.
    const char binary[] = {'\0', '\x01', '<', '\xff'};
    EXPECT_EQ(ReadAcquisition(binary).error, Error::NotWellFormed);
}

}  // namespace
TEST(AcquisitionReader, SpecialAndOversizedFilesAreRefusedBeforeTheyAreRead) {
    QTemporaryDir folder;
    // The reader's own size limit is passed on, so the files are made against the limit in force
    // and not a copy of it.
    for (const auto& file : testing_support::makeHostileFiles(
             folder.path(), QStringLiteral("Recording.mlx"), kMaxAcquisitionFileSize)) {
        const AcquisitionReadResult result = ReadAcquisitionFile(file.path);
        EXPECT_EQ(result.error, AcquisitionReadError::Unreadable) << file.kind;
        // The reason has to contain the full path, so that a user can tell which file was refused.
        EXPECT_NE(result.reason.find(file.path.toStdString()), std::string::npos) << result.reason;
    }
}

}  // namespace scope
