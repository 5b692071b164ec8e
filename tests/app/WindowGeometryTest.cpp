/*
 * Checks how stored window positions are applied on top of the current rectangle. The function
 * under test gets a reader callback, and the test records each key it asks for, so both the result
 * and the moment reading stops are compared. As soon as a value takes the window past the screen,
 * the result is maximised and the remaining keys are not read.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QMap>
#include <QStringList>

#include "app/WindowGeometry.h"

namespace {

const QSize kScreen(1280, 1024);
// Supplies every value that is not stored, so its numbers take part in the limits the cases probe.
const QRect kCurrent(40, 30, 1024, 768);

struct GeometryCase {
    const char* name;
    QMap<QString, int> stored;
    QRect rect;
    bool maximised;
    // The keys expected to be asked for, in order, up to and including the one that left the
    // screen.
    QStringList keysRead;

    // Makes a failing case print its name instead of its raw bytes.
    friend void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }
};

class StoredGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(StoredGeometryTest, AppliesKeysInOrderUntilOneLeavesTheScreen) {
    const GeometryCase& c = GetParam();
    QStringList read;
    const app::StoredGeometry result =
        app::applyStoredGeometry(kCurrent, kScreen, [&](const QString& key, int defaultValue) {
            read << key;
            // A missing key gives back the default the function passed in.
            return c.stored.value(key, defaultValue);
        });
    EXPECT_EQ(result.maximised, c.maximised);
    EXPECT_EQ(read, c.keysRead);
    // A maximised result has no rectangle to compare, so those cases leave theirs empty.
    if (!c.maximised) {
        EXPECT_EQ(result.rect, c.rect);
    }
}

const QStringList kAllKeys{QStringLiteral("MainWidth"), QStringLiteral("MainHeight"),
                           QStringLiteral("MainLeft"), QStringLiteral("MainTop")};

// The limits are inclusive. Left 256 plus width 1024 is 1280, exactly the screen, and is kept;
// left 257 gives 1281 and maximises before the top is read. Top 257 plus height 768 is 1025, one
// over 1024, but the top is the last key, so all four were read. The case with width 1280 stores
// left 0 because the current left of 40 would reach 1320.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredGeometryTest,
    ::testing::Values(
        GeometryCase{"Empty", {}, QRect(40, 30, 1024, 768), false, kAllKeys},
        GeometryCase{"AllStored",
                     {{"MainWidth", 800}, {"MainHeight", 600}, {"MainLeft", 5}, {"MainTop", 6}},
                     QRect(5, 6, 800, 600),
                     false,
                     kAllKeys},
        GeometryCase{"WidthEqualToScreen",
                     {{"MainWidth", 1280}, {"MainLeft", 0}},
                     QRect(0, 30, 1280, 768),
                     false,
                     kAllKeys},
        GeometryCase{
            "WidthOnePixelOver", {{"MainWidth", 1281}}, {}, true, {QStringLiteral("MainWidth")}},
        GeometryCase{"HeightOver",
                     {{"MainHeight", 1025}},
                     {},
                     true,
                     {QStringLiteral("MainWidth"), QStringLiteral("MainHeight")}},
        GeometryCase{"LeftPlusWidthEqualToScreen",
                     {{"MainLeft", 256}, {"MainTop", 0}},
                     QRect(256, 0, 1024, 768),
                     false,
                     kAllKeys},
        GeometryCase{"LeftOnePixelOverStopsBeforeTop",
                     {{"MainLeft", 257}},
                     {},
                     true,
                     {QStringLiteral("MainWidth"), QStringLiteral("MainHeight"),
                      QStringLiteral("MainLeft")}},
        GeometryCase{"TopOnePixelOver", {{"MainTop", 257}}, {}, true, kAllKeys}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
