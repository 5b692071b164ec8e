/*
 * Checks that vector and matrix values save their elements to an in-memory ini file and restore
 * them, either under one key per element or as one line of hex tokens under a single key. A test
 * gives a value its shape, section and key name, finishes its set-up with loaded() or ready(), and
 * then writes or reads through the fixture's shared ini. Text can also be planted straight into
 * that file, so that malformed input reaches the readers. Where a value is connected, the
 * simulated module's cells and logged transfers show whether a file read went on to the module or
 * was stopped before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "device/files/encrypted/DataBlock.h"
#include "device/files/ini/MemIniData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"
#include "platform/text/FormatSettings.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/device/EventRecorder.h"
#include "tests/support/NumberOnModule.h"

namespace {

using protozul::Direction;
using Log = std::vector<std::string>;
using Raw = std::vector<std::int32_t>;

// Values and the fixture's helpers have to use the same section, or keys() and stored() would look
// past what a value wrote.
const QString kSection = QStringLiteral("PARAMETRI");

// std::span has no equality operator, so the elements are copied into a vector that EXPECT_EQ can
// compare and print.
Raw raw(std::span<const std::int32_t> values) {
    return {values.begin(), values.end()};
}

// A signed user value comes back as a negative raw value: the same bits of the value's width.
Raw masked(std::span<const std::int32_t> values, int mask) {
    Raw result;
    // A one-byte 0xFF read back as signed is -1, and -1 & 0xFF gives 0xFF again, which matches the
    // unsigned pattern in the test case.
    for (const std::int32_t value : values)
        result.push_back(value & mask);
    return result;
}

// A template, because the same two setters are called on vectors and on matrices. Both names are
// needed before a value can be found in the file.
template <class Value>
void placeInFile(Value& value, const char* key) {
    value.SetFileSection(kSection);
    value.SetFileKeyName(QString::fromLatin1(key));
}

class MultiElementFiles : public NumberOnModule {
protected:
    // The names come back in file order, which the tests compare with the order in which the
    // elements are expected to be written.
    QStringList keys() const {
        QStringList names;
        ini.ReadSection(kSection, names);
        return names;
    }

    // The text goes in as given, past the value's own formatting, so a test can plant a decimal
    // comma, a non-number or a broken hex line.
    void put(const char* key, const char* text) {
        ini.WriteString(kSection, QString::fromLatin1(key), QString::fromLatin1(text));
    }

    // The fallback text keeps an absent key apart from a key that is stored with no text.
    std::string stored(const char* key) const {
        return ini.ReadString(kSection, QString::fromLatin1(key), QStringLiteral("<missing>"))
            .toStdString();
    }

    // Members are constructed in the order they are declared, and ini is built from block, so
    // block has to stay first.
    DataBlock block = DataBlock::fromPlain("");
    TMemIniData ini{block};
};

// Prefix "RifGiri" with suffix "12_0" gives "RifGiri12_0". The order of the suffixes is kept, so
// the comparison also checks the order of the keys.
QStringList numbered(const QString& prefix, const std::vector<std::string>& suffixes) {
    QStringList names;
    for (const std::string& suffix : suffixes)
        names << prefix + QString::fromStdString(suffix);
    return names;
}

// The key suffix depends on the shape. A plain vector numbers its elements; a row vector puts its
// fixed row first, as in 12_0; a column vector puts its fixed column last, as in 0_4. A matrix
// with a single row or a single column uses one number, and one with several of both uses
// row_column.
TEST_F(MultiElementFiles, EachKindWritesTheKeysOfItsElements) {
    struct VectorCase {
        TVectorType type;
        int index;
        std::vector<std::string> suffixes;
    };
    for (const VectorCase& c : {VectorCase{vtSingle, -1, {"0", "1", "2"}},
                                VectorCase{vtMatrixRow, 12, {"12_0", "12_1", "12_2"}},
                                VectorCase{vtMatrixCol, 4, {"0_4", "1_4", "2_4"}}}) {
        // The file is shared by all rounds of the loop, so keys left from the previous shape would
        // show up in keys().
        ini.Clear();
        TZulVector v;
        v.SetArrayDimension(3);
        v.SetType(c.type);
        // Both setters get the same number, but only the one that fits the type set just above
        // takes it; the other leaves the vector as it is.
        v.SetRowIndex(c.index);
        v.SetColIndex(c.index);
        placeInFile(v, "RifGiri");
        v.loaded();
        EXPECT_TRUE(v.WriteToFile(ini));
        EXPECT_EQ(keys(), numbered(QStringLiteral("RifGiri"), c.suffixes)) << c.type;
    }

    struct MatrixCase {
        int cols;
        int rows;
        std::vector<std::string> suffixes;
    };
    for (const MatrixCase& c : {MatrixCase{1, 1, {""}}, MatrixCase{1, 3, {"0", "1", "2"}},
                                MatrixCase{3, 1, {"0", "1", "2"}},
                                MatrixCase{3, 2, {"0_0", "0_1", "0_2", "1_0", "1_1", "1_2"}}}) {
        ini.Clear();
        // No connection is set here: WriteToFile works from the cached values, so the keys can be
        // checked without a module.
        TZulMatrix m;
        m.SetColCount(c.cols);
        m.SetRowCount(c.rows);
        placeInFile(m, "Mappa");
        m.loaded();
        EXPECT_TRUE(m.WriteToFile(ini));
        EXPECT_EQ(keys(), numbered(QStringLiteral("Mappa"), c.suffixes)) << c.cols << "x" << c.rows;
    }
}

TEST_F(MultiElementFiles, AnEightByEightMapRunsRowByRow) {
    TZulMatrix m;
    m.SetColCount(8);
    m.SetRowCount(8);
    placeInFile(m, "MappaAnticipo");
    m.loaded();
    m.WriteToFile(ini);
    const QStringList names = keys();
    // The assertion ends the test here on a wrong count, before front(), names[8] and back() could
    // reach outside the list.
    ASSERT_EQ(names.size(), 64);
    EXPECT_EQ(names.front(), QStringLiteral("MappaAnticipo0_0"));
    // Position 8 is row 1, column 0, because position is row * 8 + column. Column-first order
    // would put MappaAnticipo0_1 there.
    EXPECT_EQ(names[8], QStringLiteral("MappaAnticipo1_0"));
    EXPECT_EQ(names.back(), QStringLiteral("MappaAnticipo7_7"));
}

TEST_F(MultiElementFiles, ValuesWithoutBothNamesStayOutOrFail) {
    struct Case {
        const char* section;
        const char* key;
        bool result;
    };
    for (const Case& c : {Case{"", "", true}, Case{"S", "", false}, Case{"", "K", false}}) {
        TZulVector v(nullptr, test_module::kVector);
        v.SetConnection(&connection);
        TZulMatrix m(nullptr, test_module::kMatrix);
        m.SetConnection(&connection);
        // The list needs one element type, hence the casts to the common base class; both kinds
        // then go through the same calls.
        for (TZulSerialData* value :
             {static_cast<TZulSerialData*>(&v), static_cast<TZulSerialData*>(&m)}) {
            value->SetFileSection(QString::fromLatin1(c.section));
            value->SetFileKeyName(QString::fromLatin1(c.key));
            ready(*value);
            EXPECT_EQ(value->WriteToFile(ini), c.result);
            EXPECT_EQ(value->ReadFromFile(ini), c.result);
            EXPECT_EQ(value->WriteToHCFFile(ini), c.result);
            EXPECT_EQ(value->ReadFromHCFFile(ini), c.result);
            int token = 0;
            EXPECT_FALSE(value->GetElementFromHCFString(ini, 0, token));
        }
    }
    // A call that refused but had already created its section would be caught here. The empty
    // transfer list shows that the connected values did not go to the module either.
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());
    EXPECT_TRUE(transfers().empty());
}

// What a value writes, a fresh value of the same shape reads back, in either form, and the
// text does not depend on the decimal separator of the user interface.
struct RoundTripCase {
    // One format and the raw values to send through it. The values are bit patterns of the given
    // width, never negative, so signed cases are masked before comparing. Their number must be
    // even, since the matrix lays them out in two columns.
    const char* name;
    int length;
    bool isSigned;
    bool storeUser;
    Raw values;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside the
// type; without it a failure would show the bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class FileRoundTrip : public MultiElementFiles, public testing::WithParamInterface<RoundTripCase> {
protected:
    // Source and copy both pass through here, so writer and reader agree on width, sign, stored
    // form and key. It must run before loaded().
    template <class Value>
    void configure(Value& value) {
        const RoundTripCase& c = GetParam();
        value.SetDataLength(c.length);
        value.SetSigned(c.isSigned);
        value.SetStoreUserValue(c.storeUser);
        value.SetTransformation(ttFormula);
        // These coefficients make the user value a tenth of the raw value: raw 125 is 12.5, and a
        // signed 0xFF is -0.1.
        value.setCoeffs(1, 0, 0, 10);
        placeInFile(value, "K");
    }

    // Besides returning the section's lines, this leaves the file holding only what the given
    // value wrote. The read tests depend on that effect and ignore the result.
    template <class Value>
    QStringList written(Value& value) {
        ini.Clear();
        value.WriteToFile(ini);
        QStringList lines;
        ini.ReadSectionValues(kSection, lines);
        return lines;
    }
};

// A source vector and a source matrix take the same raw values and write them out. Their text is
// compared under two separator settings, and fresh copies then read it back while the comma
// setting is still active.
TEST_P(FileRoundTrip, RestoresEveryRawValue) {
    const RoundTripCase& c = GetParam();
    const auto size = int(c.values.size());
    TZulVector source;
    source.SetArrayDimension(size);
    configure(source);
    source.loaded();
    ASSERT_TRUE(source.SetEcuData(c.values));
    TZulMatrix sourceMap;
    sourceMap.SetColCount(2);
    // Four values over two columns make a 2 x 2 matrix, so the matrix uses keys such as K0_0 while
    // the vector uses K0.
    sourceMap.SetRowCount(size / 2);
    configure(sourceMap);
    sourceMap.loaded();
    ASSERT_TRUE(sourceMap.SetEcuData(c.values));

    const QStringList pointText = written(source);
    const QStringList mapText = written(sourceMap);
    {
        // The changed separators last until the end of this block, so both the writing and the
        // reading below run under them.
        const platform::ScopedFormatSettings comma({u',', u'.'});
        EXPECT_EQ(written(source), pointText);
        EXPECT_EQ(written(sourceMap), mapText);

        TZulVector copy;
        copy.SetArrayDimension(size);
        configure(copy);
        copy.loaded();
        // The last comparison left the matrix's keys in the file, so the vector's own keys must be
        // written again before its copy can read them.
        written(source);
        EXPECT_TRUE(copy.ReadFromFile(ini));
        EXPECT_EQ(masked(copy.RawValues(), copy.DataMask()), c.values);

        TZulMatrix mapCopy;
        mapCopy.SetColCount(2);
        mapCopy.SetRowCount(size / 2);
        configure(mapCopy);
        mapCopy.loaded();
        // The file now holds the vector's keys; the matrix copy would find none of its K0_0 style
        // keys without this call.
        written(sourceMap);
        EXPECT_TRUE(mapCopy.ReadFromFile(ini));
        EXPECT_EQ(masked(mapCopy.RawValues(), mapCopy.DataMask()), c.values);
    }
}

// The patterns sit at the edges of the signed range: 0xFF, 0x80 and 0x7F are -1, -128 and 127, or
// -0.1, -12.8 and 12.7 as user values. The largest unsigned word, 0xFFFF, becomes 6553.5, whose
// five digits still fit the six that the text keeps.
INSTANTIATE_TEST_SUITE_P(
    Forms, FileRoundTrip,
    testing::Values(RoundTripCase{"signedUser", 1, true, true, {0xFF, 0x80, 0x7F, 0x05}},
                    RoundTripCase{"signedRaw", 1, true, false, {0xFF, 0x80, 0x7F, 0x05}},
                    RoundTripCase{"wordUser", 2, false, true, {0xFFFF, 0x1234, 0, 1}},
                    RoundTripCase{"signedWordRaw", 2, true, false, {0xFFFE, 0x8000, 7, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MultiElementFiles, UserValuesKeepSixDigitsWithAPoint) {
    const platform::ScopedFormatSettings comma({u',', u'.'});
    TZulVector v;
    v.SetArrayDimension(2);
    // Two bytes are needed because the first default becomes raw 8642, which one byte cannot hold.
    v.SetDataLength(2);
    v.SetTransformation(ttFormula);
    v.setCoeffs(1, 0, 0, 7);
    placeInFile(v, "V");
    const double defaults[] = {1234.5678, 12.5};
    v.SetDefaultValue(2, defaults);
    v.loaded();
    v.WriteToFile(ini);
    // The text shows the value after its trip through raw form. 1234.5678 * 7 rounds to 8642, and
    // 8642 / 7 is 1234.5714, cut to six digits. Likewise 12.5 * 7 = 87.5 rounds to 88, and 88 / 7
    // gives 12.5714.
    EXPECT_EQ(stored("V0"), "1234.57");
    EXPECT_EQ(stored("V1"), "12.5714");
}

TEST_F(MultiElementFiles, ReadsWhatItCanAndLeavesTheRest) {
    auto v = std::make_unique<TZulVector>(nullptr, test_module::kVector);
    v->SetConnection(&connection);
    v->SetArrayDimension(4);
    v->SetTransformation(ttFormula);
    v->setCoeffs(1, 0, 0, 10);
    placeInFile(*v, "V");
    ready(*v);
    // This read fills the cache with the module's 10, 11, 12 and 13, so an element that the file
    // cannot supply is recognisable by its old number.
    v->GetDouble(0);
    // V3 is missing; V2 is no number.
    put("V0", "12,5");
    put("V1", "1.5");
    put("V2", "abc");
    // The read succeeds although two elements are skipped. A comma is accepted as decimal sign, so
    // "12,5" becomes raw 125, while elements 2 and 3 keep 12 and 13.
    EXPECT_TRUE(v->ReadFromFile(ini));
    EXPECT_EQ(raw(v->RawValues()), (Raw{125, 15, 12, 13}));
    EXPECT_EQ(module().cell(test_module::kVector, 0), 125);

    // The raw form needs whole integers.
    v->SetStoreUserValue(false);
    // These lines follow on from the first read: "12a" is refused and element 1 keeps the 15
    // stored above, whereas "0x1F" is accepted as 31.
    put("V0", "7");
    put("V1", "12a");
    put("V2", "0x1F");
    EXPECT_TRUE(v->ReadFromFile(ini));
    EXPECT_EQ(raw(v->RawValues()), (Raw{7, 15, 0x1F, 13}));
}

// A matrix of four columns and one row is laid over the vector parameter, so its keys are M0 to M3
// and only the low four bits of each cell belong to it.
TEST_F(MultiElementFiles, RawFormMergesTheOwnBitsAfterAFreshRead) {
    TZulMatrix m(nullptr, test_module::kVector);
    m.SetConnection(&connection);
    m.SetColCount(4);
    m.SetDataMask(0x0F);
    m.SetStoreUserValue(false);
    placeInFile(m, "M");
    ready(m);
    module().setCell(test_module::kVector, 1, 0xA7);
    m.GetDouble(0, 0);
    put("M1", "5");
    EXPECT_TRUE(m.ReadFromFile(ini));
    // The upper half of 0xA7 stays and the lower half becomes 5, giving 0xA5. Cell 0 has no key in
    // the file and keeps its 10.
    EXPECT_EQ(module().cell(test_module::kVector, 1), 0xA5);
    EXPECT_EQ(module().cell(test_module::kVector, 0), 10);

    // Without the fresh read the neighbouring bits are unknown: nothing is sent.
    m.ForceReload();
    module().faults().failCode(test_module::kVector, Direction::Read);
    // The upper bits now differ from those last seen. A write built from the old 0xA5 would leave
    // 0xA3 in the cell, which the last check would catch.
    module().setCell(test_module::kVector, 1, 0xB7);
    m.ForceReload();
    // Earlier transfers include real writes, so the log is emptied to leave only what the failing
    // file read causes.
    library.log().clear();
    put("M1", "3");
    EXPECT_FALSE(m.ReadFromFile(ini));
    for (const protozul::Call& call : transfers())
        EXPECT_EQ(call.operation, protozul::Operation::ReadSingle);
    EXPECT_EQ(module().cell(test_module::kVector, 1), 0xB7);
}

TEST_F(MultiElementFiles, OldReadFileModeOnlyCachesAndRedisplays) {
    TZulVector v(nullptr, test_module::kVector);
    v.setObjectName(QStringLiteral("v"));
    v.SetConnection(&connection);
    v.SetArrayDimension(4);
    v.SetOldReadFileMode(true);
    placeInFile(v, "V");
    ready(v);
    EventRecorder recorder(&connection);
    recorder.watch(v);
    put("V2", "99");
    EXPECT_TRUE(v.ReadFromFile(ini));
    // Nothing was read from the module beforehand, so the elements without a key still hold the
    // cache's initial 0.
    EXPECT_EQ(raw(v.RawValues()), (Raw{0, 0, 99, 0}));
    EXPECT_EQ(recorder.log, Log{"WM_DATACHANGED v"});
    EXPECT_TRUE(transfers().empty());
}

// A file value that the module refuses leaves the clients showing the kept values; one that
// cannot be converted is skipped, its element kept, and the others still go to the module.
TEST_F(MultiElementFiles, AFailedWriteAfterAFileReadRedrawsTheClients) {
    TZulMatrix m(nullptr, test_module::kMatrix);
    m.setObjectName(QStringLiteral("m"));
    m.SetConnection(&connection);
    m.SetColCount(3);
    m.SetRowCount(2);
    placeInFile(m, "M");
    ready(m);
    // The cache now holds 20 to 25 row by row, so element (1, 1) is at 1 * 3 + 1 = 4 and has the
    // value 24.
    m.GetDouble(0, 0);
    EventRecorder recorder(&connection);
    recorder.watch(m);
    module().faults().failCode(test_module::kMatrix, Direction::Write);
    put("M1_1", "5");
    EXPECT_FALSE(m.ReadFromFile(ini));
    EXPECT_EQ(recorder.log, (Log{"OnError m 1 write", "WM_DATACHANGED m"}));
    EXPECT_EQ(m.GetDouble(1, 1), 24);

    recorder.log.clear();
    m.SetTransformation(ttTabled);
    // Raw 20 to 25 now stand for 0 to 5, so "9" has no raw form. The write fault is still set,
    // which is why the kept values are refused as well, and raw 24 then reads as 4.
    m.setConversionTable({20, 21, 22, 23, 24, 25}, {0, 1, 2, 3, 4, 5});
    put("M1_1", "9");
    EXPECT_FALSE(m.ReadFromFile(ini));
    EXPECT_EQ(recorder.log, (Log{"OnError m 1 write", "WM_DATACHANGED m"}));
    EXPECT_EQ(m.GetDouble(1, 1), 4);
}

// ---- One-line hex form -----------------------------------------------------------------------

TEST_F(MultiElementFiles, HcfLinesListTheHeaderThenTheValues) {
    TZulVector v(nullptr, 0x40);
    v.SetArrayDimension(3);
    placeInFile(v, "V");
    v.loaded();
    // Adds the element flag and the count to 0x40, making the 3140 in the line's second token. The
    // row vector below skips this call and writes plain 40.
    v.BuildCommandWord(false);
    ASSERT_TRUE(v.SetEcuData(Raw{1, 2, 255}));
    EXPECT_TRUE(v.WriteToHCFFile(ini));
    EXPECT_EQ(stored("V"), "F3 3140 FF 3 1 1 2 FF");

    TZulVector row(nullptr, 0x40);
    row.SetType(vtMatrixRow);
    placeInFile(row, "R");
    // With no table set, loaded() cannot convert the default and caches a failure marker instead.
    // Its token FF67697F is -10000001 written as 32 bits.
    row.SetTransformation(ttTabled);
    row.loaded();
    row.WriteToHCFFile(ini);
    // The kind follows the type; a cached conversion failure shows as 32-bit two's complement.
    EXPECT_EQ(stored("R"), "F4 40 FF 1 1 FF67697F");

    TZulMatrix m(nullptr, 0x40);
    m.SetColCount(2);
    m.SetRowCount(2);
    placeInFile(m, "M");
    m.loaded();
    m.BuildCommandWord(false);
    ASSERT_TRUE(m.SetEcuData(Raw{1, 2, 3, 4}));
    m.WriteToHCFFile(ini);
    // The two counts come before the values, and the values run down each column: rows {1, 2} and
    // {3, 4} are written as 1 3 2 4.
    EXPECT_EQ(stored("M"), "F8 2140 FF 2 2 1 3 2 4");
    // Changing the kind turns 2 x 2 into five columns and one row and clears the values. The
    // command word is not rebuilt, so the line still carries 2140.
    m.SetType(mtVector);
    m.WriteToHCFFile(ini);
    EXPECT_EQ(stored("M"), "F7 2140 FF 5 1 0 0 0 0 0");
}

// For a refused line, values stays empty and is not looked at; the test then expects the module's
// own numbers.
struct HcfReadCase {
    const char* line;
    bool result;
    Raw values;
};

void PrintTo(const HcfReadCase& c, std::ostream* os) {
    *os << '"' << c.line << '"';
}

class VectorHcfRead : public MultiElementFiles, public testing::WithParamInterface<HcfReadCase> {};

// The header is skipped unread; tokens end at single blanks, the last value taken is the rest
// of the line, and a value the line does not hold is 0.
TEST_P(VectorHcfRead, TakesTheValuesOrRefusesTheLine) {
    const HcfReadCase& c = GetParam();
    TZulVector v(nullptr, test_module::kVector);
    v.SetConnection(&connection);
    v.SetArrayDimension(3);
    placeInFile(v, "V");
    ready(v);
    // The cache must hold 10, 11 and 12 first, so that a refused line can be shown to leave it
    // alone.
    v.GetDouble(0);
    library.log().clear();
    put("V", c.line);
    EXPECT_EQ(v.ReadFromHCFFile(ini), c.result);
    // Reading consumes the line: its key is gone afterwards, whether the values were taken or
    // refused.
    EXPECT_FALSE(ini.ValueExists(kSection, QStringLiteral("V")));
    if (c.result) {
        EXPECT_EQ(raw(v.RawValues()), c.values);
        EXPECT_EQ(module().cell(test_module::kVector, 2), c.values[2]);
    } else {
        EXPECT_TRUE(transfers().empty());
        EXPECT_EQ(raw(v.RawValues()), (Raw{10, 11, 12}));
    }
}

// The first five tokens are the header. In "1  3" the double blank encloses an empty token, so the
// middle value is 0. With three elements, the third takes the remainder "3 4 ZZ" and yields 3, yet
// "3Z" is refused. A minus sign and a number wider than 32 bits are refused too.
INSTANTIATE_TEST_SUITE_P(Lines, VectorHcfRead,
                         testing::Values(HcfReadCase{"F3 3140 FF 3 1 1 2 FF", true, {1, 2, 0xFF}},
                                         HcfReadCase{"F9 0 0 0 0 a b c", true, {0xA, 0xB, 0xC}},
                                         HcfReadCase{"F3 3140 FF 3 1 5", true, {5, 0, 0}},
                                         HcfReadCase{"F3 3140 FF 3 1", true, {0, 0, 0}},
                                         HcfReadCase{"F3 3140 FF 3 1 1  3", true, {1, 0, 3}},
                                         HcfReadCase{"F3 3140 FF 3 1 1 2 3 4 ZZ", true, {1, 2, 3}},
                                         HcfReadCase{"F3 3140 FF 3 1 1 ZZ 3", false, {}},
                                         HcfReadCase{"F3 3140 FF 3 1 1 2 3 ", true, {1, 2, 3}},
                                         HcfReadCase{"F3 3140 FF 3 1 1 -2 3", false, {}},
                                         HcfReadCase{"F3 3140 FF 3 1 1 1FFFFFFFF 3", false, {}},
                                         HcfReadCase{"F3 3140 FF 3 1 1 2 3Z", false, {}}));

TEST_F(MultiElementFiles, MatrixHcfLinesMustMatchTheCounts) {
    struct Case {
        int cols;
        int rows;
        const char* line;
        bool result;
        Raw values;
    };
    // Counts are columns then rows; values go column by column.
    for (const Case& c : {Case{3, 2, "F8 3151 FF 3 2 1 4 2 5 3 6", true, {1, 2, 3, 4, 5, 6}},
                          Case{3, 2, "F8 3151 FF 3 2 1 4", true, {1, 0, 0, 4, 0, 0}},
                          Case{2, 2, "F8 3151 FF 3 2 1 2 3 4 5 6", false, {}},
                          Case{3, 2, "F8 2151 FF 2 2 1 2 3 4", false, {}},
                          Case{3, 2, "F8 3151 FF 3 2 1 Z 3 4 5 6", false, {}}}) {
        // The rounds share one module and an accepted line changes its cells, so a refused line is
        // compared with the cell as it stood just before, not with its first value.
        const auto before = module().cell(test_module::kMatrix, 3);
        TZulMatrix m(nullptr, test_module::kMatrix);
        m.SetConnection(&connection);
        m.SetColCount(c.cols);
        m.SetRowCount(c.rows);
        placeInFile(m, "M");
        ready(m);
        put("M", c.line);
        EXPECT_EQ(m.ReadFromHCFFile(ini), c.result) << c.line;
        EXPECT_FALSE(ini.ValueExists(kSection, QStringLiteral("M")));
        if (c.result) {
            EXPECT_EQ(raw(m.RawValues()), c.values) << c.line;
            EXPECT_EQ(module().cell(test_module::kMatrix, 3), c.values[3]) << c.line;
        } else {
            EXPECT_TRUE(transfers().empty()) << c.line;
            EXPECT_EQ(module().cell(test_module::kMatrix, 3), before) << c.line;
        }
    }
}

TEST_F(MultiElementFiles, HcfLineTravelsFromOneMatrixToAnother) {
    TZulMatrix source(nullptr, 0x40);
    source.SetColCount(3);
    source.SetRowCount(2);
    source.SetDataLength(2);
    placeInFile(source, "M");
    source.loaded();
    ASSERT_TRUE(source.SetEcuData(Raw{1, 0xFFFF, 3, 4, 5, 0x1234}));
    source.WriteToHCFFile(ini);
    // The line carries its counts, and a matrix refuses a line whose counts differ from its own,
    // so the copy needs the same three columns and two rows.
    TZulMatrix copy(nullptr, 0x40);
    copy.SetColCount(3);
    copy.SetRowCount(2);
    copy.SetDataLength(2);
    placeInFile(copy, "M");
    copy.loaded();
    EXPECT_TRUE(copy.ReadFromHCFFile(ini));
    EXPECT_EQ(raw(copy.RawValues()), raw(source.RawValues()));
}

TEST_F(MultiElementFiles, HcfTokensAreFoundAtRunsOfBlanksAndStay) {
    struct Case {
        int index;
        bool result;
        int value;
    };
    // A vector and a matrix share one key, because looking up a token depends on the line alone
    // and neither shape nor counts are set.
    TZulVector v;
    placeInFile(v, "V");
    TZulMatrix m;
    placeInFile(m, "V");
    put("V", "  F3  3140 FF 3 1  1 ZZ 3 ");
    for (const Case c :
         {Case{0, true, 0xF3}, Case{1, true, 0x3140}, Case{5, true, 1}, Case{6, true, 0},
          Case{7, true, 3}, Case{8, false, -1}, Case{-1, false, -1}}) {
        for (TZulSerialData* value :
             {static_cast<TZulSerialData*>(&v), static_cast<TZulSerialData*>(&m)}) {
            // Starting from -1 shows whether the call touched its output: past the last token or
            // below 0 it does not. "ZZ" at index 6 counts as found but gives 0.
            int token = -1;
            EXPECT_EQ(value->GetElementFromHCFString(ini, c.index, token), c.result) << c.index;
            EXPECT_EQ(token, c.value) << c.index;
        }
    }
    // Unlike ReadFromHCFFile, looking up a token leaves the key in the file.
    EXPECT_TRUE(ini.ValueExists(kSection, QStringLiteral("V")));
    put("V", "");
    int token = -1;
    EXPECT_FALSE(v.GetElementFromHCFString(ini, 0, token));
    ini.DeleteKey(kSection, QStringLiteral("V"));
    EXPECT_FALSE(v.GetElementFromHCFString(ini, 0, token));
}

}  // namespace
