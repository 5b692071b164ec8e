/*
 * Feeds hand-built buffers to TZulPacketData::UpdateData and checks which bytes a field takes, how
 * it converts and rounds them and which events it fires. packet() builds the buffer and field() a
 * loaded field without a refresher, so neither module nor connection is involved. A field that
 * cannot be served from the buffer has to keep its earlier value in silence. Further tests cover
 * the fixed properties of the packet kind and values set through InitData.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "device/values/TZulPacketData.h"
#include "tests/device/EventRecorder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Log = std::vector<std::string>;

// A packet as the poll and the refresher hand it over: the count of data bytes, then the data.
Bytes packet(std::int32_t count, const Bytes& data) {
    // Going through unsigned makes the shifts well defined for a negative count. The low byte
    // comes first: 200 becomes C8 00 00 00, and -1 becomes four bytes of FF.
    const auto bits = std::uint32_t(count);
    Bytes result{std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16),
                 std::uint8_t(bits >> 24)};
    result.insert(result.end(), data.begin(), data.end());
    return result;
}

Bytes packet(const Bytes& data) {
    return packet(std::int32_t(data.size()), data);
}

std::unique_ptr<TZulPacketData> field(int offset, int length, bool isSigned) {
    auto p = std::make_unique<TZulPacketData>(nullptr, 0x10);
    p->setObjectName(QStringLiteral("p"));
    p->SetDataLength(length);
    p->SetSigned(isSigned);
    p->SetOffset(offset);
    p->loaded();
    return p;
}

// Differs from the raw values expected in the cases below, so a decode that should not have
// happened shows.
constexpr int kKept = 77;

struct DecodeCase {
    const char* name;
    Bytes buffer;
    int offset;
    int length;
    bool isSigned;
    std::optional<int> raw;  // empty: the field keeps its value and fires nothing
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecodeCase. Failures then print the case name rather than its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class PacketDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(PacketDecode, TakesItsBytesOnlyWhenTheyLieWithinThePacket) {
    const DecodeCase& c = GetParam();
    auto p = field(c.offset, c.length, c.isSigned);
    // Set before the recorder watches, as InitData itself fires WM_DATACHANGED.
    p->InitData(kKept);
    EventRecorder recorder;
    recorder.watch(*p);
    p->BeforeGetData = [&](QObject*) { recorder.log.push_back("BeforeGetData"); };
    p->UpdateData(c.buffer);
    if (c.raw) {
        EXPECT_EQ(p->Raw(), *c.raw);
        EXPECT_EQ(recorder.log, (Log{"BeforeGetData", "OnGetData p", "WM_DATACHANGED p"}));
    } else {
        EXPECT_EQ(p->Raw(), kKept);
        EXPECT_TRUE(recorder.log.empty());
    }
}

// Offset plus length must fit both the count and the bytes really present. A word at offset 2 of
// three bytes would end at 4, and a count of 2 hides a third byte that is there; a count of 200 is
// accepted as long as the wanted byte exists. Words have their low byte first, so 34 12 gives
// 0x1234, and a signed F6 gives 246 - 256 = -10.
INSTANTIATE_TEST_SUITE_P(
    Packets, PacketDecode,
    testing::Values(
        DecodeCase{"signed byte at offset 2", packet({0x00, 0x00, 0xF6}), 2, 1, true, -10},
        DecodeCase{"unsigned byte", packet({0x00, 0x00, 0xF6}), 2, 1, false, 0xF6},
        DecodeCase{"unsigned word at offset 0", packet({0x34, 0x12}), 0, 2, false, 0x1234},
        DecodeCase{"signed word", packet({0x99, 0xFE, 0xFF}), 1, 2, true, -2},
        DecodeCase{"counted bytes beyond the field", packet(200, {1, 2, 3}), 2, 1, false, 3},
        DecodeCase{"length 0", packet(0, {1, 2, 3}), 0, 1, false, std::nullopt},
        DecodeCase{"negative length", packet(-1, {1, 2, 3}), 0, 1, false, std::nullopt},
        DecodeCase{"negative offset", packet({1, 2, 3}), -1, 1, false, std::nullopt},
        DecodeCase{"word at the last byte", packet({1, 2, 3}), 2, 2, false, std::nullopt},
        DecodeCase{"offset at the count", packet({1, 2, 3}), 3, 1, false, std::nullopt},
        DecodeCase{"byte beyond a shorter count", packet(2, {1, 2, 3}), 2, 1, false, std::nullopt},
        DecodeCase{"length word beyond the span", packet(10, {1, 2, 3}), 3, 1, false, std::nullopt},
        DecodeCase{"no length word", Bytes{4, 0, 0}, 0, 1, false, std::nullopt}));

struct ValueCase {
    int raw;
    double user;
    int rounded;
};

class PacketValue : public testing::TestWithParam<ValueCase> {};

// Negative values therefore differ from rounding to nearest: -2.7 + 0.5 = -2.2 gives -2 and not
// -3, while 2.5 + 0.5 gives 3.
TEST_P(PacketValue, RoundsByAddingAHalfAndTruncatingTowardZero) {
    const ValueCase& c = GetParam();
    auto p = field(0, 1, true);
    p->SetTransformation(ttFormula);
    p->setCoeffs(1, 0, 0, 10);
    // The cast wraps -27 to 0xE5, which the signed field turns back into -27.
    p->UpdateData(packet({std::uint8_t(c.raw)}));
    EXPECT_DOUBLE_EQ(p->GetDouble(), c.user);
    EXPECT_EQ(p->GetInt(), c.rounded);
}

INSTANTIATE_TEST_SUITE_P(Values, PacketValue,
                         testing::Values(ValueCase{-27, -2.7, -2}, ValueCase{-4, -0.4, 0},
                                         ValueCase{-25, -2.5, -2}, ValueCase{25, 2.5, 3},
                                         ValueCase{24, 2.4, 2}, ValueCase{0, 0, 0}));

TEST(PacketField, EngineSpeedOfZeroGivesTheZeroDenominatorResult) {
    auto p = field(0, 2, false);
    p->SetTransformation(ttFormula);
    // These coefficients make the user value 30000000 / raw, so 0x03E8, which is 1000, gives
    // 30000. Raw 0 has no quotient and yields the fixed -10000002 instead.
    p->setCoeffs(0, 30000000, 1, 0);
    p->UpdateData(packet({0, 0}));
    EXPECT_EQ(p->GetDouble(), -10000002.0);
    p->UpdateData(packet({0xE8, 0x03}));
    EXPECT_EQ(p->GetInt(), 30000);
}

TEST(PacketField, IsAReadOnlyPacketKindWithoutFileForms) {
    TZulPacketData p(nullptr, 0x1F3);
    EXPECT_EQ(p.DataKind(), TZulSerialData::dkPacket);
    EXPECT_TRUE(p.ReadOnly());
    EXPECT_EQ(p.ColCount(), 1);
    EXPECT_EQ(p.RowCount(), 1);
    EXPECT_EQ(p.RowIndex(), -1);
    EXPECT_EQ(p.ColIndex(), -1);
    EXPECT_EQ(p.TimeInterval(), 1000);
    EXPECT_FALSE(p.Active());
    // Only the low byte of the code 0x1F3 enters the command word.
    EXPECT_EQ(p.CommandWord(), 0xF3u);
    EXPECT_TRUE(IsPacketData(&p));
    EXPECT_TRUE(IsSerialData(&p));
    QObject other;
    EXPECT_FALSE(IsPacketData(&other));
    EXPECT_FALSE(IsPacketData(nullptr));
    EXPECT_FALSE(p.Download());
    EXPECT_FALSE(p.ResetDefault(true));
}

TEST(PacketField, InitDataConvertsAndAnnouncesWithoutReading) {
    auto p = field(0, 1, false);
    p->SetTransformation(ttFormula);
    p->setCoeffs(1, 0, 0, 10);
    EventRecorder recorder;
    recorder.watch(*p);
    p->InitData(2.5);
    EXPECT_EQ(p->Raw(), 25);
    EXPECT_EQ(recorder.log, (Log{"WM_DATACHANGED p"}));
}

}  // namespace
