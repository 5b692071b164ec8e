/*
 * Checks the two directions of the linear and the custom transformation, by result code and by
 * output value. Transform() goes from device to user value and AntiTransform() goes back, both
 * writing through a reference that must keep its old content when they fail. The tests therefore
 * preset the output with a marker value and look for it afterwards. A disabled transformation
 * copies its input and reports success.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "device/values/conversion/Transformations.h"

namespace {

constexpr int kTransformDone = TBaseTransformation::kTransformDone;
constexpr int kTransformFailed = TBaseTransformation::kTransformFailed;
constexpr int kTransformNoHandler = TBaseTransformation::kTransformNoHandler;

// Marker for an output that was not written; no case here yields it as a result.
constexpr double kUntouched = -777;

struct LinearCase {
    const char* name;
    // Coefficients of y = (a · x + b) / (c · x + d).
    double a, b, c, d;
    bool enabled;
    double x;
    // Written as a number: 0 where y receives a value, 1 where the denominator is zero.
    int result;
    double y;
};

class LinearTransform : public testing::TestWithParam<LinearCase> {};

TEST_P(LinearTransform, GivesResultAndValue) {
    const LinearCase& c = GetParam();
    TLinearTransformation t;
    t.setCoeffs(c.a, c.b, c.c, c.d);
    t.SetEnabled(c.enabled);
    double y = kUntouched;
    EXPECT_EQ(t.Transform(c.x, y), c.result);
    EXPECT_DOUBLE_EQ(y, c.y);
}

// For "fraction", (2 · 1 + 1) / (1 · 1 + 3) = 0.75. With c = 1, d = 0 and x = 0 the denominator is
// 0: enabled, this fails and keeps y; disabled, the formula is not used and y becomes x.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearTransform,
    testing::Values(LinearCase{"scale", 1000000, 0, 0, 1, true, 28, 0, 28000000},
                    LinearCase{"fraction", 2, 1, 1, 3, true, 1, 0, 0.75},
                    LinearCase{"zeroDenominatorKeepsY", 1, 0, 1, 0, true, 0, 1, kUntouched},
                    LinearCase{"disabledCopies", 1000000, 0, 0, 1, false, 28, 0, 28},
                    LinearCase{"disabledIgnoresZeroDenominator", 1, 0, 1, 0, false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinearTransform, AntiTransformInvertsTransform) {
    TLinearTransformation t;
    t.setCoeffs(2, 1, 1, 3);
    double y = 0;
    // y = (2 · 5 + 1) / (5 + 3) = 1.375, and back (1 − 3 · 1.375) / (1.375 − 2) = 5.
    ASSERT_EQ(t.Transform(5, y), kTransformDone);
    double x = kUntouched;
    EXPECT_EQ(t.AntiTransform(y, x), kTransformDone);
    EXPECT_DOUBLE_EQ(x, 5);

    // C·y − A = 0: no inverse, x stays.
    t.setCoeffs(2, 0, 1, 1);
    x = kUntouched;
    EXPECT_EQ(t.AntiTransform(2, x), kTransformFailed);
    EXPECT_EQ(x, kUntouched);
}

TEST(CustomTransform, WithoutHandlersReportsNoHandlerAndKeepsOutput) {
    TCustomTransformation t;
    double out = kUntouched;
    EXPECT_EQ(t.Transform(3, out), kTransformNoHandler);
    EXPECT_EQ(t.AntiTransform(3, out), kTransformNoHandler);
    EXPECT_EQ(out, kUntouched);

    // Once disabled, the missing handler no longer matters and 3 is copied through.
    t.SetEnabled(false);
    EXPECT_EQ(t.Transform(3, out), kTransformDone);
    EXPECT_EQ(out, 3);
}

TEST(CustomTransform, HandlersSeeTruncatedDeviceValues) {
    TCustomTransformation t;
    std::vector<int> seenEcu;
    std::vector<int> seenStart;
    t.OnConvertToUser = [&](QObject* sender, int ecu, double& user) {
        EXPECT_EQ(sender, &t);
        seenEcu.push_back(ecu);
        user = ecu * 10.0;
    };
    t.OnConvertToEcu = [&](QObject*, double user, int& ecu) {
        // The integer arrives already filled from the caller's output variable, so the handler can
        // see the previous device value.
        seenStart.push_back(ecu);
        ecu = int(user) + 1;
    };

    double y = 0;
    // Truncation goes towards zero: -2.9 reaches the handler as -2, where rounding down would give
    // -3.
    EXPECT_EQ(t.Transform(-2.9, y), kTransformDone);
    EXPECT_EQ(y, -20);
    // The starting 7.8 is seen as 7, then replaced by 40 + 1 = 41.
    double x = 7.8;
    EXPECT_EQ(t.AntiTransform(40, x), kTransformDone);
    EXPECT_EQ(x, 41);
    EXPECT_EQ(seenEcu, std::vector<int>{-2});
    EXPECT_EQ(seenStart, std::vector<int>{7});
}

TEST(CustomTransform, InputWithoutIntegerValueFailsWithoutCallingTheHandler) {
    TCustomTransformation t;
    int calls = 0;
    t.OnConvertToUser = [&](QObject*, int, double&) { ++calls; };
    t.OnConvertToEcu = [&](QObject*, double, int&) { ++calls; };
    // 3e9 and -3e9 lie outside a 32-bit int, whose largest value is 2147483647; NaN and infinity
    // have no integer value at all.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), 3e9, -3e9}) {
        double y = kUntouched;
        EXPECT_EQ(t.Transform(bad, y), kTransformFailed) << bad;
        EXPECT_EQ(y, kUntouched);
        // Going back, the bad number is the old output and not the input, since that is what gets
        // truncated for the handler. Its content is not compared afterwards: NaN would differ even
        // from itself.
        double x = bad;
        EXPECT_EQ(t.AntiTransform(1, x), kTransformFailed) << bad;
    }
    EXPECT_EQ(calls, 0);
}

}  // namespace
