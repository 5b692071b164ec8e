/*
 * Checks reading the process umask from status text and from the running process, and the file
 * mode derived from it. The live test changes the umask of the whole process, so ScopedUmask wraps
 * each round.
 */
#include "zip/engine/ProcessUmask.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "tests/support/ScopedUmask.h"

namespace {

using zip::engine::NewFileMode;
using zip::engine::ProcessUmask;
using zip::engine::UmaskFromStatus;

TEST(ProcessUmask, TheStatusLineGivesTheMask) {
    struct Row {
        std::string_view status;
        std::optional<mode_t> mask;
    };
    // The label must start a line, so "NoUmask:" inside a name gives nothing, and neither does
    // 0089, which is not octal.
    const Row rows[] = {
        {"Name:\tvelmor\nUmask:\t0027\nState:\tR (running)\n", 027},
        {"Umask:\t0077\n", 077},
        {"Name:\tvelmor\nUmask:\t0002", 02},
        {"Name:\tvelmor\nState:\tR (running)\n", std::nullopt},
        {"Name:\tvelmor\nUmask:\t\nState:\tR\n", std::nullopt},
        {"Name:\tvelmor\nUmask:\t0089\n", std::nullopt},
        {"Name:\tNoUmask:\t0022\n", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        EXPECT_EQ(UmaskFromStatus(row.status), row.mask);
    }
}

TEST(ProcessUmask, TheMaskIsReadAsItIsNowAndLeftAsItWas) {
    for (const mode_t mask : {mode_t{027}, mode_t{077}, mode_t{0}}) {
        SCOPED_TRACE(mask);
        const testing_support::ScopedUmask scoped(mask);
        EXPECT_EQ(ProcessUmask(), mask);
        EXPECT_EQ(NewFileMode(), 0666 & ~mask);
        // umask returns the mask it replaces, which shows that the two calls above left it
        // unchanged.
        EXPECT_EQ(::umask(mask), mask);
    }
}

}  // namespace
