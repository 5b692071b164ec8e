/*
 * Tests how stored numbers become the main window's rectangle and the live-value window's position
 * on a 1280 by 1024 screen. Both functions take the current geometry, the screen size and a reader
 * that is asked for a key with a default. The first suite feeds them from a map and records which
 * keys are asked; the later tests go through real ini text, so unreadable numbers count too. For
 * the main window, a value too large means maximised and stops the reading, while one too small
 * keeps the current value.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QMap>
#include <QStringList>

#include "app/main/WindowGeometry.h"
#include "device/files/ini/MemIniData.h"

namespace {

const QSize kScreen(1280, 1024);
// Serves as the default for each missing key, so these numbers come back wherever nothing usable
// is stored.
const QRect kCurrent(40, 30, 1024, 768);

// When maximised is true, rect is left empty and is not compared.
struct GeometryCase {
    const char* name;
    QMap<QString, int> stored;
    QRect rect;
    bool maximised;
    // The keys in the exact order they must be asked for, ending with the one that went over the
    // screen.
    QStringList keysRead;

    friend void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }
};

class StoredGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(StoredGeometryTest, AppliesKeysInOrderUntilOneLeavesTheScreen) {
    const GeometryCase& c = GetParam();
    QStringList read;
    const app::StoredGeometry result =
        app::applyStoredGeometry(kCurrent, kScreen, [&](const QString& key, int defaultValue) {
            // Recorded before the lookup, so keys without a stored value count as read too.
            read << key;
            return c.stored.value(key, defaultValue);
        });
    EXPECT_EQ(result.maximised, c.maximised);
    EXPECT_EQ(read, c.keysRead);
    if (!c.maximised) {
        EXPECT_EQ(result.rect, c.rect);
    }
}

// Sizes come before positions because a position is judged together with its size: left plus
// width, top plus height.
const QStringList kAllKeys{QStringLiteral("MainWidth"), QStringLiteral("MainHeight"),
                           QStringLiteral("MainLeft"), QStringLiteral("MainTop")};

// The limits are inclusive. Left 256 + width 1024 = 1280 still fits, while 257 makes 1281, so the
// window is maximised and MainTop is never asked for. For the top, 257 + 768 = 1025 is one over
// 1024, but by then all four keys were read.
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

// Answers the keys as the window does: from "Velmor.ini" text, a non-number being its default.
class StoredIni {
public:
    explicit StoredIni(const QByteArray& keys)
        : block_(DataBlock::fromPlain("[Configuration]\r\n" + keys)), ini_(block_) {}

    // The returned function keeps a pointer to this object, so it must not be used after the
    // StoredIni is gone.
    app::GeometryKeyReader reader() const {
        return [this](const QString& key, int defaultValue) {
            return ini_.ReadInteger(QStringLiteral("Configuration"), key, defaultValue);
        };
    }

private:
    // Must stay above ini_, which is built on it.
    DataBlock block_;
    TMemIniData ini_;
};

// Whatever the file holds, the window ends on the screen or maximised.
TEST(StoredGeometry, AValueThatLeavesNoReachableWindowIsTakenAsMissing) {
    // A negative position, or a size of zero or less, keeps the current value for that key alone:
    // left -100000 with top 5 gives (40, 5). The replacement is used in the sums that follow, so a
    // bad width becomes 1024 and left 256 still fits. Left 2147483647 must end maximised although
    // adding the width goes beyond a 32-bit int. Hexadecimal text is read as a number; 1e3, 1.5
    // and 99999999999 are not and give the default.
    const struct {
        const char* keys;
        QRect rect;
        bool maximised;
    } cases[] = {
        {"MainLeft=2147483647\r\n", {}, true},
        {"MainTop=2147483647\r\n", {}, true},
        {"MainLeft=0x7FFFFFFF\r\n", {}, true},
        {"MainLeft=-2147483648\r\n", QRect(40, 30, 1024, 768), false},
        {"MainLeft=-100000\r\nMainTop=5\r\n", QRect(40, 5, 1024, 768), false},
        {"MainLeft=-1\r\n", QRect(40, 30, 1024, 768), false},
        {"MainTop=-2147483648\r\n", QRect(40, 30, 1024, 768), false},
        {"MainLeft=7\r\nMainTop=-100000\r\n", QRect(7, 30, 1024, 768), false},
        {"MainLeft=0\r\nMainTop=0\r\n", QRect(0, 0, 1024, 768), false},
        {"MainWidth=2147483647\r\n", {}, true},
        {"MainHeight=2147483647\r\n", {}, true},
        {"MainWidth=-2147483648\r\nMainLeft=256\r\n", QRect(256, 30, 1024, 768), false},
        {"MainWidth=0\r\nMainHeight=-5\r\n", QRect(40, 30, 1024, 768), false},
        {"MainWidth=900\r\nMainHeight=-2147483648\r\n", QRect(40, 30, 900, 768), false},
        {"MainLeft=left\r\nMainTop=\r\n", QRect(40, 30, 1024, 768), false},
        {"MainLeft=99999999999\r\n", QRect(40, 30, 1024, 768), false},
        {"MainWidth=1e3\r\nMainLeft=1.5\r\n", QRect(40, 30, 1024, 768), false},
    };
    for (const auto& c : cases) {
        // Names the ini text in a failure, since all the cases share one test.
        SCOPED_TRACE(c.keys);
        const StoredIni ini(c.keys);
        const app::StoredGeometry result =
            app::applyStoredGeometry(kCurrent, kScreen, ini.reader());
        EXPECT_EQ(result.maximised, c.maximised);
        if (!c.maximised) {
            EXPECT_EQ(result.rect, c.rect);
        }
    }
}

// Each coordinate is judged alone, and one off the screen keeps its current value instead of
// maximising anything: 2147483647 with 300 gives (11, 300). Valid values run from 0 to one less
// than the screen size, so 1279 is taken and 1280 is not. Only the corner counts; the window's own
// size plays no part.
TEST(StoredLiveValuePosition, TakesEachCoordinateOnlyWhenItIsOnTheScreen) {
    const QPoint current(11, 22);
    const struct {
        const char* keys;
        QPoint placed;
    } cases[] = {
        {"", QPoint(11, 22)},
        {"ShowLeft=300\r\nShowTop=200\r\n", QPoint(300, 200)},
        {"ShowLeft=0\r\nShowTop=0\r\n", QPoint(0, 0)},
        {"ShowLeft=1279\r\nShowTop=1023\r\n", QPoint(1279, 1023)},
        {"ShowLeft=1280\r\nShowTop=1024\r\n", QPoint(11, 22)},
        {"ShowLeft=2147483647\r\nShowTop=300\r\n", QPoint(11, 300)},
        {"ShowLeft=300\r\nShowTop=2147483647\r\n", QPoint(300, 22)},
        {"ShowLeft=-2147483648\r\nShowTop=-2147483648\r\n", QPoint(11, 22)},
        {"ShowLeft=-100000\r\nShowTop=-1\r\n", QPoint(11, 22)},
        {"ShowLeft=abc\r\nShowTop=99999999999\r\n", QPoint(11, 22)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const StoredIni ini(c.keys);
        EXPECT_EQ(app::storedLiveValuePosition(current, kScreen, ini.reader()), c.placed);
    }
}

}  // namespace
