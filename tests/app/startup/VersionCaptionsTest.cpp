/*
 * Checks how a version string and an edition number become the window caption and the version
 * label. Each row goes through versionCaptions once, and an empty version must give no result at
 * all.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "app/startup/VersionCaptions.h"

namespace {

struct CaptionCase {
    // Becomes part of the generated test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* version;
    int edition;
    const char* caption;
    const char* labelVersion;

    friend void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }
};

class VersionCaptionsTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(VersionCaptionsTest, SplitsTheVersionAtItsLastPoint) {
    const CaptionCase& c = GetParam();
    const auto captions = app::versionCaptions(QString::fromLatin1(c.version), c.edition);
    ASSERT_TRUE(captions);
    EXPECT_EQ(captions->caption, QString::fromLatin1(c.caption));
    EXPECT_EQ(captions->labelVersion, QString::fromLatin1(c.labelVersion));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCaptionsTest,
    ::testing::Values(
        CaptionCase{"Velmor", "2.4.1.17", 0, "Velmor  V: 2.4.1", "VERSION: 2.4.1 (Build 17)"},
        CaptionCase{"Edition2", "1.0.0.0", 2, "Velmor  V: 1.0.0", "VERSION: 1.0.0 (Build 0)"},
        CaptionCase{"Tarnvel", "3.10.2.5", 1, "Tarnvel  V: 3.10.2", "VERSION: 3.10.2 (Build 5)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersionCaptions, NothingForAnEmptyVersion) {
    EXPECT_FALSE(app::versionCaptions(QString(), 0));
}

}  // namespace
