/*
 * Compares ReadAcquisitionInSlices with ReadWholeAcquisition on the same text. The sliced read may
 * decline by returning nothing, but when it answers, the whole read must have succeeded with an
 * equal model. Hand-made documents place "<time" where it does not start a sample of the root, or
 * break the XML around a cut, and state whether an answer is expected. The fixture files then go
 * through the same comparison with several slice sizes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <string>

#include "scope/files/AcquisitionReader.h"
#include "scope/files/AcquisitionSlices.h"

// Reading the samples a slice at a time must never give another answer than reading the
// document whole: every cut is a guess that the parser has to confirm.
namespace scope {
namespace {

// Holds the sliced read to the whole one, with the text handed over in pieces of every size
// from one byte to all of it at once: a cut, a tag or the head may end between two pieces.
// Returns whether the sliced read gave an answer, which must not depend on the pieces.
bool slicedAgreesWithWhole(const std::string& text, std::size_t sliceBytes) {
    const AcquisitionReadResult whole = ReadWholeAcquisition(text);
    // Empty until the first piece size has run; after that, each run must answer or decline as the
    // one before it did.
    std::optional<bool> answered;
    // The lower bound of 1 keeps the last piece size from being zero when the text is empty.
    for (const std::size_t pieceBytes :
         {std::size_t(1), std::size_t(3), std::size_t(64), std::max<std::size_t>(text.size(), 1)}) {
        const std::optional<AcquisitionReadResult> sliced =
            ReadAcquisitionInSlices(text, sliceBytes, pieceBytes);
        if (answered) {
            EXPECT_EQ(sliced.has_value(), *answered) << "pieces of " << pieceBytes << " bytes";
        }
        answered = sliced.has_value();
        // Declining is a valid outcome, whatever the whole read says, so there is nothing more to
        // compare.
        if (!sliced)
            continue;
        EXPECT_TRUE(whole) << "the sliced read succeeded where the whole read says: "
                           << whole.reason;
        // An answer is always a successful one: a document with a fault has to be declined, not
        // reported as an error by the sliced read.
        EXPECT_TRUE(*sliced);
        EXPECT_TRUE(sliced->model == whole.model)
            << "slices of " << sliceBytes << " bytes, pieces of " << pieceBytes;
    }
    return *answered;
}

// Ends between two samples with the root still open, so the middle part of a row lands among the
// samples. It already holds an escaped ampersand and a marker.
constexpr char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<acquisitionData dateTime=\"15012026100000\">\n"
    "\t<Config>\n\t\t<C001>60</C001>\n\t\t<C010>A &amp; B</C010>\n\t</Config>\n"
    "\t<time value=\"0\">\n\t\t<P001>800</P001>\n\t\t<M000>100</M000>\n\t</time>\n";
// Brings one more sample after the middle, then Series and the closing root tag.
constexpr char kTail[] =
    "\t<time value=\"900\">\n\t\t<P001>801</P001>\n\t</time>\n"
    "\t<Series>\n\t\t<P001>0</P001>\n\t</Series>\n"
    "</acquisitionData>\n";

// The middle is inserted as it stands, neither escaped nor balanced, since several rows need it to
// break the document.
std::string withMiddle(const std::string& middle) {
    return kHead + middle + kTail;
}

struct SliceRow {
    const char* name;
    std::string text;
    // True demands an answer with slices of one byte, and false demands that the read declines;
    // neither is optional.
    bool sliced;  // whether the sliced read may answer at all
};

void PrintTo(const SliceRow& row, std::ostream* out) {
    *out << row.name;
}

class SlicedReadTest : public testing::TestWithParam<SliceRow> {};

// Every candidate "<time" becomes a cut with slices of one byte, so each guess is put to the
// parser; wider slices move the cuts.
TEST_P(SlicedReadTest, NeverDiffersFromTheWholeRead) {
    const SliceRow& row = GetParam();
    // Only this run pins whether there is an answer. With wider slices a cut may miss the
    // troublesome spot, so the loop below checks agreement alone.
    EXPECT_EQ(slicedAgreesWithWhole(row.text, 1), row.sliced);
    for (const std::size_t sliceBytes : {7u, 40u, 100u})
        slicedAgreesWithWhole(row.text, sliceBytes);
}

// Several rows hide "<time" in a comment, CDATA, an attribute or a deeper element, where a cut
// would be wrong. "<timer" also begins with those letters but is an ordinary unknown element, so
// that row must still get an answer; its "1&#48;0" decodes to 100. The zero-byte rows pass a
// length because a plain literal would end at the zero: 19 characters of tag, the zero and an x
// make 21, and 6 plus 2 make 8.
INSTANTIATE_TEST_SUITE_P(
    Documents, SlicedReadTest,
    testing::Values(
        SliceRow{"plain", withMiddle("\t<time value=\"100\"><P002>5</P002></time>\n"), true},
        SliceRow{"self_closing_and_spaced",
                 withMiddle("<time value=\"100\"/><time\n\tvalue=\"200\"\n><P003>1</P003></time>"),
                 true},
        SliceRow{"byte_order_mark", "\xef\xbb\xbf" + withMiddle("<time value=\"5\"/>"), true},
        SliceRow{"text_and_unknown_elements",
                 withMiddle("words <timer value=\"3\"/> <time value=\"1&#48;0\"/> more"), true},
        SliceRow{"series_among_samples",
                 std::string(kHead) +
                     "<Series><P002>0</P002></Series><time value=\"100\"/>"
                     "<Series><P003>0</P003></Series><time value=\"200\"/></acquisitionData>",
                 true},
        SliceRow{"commented_sample",
                 withMiddle("<!-- <time value=\"100\"><P002>5</P002></time> -->"), false},
        SliceRow{"comment_closing_in_the_tail",
                 "<acquisitionData><Config/><!-- <time value=\"1\"/> <time value=\"2\"/> -->"
                 "<Series/></acquisitionData>",
                 false},
        SliceRow{"cdata_sample", withMiddle("<![CDATA[<time value=\"100\"/>]]>"), false},
        SliceRow{"sample_in_an_attribute", withMiddle("<note text=\"<time value='100'/>\"/>"),
                 false},
        SliceRow{"sample_one_level_deeper",
                 withMiddle("<group><time value=\"100\"><P002>5</P002></time></group>"), false},
        SliceRow{"sample_inside_config",
                 "<acquisitionData><Config><time value=\"1\"/></Config><time value=\"2\"/>"
                 "<time value=\"3\"/><Series/></acquisitionData>",
                 false},
        SliceRow{"document_type_among_samples", withMiddle("<!DOCTYPE acquisitionData>"), false},
        SliceRow{"declaration_among_samples", withMiddle("<?xml version=\"1.0\"?>"), false},
        SliceRow{"zero_byte", withMiddle(std::string("<time value=\"100\"/>\0x", 21)), false},
        SliceRow{"zero_byte_inside_a_tag", withMiddle(std::string("<time/\0x", 8)), false},
        SliceRow{"root_closed_early", withMiddle("</acquisitionData><acquisitionData>"), false},
        SliceRow{"empty_root_first",
                 "<acquisitionData/><acquisitionData><time value=\"0\"/><Series/>"
                 "<time value=\"1\"/><time value=\"2\"/></acquisitionData>",
                 false},
        SliceRow{"stray_angle_before_a_cut", withMiddle("<time value=\"100\"/>text<"), false},
        SliceRow{"unclosed_sample", withMiddle("<time value=\"100\"><P002>5</P002>"), false},
        SliceRow{"bad_value", withMiddle("<time value=\"100\"><P002>5.5</P002></time>"), false},
        SliceRow{"latin1",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                 "<acquisitionData><time value=\"0\"/><time value=\"1\"><P\xe9>1</P\xe9></time>"
                 "<time value=\"2\"/><Series/></acquisitionData>",
                 false}),
    [](const testing::TestParamInfo<SliceRow>& info) { return std::string(info.param.name); });

std::string fileText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

TEST(SlicedReadTest, ReadsEveryFixtureAsTheWholeReadDoes) {
    QStringList paths;
    // The folder is listed rather than spelled out, so a fixture added for the reader tests is
    // compared here too.
    for (const QString& name : QDir(QStringLiteral(VELMOR_SCOPE_FIXTURES "/reader"))
                                   .entryList({QStringLiteral("*.mlx")}, QDir::Files)) {
        paths << QStringLiteral(VELMOR_SCOPE_FIXTURES "/reader/") + name;
    }
    paths << QStringLiteral(VELMOR_SCOPE_FIXTURES "/recording.mlx")
          << QStringLiteral(VELMOR_SCOPE_FIXTURES "/stop-right-after-start.mlx");
    // If the folder were missing or empty, just the two recordings added above would be left and
    // the loop would prove little.
    ASSERT_GT(paths.size(), 10);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const std::string text = fileText(path);
        // The result is ignored, because the folder also holds broken fixtures for which declining
        // is right.
        for (const std::size_t sliceBytes : {1u, 16u, 256u})
            slicedAgreesWithWhole(text, sliceBytes);
    }
    // The loop would also pass if the sliced read declined everything; this demands a real answer
    // for a normal recording.
    EXPECT_TRUE(
        slicedAgreesWithWhole(fileText(QStringLiteral(VELMOR_SCOPE_FIXTURES "/recording.mlx")), 1));
}

}  // namespace
}  // namespace scope
