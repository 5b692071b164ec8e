/*
 * Checks how a TZulNumber is saved to an ini section and restored from it, either as plain value
 * text or as an HCF line of hexadecimal tokens. Saving starts from the cached value; restoring
 * parses the text and sends the raw value to the simulated module, except in the old read mode,
 * which stops at the cache. The fixture owns the in-memory ini and uses the library log to see
 * what was sent. Numbers are configured first and then passed to ready().
 */
#include <gtest/gtest.h>

#include <ostream>

#include "device/files/encrypted/DataBlock.h"
#include "device/files/ini/MemIniData.h"
#include "platform/text/FormatSettings.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/device/EventRecorder.h"
#include "tests/support/NumberOnModule.h"

namespace {

using protozul::Call;
using protozul::Operation;
using Log = std::vector<std::string>;

const QString kSection = QStringLiteral("PARAMETRI");

class NumberFiles : public NumberOnModule {
protected:
    std::unique_ptr<TZulNumber> filed(int code, const char* key, int row = -1, int col = -1) {
        auto n = number(code, row, col);
        n->SetFileSection(kSection);
        n->SetFileKeyName(QString::fromLatin1(key));
        return n;
    }

    std::string stored(const char* key) const {
        return ini.ReadString(kSection, QString::fromLatin1(key), QStringLiteral("<missing>"))
            .toStdString();
    }

    // Joins the values of the WriteSingle calls in log order. Element and matrix writes are left
    // out, so an empty result says nothing about numbers of those kinds.
    std::vector<std::int32_t> written() {
        std::vector<std::int32_t> values;
        for (const Call& call : transfers()) {
            if (call.operation == Operation::WriteSingle)
                values.insert(values.end(), call.values.begin(), call.values.end());
        }
        return values;
    }

    // Must stay declared before ini, which is constructed from it: members are built in
    // declaration order and destroyed in reverse.
    DataBlock block = DataBlock::fromPlain("");
    TMemIniData ini{block};
};

// Two empty names mean the number takes no part in files, and the calls succeed without doing
// anything. A single empty name is a failure. GetElementFromHCFString differs: with no line to
// take a token from, it returns false in all three cases.
TEST_F(NumberFiles, ValuesWithoutBothNamesStayOutOrFail) {
    struct Case {
        const char* section;
        const char* key;
        bool result;
    };
    for (const Case& c : {Case{"", "", true}, Case{"S", "", false}, Case{"", "K", false}}) {
        auto n = number(test_module::kByte);
        n->SetFileSection(QString::fromLatin1(c.section));
        n->SetFileKeyName(QString::fromLatin1(c.key));
        ready(*n);
        EXPECT_EQ(n->WriteToFile(ini), c.result) << c.section << "/" << c.key;
        EXPECT_EQ(n->ReadFromFile(ini), c.result);
        EXPECT_EQ(n->WriteToHCFFile(ini), c.result);
        EXPECT_EQ(n->ReadFromHCFFile(ini), c.result);
        int token = 0;
        EXPECT_FALSE(n->GetElementFromHCFString(ini, 0, token));
    }
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());
    EXPECT_TRUE(transfers().empty());
}

// The text is in user units and has a decimal point even while the interface uses a comma. Indices
// become part of the key: row 3 turns RIF into RIF3, row 2 with column 5 turns MAP into MAP2_5.
// With SetStoreUserValue(false) the raw integer is stored.
TEST_F(NumberFiles, WritesTheCachedUserValueUnderTheKeyOfItsKind) {
    const platform::ScopedFormatSettings comma({u',', u'.'});
    auto single = filed(test_module::kByte, "GIRI");
    single->SetTransformation(ttFormula);
    single->setCoeffs(1, 0, 0, 10);
    single->SetDefaultValue(12.5);
    auto element = filed(test_module::kVector, "RIF", 3);
    element->SetDefaultValue(11);
    auto cell = filed(test_module::kMatrix, "MAP", 2, 5);
    // Two bytes are needed: with the factor 100 the value 1234500 is raw 12345, which does not fit
    // in one.
    cell->SetDataLength(2);
    cell->SetTransformation(ttFormula);
    cell->setCoeffs(100, 0, 0, 1);
    cell->SetDefaultValue(1234500);
    auto raw = filed(test_module::kByte, "RAW");
    raw->SetStoreUserValue(false);
    raw->SetDefaultValue(200);
    for (TZulNumber* n : {single.get(), element.get(), cell.get(), raw.get()}) {
        ready(*n);
        EXPECT_TRUE(n->WriteToFile(ini));
    }
    EXPECT_EQ(stored("GIRI"), "12.5");
    EXPECT_EQ(stored("RIF3"), "11");
    EXPECT_EQ(stored("MAP2_5"), "1.2345e+06");
    EXPECT_EQ(stored("RAW"), "200");
    EXPECT_TRUE(transfers().empty());
}

