#include <gtest/gtest.h>

#include <QString>

#include "device/files/ini/IniIntegerText.h"

namespace {

// The ini's typed reads and the stored settings share this rule; the rows are the texts that a
// hand-edited settings file is likely to hold.
TEST(IniIntegerText, AcceptsOnlyWholeThirtyTwoBitIntegers) {
    struct Case {
        const char* text;
        std::optional<qint32> value;
    };
    const Case cases[] = {
        {"3", 3},
        {" -12", -12},
        {"0x1F", 31},
        {"abc", std::nullopt},
        {"99999999999", std::nullopt},
        {"3 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(iniTextToInteger(QString::fromUtf8(c.text)), c.value);
    }
}

}  // namespace
