// The engine against Info-ZIP's unzip: every entry of archives made by zip, Python and mkzip
// comes out byte for byte as `unzip -p` gives it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/runtime/zipengine/EngineTestSupport.h"
#include "tests/runtime/zipengine/TestArchive.h"
#include "tests/runtime/zipengine/interop/ToolRun.h"
#include "zip/engine/Utf8.h"

namespace {

using namespace testing_support::zipengine;

// unzip answers 1 for a warning only, such as bytes in front of the archive.
bool capture(const std::string& command, std::string& output) {
    return runTool(command, output, 1);
}

// A final line break does not produce an empty last line, while an empty line in the middle is
// kept: "a\n\nb" gives "a", "" and "b". A last line without a break is taken to the end of the
// text.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        result.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return result;
}

bool haveTools() {
    std::string ignored;
    return capture("unzip -v >/dev/null 2>&1 && zipinfo -h >/dev/null 2>&1", ignored);
}

// Each file entry through "0:<name>" against unzip -p; the count of entries compared.
int compareAll(const std::string& archive, const std::string& password) {
    // zipinfo -1 prints one name per line, which lines() splits.
    std::string listing;
    EXPECT_TRUE(capture("LC_ALL=C.UTF-8 zipinfo -1 " + shellQuote(archive), listing));
    int compared = 0;
    for (const std::string& name : lines(listing)) {
        // Names ending in a slash are folders and have no bytes to compare.
        if (name.empty() || name.back() == '/')
            continue;
        SCOPED_TRACE(name);
        std::string expected;
        const std::string options = password.empty() ? "" : "-P " + shellQuote(password) + " ";
        EXPECT_TRUE(capture("LC_ALL=C.UTF-8 unzip -p " + options + shellQuote(archive) + " " +
                                shellQuote(name) + " 2>/dev/null",
                            expected));
        // A fresh harness for each entry keeps the streams and events of one run out of the next.
        EngineHarness h;
        h.archive = u16(archive);
        // Text that is not valid UTF-8 falls back to an empty string instead of stopping the test.
        h.password = zip::engine::decodeUtf8(password).value_or(u"");
        h.includes = {u"0:" + zip::engine::decodeUtf8(name).value_or(u"")};
        EXPECT_EQ(h.run(), 1);
        EXPECT_EQ(h.streams[0], expected);
        ++compared;
    }
    // The count lets callers notice a listing that came back empty, for which the loop would
    // otherwise pass without comparing anything.
    return compared;
}

TEST(EngineInteropTest, EntriesOfZipAndPythonArchivesMatchUnzip) {
    const char* folder = std::getenv("VELMOR_ZIP_FIXTURES");
    // The null check has to come before exists(), which would build a path from the pointer.
    if (!haveTools() || folder == nullptr || !std::filesystem::exists(folder))
        GTEST_SKIP() << "unzip, zipinfo or the zip fixtures are missing";
    const std::pair<const char*, const char*> archives[] = {
        {"zip_recursive.zip", ""}, {"zip_comment.zip", ""},
        {"zip_forced64.zip", ""},  {"zip_encrypted.zip", "secret"},
        {"stub_cat.zip", ""},      {"stub_adjusted.zip", ""},
        {"py_utf8.zip", ""},       {"py_forced64.zip", ""},
    };
    for (const auto& [name, password] : archives) {
        SCOPED_TRACE(name);
        const std::string archive = std::string(folder) + "/" + name;
        // A fixture that was not made is reported and passed over, so the others are still
        // compared.
        if (!std::filesystem::exists(archive)) {
            std::printf("skipped %s: not made here\n", name);
            continue;
        }
        EXPECT_GT(compareAll(archive, password), 0);
    }
}

// Checks an encrypted archive made on the spot by the program named in the environment, so it does
// not depend on the fixtures folder.
TEST(EngineInteropTest, MkzipsEncryptedArchiveMatchesUnzip) {
    const char* mkzip = std::getenv("VELMOR_MKZIP");
    if (!haveTools() || mkzip == nullptr)
        GTEST_SKIP() << "unzip, zipinfo or mkzip are missing";
    // A local folder, because this is a plain TEST without a fixture class to inherit one from.
    ArchiveFolder folder;
    writeFile(folder.path("Standard.tap"), textLike(20000));
    writeFile(folder.path("Other.tap"), randomBytes(3000, 9));
    const std::string archive = folder.path("Resources.zip");
    std::string ignored;
    // An entry is passed as its name in the archive, an equals sign and the file to read it from.
    ASSERT_TRUE(capture(std::string(mkzip) + " --password _qorv@n --date 2020-01-01T00:00:00 " +
                            shellQuote(archive) +
                            " Standard.tap=" + shellQuote(folder.path("Standard.tap")) +
                            " Other.tap=" + shellQuote(folder.path("Other.tap")),
                        ignored));
    // Both files must have been listed and compared, not merely one of them.
    EXPECT_EQ(compareAll(archive, "_qorv@n"), 2);
}

}  // namespace