TEST_F(NumberFiles, FileNumbersKeepSixSignificantDigits) {
    auto n = filed(test_module::kSignedWord, "K");
    n->SetDataLength(2);
    n->SetTransformation(ttFormula);
    n->setCoeffs(1, 0, 0, 7);
    // Raw values are whole: 1234.5678 times 7 is 8641.97, and the nearest raw 8642 reads back as
    // 1234.5714, stored as 1234.57. Cutting down to 8641 would give 1234.43.
    n->SetDefaultValue(1234.5678);
    ready(*n);
    n->WriteToFile(ini);
    EXPECT_EQ(stored("K"), "1234.57");
}

struct UserTextCase {
    const char* text;
    bool read;
    std::vector<std::int32_t> written;
};

void PrintTo(const UserTextCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class UserValueText : public NumberFiles, public testing::WithParamInterface<UserTextCase> {};

// The same file reads alike under either decimal separator of the user interface.
TEST_P(UserValueText, IsWrittenToTheModuleUnderEitherLocale) {
    const UserTextCase& c = GetParam();
    for (const platform::FormatSettings settings :
         {platform::FormatSettings{u'.', u','}, platform::FormatSettings{u',', u'.'}}) {
        const platform::ScopedFormatSettings pinned(settings);
        auto n = filed(test_module::kByte, "K");
        n->SetTransformation(ttFormula);
        n->setCoeffs(1, 0, 0, 10);
        ready(*n);
        // Fills the cache first, so that the cleared log then holds just what reading the file
        // causes. On the second pass the module already has the value, and the write is still
        // expected.
        n->GetDouble();
        library.log().clear();
        ini.WriteString(kSection, QStringLiteral("K"), QString::fromLatin1(c.text));
        EXPECT_EQ(n->ReadFromFile(ini), c.read);
        EXPECT_EQ(written(), c.written);
    }
}

// Raw is ten times the text: 12.5 and 12,5 both give 125, and 3 gives 30 with its blanks ignored.
// Two separators in one text or a trailing letter make the read fail, and nothing is sent.
INSTANTIATE_TEST_SUITE_P(
    Texts, UserValueText,
    testing::Values(UserTextCase{"12.5", true, {125}}, UserTextCase{"12,5", true, {125}},
                    UserTextCase{" 3 ", true, {30}}, UserTextCase{"1.2,5", false, {}},
                    // Empty is how a value that had no user value was saved: it stays as it is.
                    UserTextCase{"12a", false, {}}, UserTextCase{"", true, {}}));

// With user values switched off the text is the raw integer itself, in decimal or as 0x1F, which
// is 31. The one check of written() also proves that the three refused texts sent nothing. A
// missing key fails too.
TEST_F(NumberFiles, RawIntegerKeysMustHoldAWholeInteger) {
    auto n = filed(test_module::kByte, "K");
    n->SetStoreUserValue(false);
    ready(*n);
    n->GetDouble();
    library.log().clear();
    for (const char* text : {"12a", "1.5", "x"}) {
        ini.WriteString(kSection, QStringLiteral("K"), QString::fromLatin1(text));
        EXPECT_FALSE(n->ReadFromFile(ini)) << text;
    }
    ini.WriteString(kSection, QStringLiteral("K"), QStringLiteral("12"));
    EXPECT_TRUE(n->ReadFromFile(ini));
    ini.WriteString(kSection, QStringLiteral("K"), QStringLiteral("0x1F"));
    EXPECT_TRUE(n->ReadFromFile(ini));
    EXPECT_EQ(written(), (std::vector<std::int32_t>{12, 31}));

    ini.DeleteKey(kSection, QStringLiteral("K"));
    EXPECT_FALSE(n->ReadFromFile(ini));
}

// The module is left alone here: the read changes the cache and raises WM_DATACHANGED without
// OnGetData. The text 7 becomes raw 70 as a user value, but stays 7 as a raw integer even though
// the formula is set.
TEST_F(NumberFiles, OldReadFileModeOnlyCachesAndRedisplays) {
    for (bool storeUser : {true, false}) {
        auto n = filed(test_module::kByte, "K");
        n->SetStoreUserValue(storeUser);
        n->SetTransformation(ttFormula);
        n->setCoeffs(1, 0, 0, 10);
        n->SetOldReadFileMode(true);
        ready(*n);
        EventRecorder recorder;
        recorder.watch(*n);
        ini.WriteString(kSection, QStringLiteral("K"), QStringLiteral("7"));
        EXPECT_TRUE(n->ReadFromFile(ini));
        EXPECT_EQ(n->Raw(), storeUser ? 70 : 7);
        EXPECT_EQ(recorder.log, Log{"WM_DATACHANGED n"});
    }
    EXPECT_TRUE(transfers().empty());
}

// A file value without raw form is skipped: the number keeps its value and shows it again.
TEST_F(NumberFiles, AValueWithoutRawFormShowsTheKeptValueAgain) {
    auto n = filed(test_module::kByte, "K");
    n->SetTransformation(ttTabled);
    // The table has entries for 0 and 1 only, so the 5 from the file cannot be converted; the read
    // returns true all the same.
    n->setConversionTable({0, 1}, {0, 1});
    ready(*n);
    n->GetDouble();
    library.log().clear();
    EventRecorder recorder(&connection);
    recorder.watch(*n);
    ini.WriteString(kSection, QStringLiteral("K"), QStringLiteral("5"));
    const int kept = n->Raw();
    EXPECT_TRUE(n->ReadFromFile(ini));
    EXPECT_EQ(n->Raw(), kept);
    EXPECT_EQ(recorder.log, Log{"WM_DATACHANGED n"});
    EXPECT_TRUE(written().empty());
}

// The other section replaces the number's own only while the call runs. The 9 goes from the cache
// to OTHER and from there to the module.
TEST_F(NumberFiles, ReadsInAnotherSectionOnlyForTheCall) {
    auto source = filed(test_module::kByte, "K");
    source->SetDefaultValue(9);
    ready(*source);
    EXPECT_TRUE(source->WriteToFileSection(ini, QStringLiteral("OTHER")));
    EXPECT_EQ(source->FileSection(), kSection);
    EXPECT_EQ(ini.ReadString(QStringLiteral("OTHER"), QStringLiteral("K"), QString()),
              QStringLiteral("9"));
    EXPECT_TRUE(source->ReadFromFileSection(ini, QStringLiteral("OTHER")));
    EXPECT_EQ(source->FileSection(), kSection);
    EXPECT_EQ(written(), std::vector<std::int32_t>{9});
}

// Tokens are uppercase hexadecimal without leading zeros: kind, command word, mask, column, row
// and raw value. F0, F1 and F2 mark single, element and cell. In these cases an index of 0 or none
// is written as 1: cell (0, 0) gives 1 1 and cell (1, 2) gives 2 1. A raw -2 takes 32 bits and
// becomes FFFFFFFE.
TEST_F(NumberFiles, HcfLineHoldsKindCommandWordMaskDimensionsAndRaw) {
    struct Case {
        int code;
        int row;
        int col;
        int mask;
        int raw;
        bool transferFirst;
        const char* line;
    };
    for (const Case& c : {
             Case{test_module::kByte, -1, -1, 0xFF, 60, false, "F0 40 FF 1 1 3C"},
             Case{test_module::kByte, -1, -1, 0x0F, 7, false, "F0 40 F 1 1 7"},
             Case{test_module::kVector, 3, -1, 0xFF, 13, false, "F1 50 FF 1 3 D"},
             Case{test_module::kMatrix, 0, 0, 0xFF, 20, false, "F2 51 FF 1 1 14"},
             Case{test_module::kMatrix, 1, 2, 0xFF, 25, false, "F2 51 FF 2 1 19"},
             Case{test_module::kHighCode, -1, -1, 0xFF, -2, false, "F0 2C FF 1 1 FFFFFFFE"},
             Case{test_module::kHighCode, -1, -1, 0xFF, 60, true, "F0 1000002D FF 1 1 3C"},
         }) {
        auto n = filed(c.code, "H", c.row, c.col);
        n->SetDataMask(c.mask);
        ready(*n);
        // The command word of kHighCode depends on an earlier transfer: 2C before one, 1000002D
        // after it. InitData then replaces the value just read, so the raw token still comes from
        // the case.
        if (c.transferFirst)
            n->GetDouble();
        int raw = c.raw;
        n->InitData(raw);
        EXPECT_TRUE(n->WriteToHCFFile(ini));
        EXPECT_EQ(stored("H"), c.line);
    }
}

struct HcfRestCase {
    const char* line;
    bool read;
    std::vector<std::int32_t> written;
};

void PrintTo(const HcfRestCase& c, std::ostream* os) {
    *os << '"' << c.line << '"';
}

class HcfRest : public NumberFiles, public testing::WithParamInterface<HcfRestCase> {};

// The header tokens are not compared; the rest must be one hexadecimal number of 32 bits, or
// nothing is written. The key is consumed either way.
TEST_P(HcfRest, IsWrittenOnlyWhenItIsOneHexNumber) {
    const HcfRestCase& c = GetParam();
    auto n = filed(test_module::kSignedWord, "H");
    n->SetDataLength(2);
    ready(*n);
    n->GetDouble();
    library.log().clear();
    ini.WriteString(kSection, QStringLiteral("H"), QString::fromLatin1(c.line));
    EXPECT_EQ(n->ReadFromHCFFile(ini), c.read);
    EXPECT_FALSE(ini.ValueExists(kSection, QStringLiteral("H")));
    EXPECT_EQ(written(), c.written);
}

// Refused are an empty rest, the letter G, a second token, and nine digits, which exceed 32 bits.
// FFFFFFFE is taken as two's complement and sent as -2. The last header matches no kind, yet its
// 1F is sent.
INSTANTIATE_TEST_SUITE_P(Lines, HcfRest,
                         testing::Values(HcfRestCase{"F0 41 FFFF 1 1 ", false, {}},
                                         HcfRestCase{"F0 41 FFFF 1 1 G1", false, {}},
                                         HcfRestCase{"F0 41 FFFF 1 1 3C 12", false, {}},
                                         HcfRestCase{"F0 41 FFFF 1 1 123456789", false, {}},
                                         HcfRestCase{"F0 41 FFFF 1 1", false, {}},
                                         HcfRestCase{"F0 41 FFFF 1 1 FFFFFFFE", true, {-2}},
                                         HcfRestCase{"F9 0 0 0 0 1F", true, {0x1F}}));

// Tokens count from 0, so 1 is the command word, 5 the raw value and 6 lies past the end. Looking
// at tokens leaves the key in the ini, whereas ReadFromHCFFile removes it, so the lookups have to
// come first.
TEST_F(NumberFiles, HcfLineTravelsFromOneNumberToAnother) {
    auto source = filed(test_module::kByte, "H");
    source->SetDefaultValue(0x5A);
    ready(*source);
    ASSERT_TRUE(source->WriteToHCFFile(ini));
    int token = 0;
    EXPECT_TRUE(source->GetElementFromHCFString(ini, 1, token));
    EXPECT_EQ(token, 0x40);
    EXPECT_TRUE(source->GetElementFromHCFString(ini, 5, token));
    EXPECT_EQ(token, 0x5A);
    EXPECT_FALSE(source->GetElementFromHCFString(ini, 6, token));

    auto target = filed(test_module::kByte, "H");
    ready(*target);
    EXPECT_TRUE(target->ReadFromHCFFile(ini));
    EXPECT_EQ(module().cell(test_module::kByte, 0), 0x5A);
    EXPECT_FALSE(target->ReadFromHCFFile(ini));
    EXPECT_FALSE(target->GetElementFromHCFString(ini, 0, token));
}

}  // namespace
