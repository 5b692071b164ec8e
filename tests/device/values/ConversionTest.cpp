/*
 * Checks the conversion between the raw integers of the device and the numbers shown to the user,
 * in both directions. On the way to the user a raw value is masked, given its sign, transformed
 * and then snapped to the precision. On the way back it is limited, transformed to an integer and,
 * with a partial mask, merged with bits read from the module. A Shape describes the value,
 * configure() applies it to a StubValue, and two case tables run through it. Failures come back as
 * the two special values below, and writable() tells whether a result may be sent.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "tests/device/StubValue.h"

namespace {

// These take the place of a result, so a caller has to compare with them before using a number.
constexpr int kNoTableMatch = TZulSerialData::kNoTableMatch;
constexpr int kNoConversion = TZulSerialData::kNoConversion;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The configuration of a value under test; unset fields keep the value's defaults.
struct Shape {
    int length = 1;
    // Unset differs from zero: without a mask the value keeps its default one, while a mask of 0
    // removes all bits.
    std::optional<int> mask{};
    bool isSigned = false;
    TransformationType kind = ttNone;
    // The default coefficients are neutral: (1·x + 0) / (0·x + 1) is x.
    std::array<double, 4> coeffs{1, 0, 0, 1};
    double precision = 0;
    // Both limits at zero mean no limits at all; a zero next to a nonzero one does count, as with
    // -5 and 0.
    double min = 0;
    double max = 0;
    bool disableLimits = false;
    // The two lists belong together by index: ecu[i] is the raw side of user[i].
    std::vector<double> ecu{};
    std::vector<double> user{};
};

// Applies the shape with loaded() as the last setter step, so that the default is converted with
// everything in place. Call it before changing what the stub should read or counting its reads.
void configure(StubValue& value, const Shape& s) {
    value.SetDataLength(s.length);
    if (s.mask)
        value.SetDataMask(*s.mask);
    value.SetSigned(s.isSigned);
    value.SetTransformation(s.kind);
    value.setCoeffs(s.coeffs[0], s.coeffs[1], s.coeffs[2], s.coeffs[3]);
    value.SetPrecision(s.precision);
    value.SetValueMin(s.min);
    value.SetValueMax(s.max);
    value.SetDisableLimits(s.disableLimits);
    value.setConversionTable(s.ecu, s.user);
    value.loaded();
    // Loading converts the default, which with a partial mask reads the module once.
    value.reads = 0;
    value.notifyingDuringRead.clear();
}

// Four shapes used in both directions. Raw 25 in tenths is 2.5; throttle raw 128 is 2.5098,
// snapped to 2.51; the steps match exact entries only; the curve interpolates, so 150 lies halfway
// between 100 and 200 and gives 25.
const Shape kTenths{.kind = ttFormula, .coeffs = {1, 0, 0, 10}};
const Shape kThrottle{.kind = ttFormula, .coeffs = {5, 0, 0, 255}, .precision = 0.01};
const Shape kSteps{.kind = ttTabled, .ecu = {0, 1, 5, 17, 254, 255}, .user = {0, 1, 2, 3, 4, 5}};
const Shape kCurve{.kind = ttNonLinearTabled, .ecu = {0, 100, 200}, .user = {0, 10, 40}};

// The name becomes part of the test's name, so it must be unique in its table and made of letters,
// digits or underscores.
struct ToUserCase {
    const char* name;
    Shape shape;
    int raw;
    double expected;
};

class RawToUser : public testing::TestWithParam<ToUserCase> {};

// The special values must come out unchanged. The cases with a precision of 0.3 would show it if
// snapping were applied to them.
TEST_P(RawToUser, Converts) {
    const ToUserCase& c = GetParam();
    StubValue value;
    configure(value, c.shape);
    EXPECT_DOUBLE_EQ(value.ConvertToUser(c.raw), c.expected);
}

// The mask is applied in place and before the sign: 0xFF under 0x0F is 15, not -1. Snapping sends
// halves upwards, so 1.25 becomes 1.5 with a step of 0.5, and -2.5 becomes -2 with a step of 1.
// Beyond its ends the curve continues the last segment: 250 gives 40 + 50 · 0.3 = 55. Coefficients
// act before the curve, so 75 doubled is looked up as 150.
INSTANTIATE_TEST_SUITE_P(
    Cases, RawToUser,
    testing::Values(
        ToUserCase{"maskInPlace", {.mask = 0x0F}, 0x3C, 12},
        ToUserCase{"maskNeverShifted", {.mask = 0xF0}, 0xFF, 0xF0},
        ToUserCase{"zeroMask", {.mask = 0}, 0xFF, 0}, ToUserCase{"unsignedByte", {}, 0xFFFE, 0xFE},
        ToUserCase{"signedWord", {.length = 2, .isSigned = true}, 0xFFFE, -2},
        ToUserCase{"signedByteFromLowByte", {.mask = 0xFF, .isSigned = true}, 0xFFFE, -2},
        ToUserCase{"maskBeforeSign", {.mask = 0x0F, .isSigned = true}, 0xFF, 15},
        ToUserCase{"formula", kTenths, 25, 2.5},
        ToUserCase{"formulaZeroDenominatorSkipsSnapping",
                   {.kind = ttFormula, .coeffs = {1, 0, 1, 0}, .precision = 0.3},
                   0,
                   kNoConversion},
        ToUserCase{"throttleSnapsToHundredths", kThrottle, 128, 2.51},
        ToUserCase{
            "snapUp", {.kind = ttFormula, .coeffs = {1, 0, 0, 100}, .precision = 0.5}, 125, 1.5},
        ToUserCase{
            "snapDown", {.kind = ttFormula, .coeffs = {1, 0, 0, 100}, .precision = 0.5}, 124, 1.0},
        ToUserCase{"negativeHalfSnapsUp",
                   {.length = 2,
                    .isSigned = true,
                    .kind = ttFormula,
                    .coeffs = {1, 0, 0, 100},
                    .precision = 1},
                   -250,
                   -2},
        ToUserCase{"tabled", kSteps, 17, 3},
        ToUserCase{"tabledNoMatchSkipsSnapping",
                   {.kind = ttTabled, .precision = 0.3, .ecu = {0, 1}, .user = {0, 1}},
                   2,
                   kNoTableMatch},
        ToUserCase{"tabledWithoutTable", {.kind = ttTabled}, 0, kNoTableMatch},
        ToUserCase{
            "tabledLastEqualEntryWins", {.kind = ttTabled, .ecu = {5, 5}, .user = {1, 2}}, 5, 2},
        ToUserCase{"curveInside", kCurve, 150, 25},
        ToUserCase{"curveExtrapolates", kCurve, 250, 55},
        ToUserCase{"curveDescending",
                   {.kind = ttNonLinearTabled, .ecu = {200, 100, 0}, .user = {40, 10, 0}},
                   150,
                   25},
        ToUserCase{"curveThroughCoefficients",
                   {.kind = ttNonLinearTabled,
                    .coeffs = {2, 0, 0, 1},
                    .ecu = {0, 100, 200},
                    .user = {0, 10, 40}},
                   75,
                   25},
        ToUserCase{"curveOfOneEntryIsNoTable",
                   {.kind = ttNonLinearTabled, .ecu = {0}, .user = {0}},
                   0,
                   kNoTableMatch},
        ToUserCase{"curveFlatSegment",
                   {.kind = ttNonLinearTabled, .ecu = {0, 0, 100}, .user = {0, 1, 2}},
                   0,
                   kNoConversion},
        ToUserCase{
            "curveZeroDenominator",
            {.kind = ttNonLinearTabled, .coeffs = {1, 0, 1, 0}, .ecu = {0, 1}, .user = {0, 1}},
            0,
            kNoConversion},
        ToUserCase{"customWithoutHandler", {.kind = ttCustom, .precision = 0.5}, 7, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ToEcuCase {
    const char* name;
    Shape shape;
    double user;
    int expected;
};

class UserToRaw : public testing::TestWithParam<ToEcuCase> {};

// None of these shapes may touch the module, not even the masked table without a match, which has
// to give up before the merge.
TEST_P(UserToRaw, Converts) {
    const ToEcuCase& c = GetParam();
    StubValue value;
    configure(value, c.shape);
    EXPECT_EQ(value.toEcu(c.user), c.expected);
    EXPECT_EQ(value.reads, 0);
}

// Without a transformation the fraction is cut off, so 2.9 gives 2, while a formula rounds with
// halves away from zero: -0.25 in tenths is -2.5 and gives -3. Among equal table entries the first
// wins here, whereas the way to the user takes the last. Results that don't fit 32 bits, such as
// 1e12, and NaN or infinity give kNoConversion and never reach an integer cast.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserToRaw,
    testing::Values(
        ToEcuCase{"noneTruncates", {}, 2.9, 2}, ToEcuCase{"noneTruncatesNegative", {}, -2.9, -2},
        ToEcuCase{"fullMaskLeavesRawUnmasked", {}, 300, 300},
        ToEcuCase{"formula", kTenths, 2.5, 25}, ToEcuCase{"formulaRoundsDown", kTenths, 2.54, 25},
        ToEcuCase{"formulaRoundsUp", kTenths, 2.56, 26},
        ToEcuCase{"formulaHalfAwayFromZero", kTenths, -0.25, -3},
        ToEcuCase{"throttleBack", kThrottle, 2.51, 128},
        ToEcuCase{"formulaZeroDenominator",
                  {.kind = ttFormula, .coeffs = {0, 1, 0, 1}},
                  3,
                  kNoConversion},
        ToEcuCase{"limitMax", {.min = 1, .max = 8}, 12, 8},
        ToEcuCase{"limitMin", {.min = 1, .max = 8}, -3, 1},
        ToEcuCase{"limitsOnlyBelowZero", {.min = -5, .max = 0}, 3, 0},
        ToEcuCase{"limitsDisabled", {.min = 1, .max = 8, .disableLimits = true}, 12, 12},
        ToEcuCase{"zeroLimitsAreNoLimits", {}, 12, 12},
        ToEcuCase{"tabledFirstEqualEntry", {.kind = ttTabled, .ecu = {3, 4}, .user = {1, 1}}, 1, 3},
        ToEcuCase{"tabledRoundsDeviceSide", {.kind = ttTabled, .ecu = {2.5}, .user = {1}}, 1, 3},
        ToEcuCase{"tabledNoMatch", kSteps, 2.5, kNoTableMatch},
        ToEcuCase{"tabledNoMatchSkipsMerge",
                  {.mask = 0x0C, .kind = ttTabled, .ecu = {0}, .user = {0}},
                  1,
                  kNoTableMatch},
        ToEcuCase{"curve", kCurve, 25, 150}, ToEcuCase{"curveExtrapolates", kCurve, 55, 250},
        ToEcuCase{"curveOfOneEntryIsNoTable",
                  {.kind = ttNonLinearTabled, .ecu = {0}, .user = {0}},
                  0,
                  kNoTableMatch},
        ToEcuCase{"curveFlatSegment",
                  {.kind = ttNonLinearTabled, .ecu = {0, 1, 2}, .user = {0, 0, 1}},
                  0,
                  kNoConversion},
        ToEcuCase{"customWithoutHandler", {.kind = ttCustom}, 7, 0},
        ToEcuCase{"beyond32Bits", {}, 1e12, kNoConversion},
        ToEcuCase{"notANumber", {}, kNaN, kNoConversion},
        ToEcuCase{"infinity", {}, -std::numeric_limits<double>::infinity(), kNoConversion},
        ToEcuCase{"formulaBeyond32Bits",
                  {.kind = ttFormula, .coeffs = {1, 0, 0, 1e6}},
                  1e6,
                  kNoConversion},
        ToEcuCase{"formulaOfNaN", kTenths, kNaN, kNoConversion}),
    [](const auto& info) { return std::string(info.param.name); });

// The handler sees the raw value after mask and sign: 0x1FE becomes 0xFE and then -2, which it
// halves to -1.
TEST(CustomConversion, HandlersGetRawAfterMaskAndSignAndTheElementStartValue) {
    StubValue value;
    configure(value, {.mask = 0xFF, .isSigned = true, .kind = ttCustom});
    std::vector<int> seen;
    value.OnConvertToUser = [&](QObject* sender, int ecu, double& user) {
        EXPECT_EQ(sender, &value);
        seen.push_back(ecu);
        user = ecu * 0.5;
    };
    value.OnConvertToUserIndex = [&](QObject*, int ecu, double& user, int index) {
        user = ecu + index * 100.0;
    };
    value.OnConvertToEcu = [](QObject*, double user, int& ecu) { ecu = int(user * 2); };
    // The integer is both input and output. It arrives with what the caller had in it, so 7 gives
    // 7 · 1000 + 5 + 1 = 7006 below.
    value.OnConvertToEcuIndex = [](QObject*, double user, int& ecu, int index) {
        ecu = ecu * 1000 + int(user) + index;
    };

    EXPECT_DOUBLE_EQ(value.ConvertToUser(0x1FE), -1);
    EXPECT_EQ(seen, std::vector<int>{-2});
    EXPECT_DOUBLE_EQ(value.ConvertToUserIndex(3, 2), 203);
    EXPECT_EQ(value.toEcu(4.5), 9);
    int element = 7;
    EXPECT_EQ(value.ConvertToEcuIndex(5, 1, element), 7006);
}

// A partial mask writes only its own bits: the rest comes from a fresh read of the module, made
// without notices so that bound controls do not flicker through the intermediate value.
TEST(MaskMerge, KeepsTheModulesOtherBitsFromAFreshSilentRead) {
    struct Case {
        int mask;
        double user;
        int module;
        int merged;
    };
    // In the second case the mask 0x0C takes 0x0C from the user's 0x0F and the module's 0xA7
    // supplies 0xA3, together 0xAF.
    for (const Case& c :
         {Case{0x0F, 5, 0xA7, 0xA5}, Case{0x0C, 0x0F, 0xA7, 0xAF}, Case{0xF0, 0x30, 0x0F, 0x3F}}) {
        StubValue value;
        configure(value, {.mask = c.mask});
        // The cache is valid but holds 0, unlike the module. A merge from the cache would give
        // 0x05 in the first case instead of 0xA5.
        value.markValid();
        value.raw = 0x00;
        value.moduleRaw = c.module;
        EXPECT_EQ(value.toEcu(c.user), c.merged) << std::hex << c.mask;
        EXPECT_EQ(value.reads, 1);
        EXPECT_EQ(value.notifyingDuringRead, std::vector<bool>{false});
        EXPECT_TRUE(value.Notifying());
    }
}

// With the other bits unknown, the result holds just 0xFF & 0x0C and is marked so that it isn't
// written over them. The notices must be switched on again after the failure too.
TEST(MaskMerge, FailedReReadGivesOnlyTheOwnBitsAndIsNotWritable) {
    StubValue value;
    configure(value, {.mask = 0x0C});
    // Set after configure(), whose loading step does a read of its own.
    value.readSucceeds = false;
    const auto result = value.toEcuChecked(0xFF);
    EXPECT_EQ(result.raw, 0x0C);
    EXPECT_TRUE(result.mergeFailed);
    EXPECT_FALSE(result.writable());
    EXPECT_TRUE(value.Notifying());
}

// The merge silences the value for its read and must then restore the earlier state, not simply
// switch the notices on.
TEST(MaskMerge, SilenceOfAnAlreadySilentValueOutlastsTheMerge) {
    StubValue value;
    configure(value, {.mask = 0x0F});
    TZulSerialData::SilentScope silent(value);
    value.toEcu(1);
    EXPECT_FALSE(value.Notifying());
}

// User value 3 finds raw 17, but 9 is in no table entry. In the last check the special value
// passes through as an ordinary number and is still refused, because the raw result equals it.
TEST(EcuConversion, OnlyConvertibleMergedResultsAreWritable) {
    StubValue value;
    configure(value, kSteps);
    EXPECT_TRUE(value.toEcuChecked(3).writable());
    EXPECT_FALSE(value.toEcuChecked(9).writable());
    value.SetTransformation(ttNone);
    EXPECT_FALSE(value.toEcuChecked(kNoTableMatch).writable());
}

}  // namespace
