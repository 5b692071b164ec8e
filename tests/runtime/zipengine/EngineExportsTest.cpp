// The built library as a loader sees it: exactly its six entry points, each answering alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include <dlfcn.h>

#include "tests/runtime/zipengine/EngineTestSupport.h"
#include "tests/runtime/zipengine/TestArchive.h"

namespace {

using namespace testing_support::zipengine;

std::string modulePath() {
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    const char* path = std::getenv("VELMOR_ZIPENGINE_MODULE");
    return path != nullptr ? path : "";
}

// Comparing whole sets makes the test fail on an extra exported symbol as well as on a missing
// one. nm's -D with --defined-only lists the dynamic symbols the library itself provides, leaving
// out those it imports.
TEST(EngineExportsTest, TheLibraryDefinesExactlyItsSixEntryPoints) {
    const std::string command = "nm -D --defined-only '" + modulePath() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        text.erase(text.find_last_not_of("\r\n") + 1);
        // The symbol name is the last field of an nm line, so "0000 T ZE_Exec" gives "ZE_Exec".
        // The line ending has to be cut first or it would become part of the name.
        names.insert(text.substr(text.find_last_of(' ') + 1));
    }
    if (::pclose(pipe) != 0 && names.empty())
        GTEST_SKIP() << "nm is not available";
    EXPECT_EQ(names, (std::set<std::string>{"ZE_Abort", "ZE_Banner", "ZE_Exec", "ZE_Name",
                                            "ZE_PrivVersion", "ZE_Version"}));
}

// The second round shows that the library works again after it has been closed. RTLD_LOCAL keeps
// its symbols out of the global scope, so each function is fetched with dlsym.
TEST(EngineExportsTest, EachOpeningOfTheLibraryRunsAndReportsItself) {
    for (int round = 0; round < 2; ++round) {
        void* library = ::dlopen(modulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << ::dlerror();
        const auto version =
            reinterpret_cast<zabi::VersionFunction>(::dlsym(library, "ZE_Version"));
        const auto priv =
            reinterpret_cast<zabi::PrivVersionFunction>(::dlsym(library, "ZE_PrivVersion"));
        const auto name = reinterpret_cast<zabi::NameFunction>(::dlsym(library, "ZE_Name"));
        const auto banner = reinterpret_cast<zabi::BannerFunction>(::dlsym(library, "ZE_Banner"));
        const auto exec = reinterpret_cast<zabi::ExecFunction>(::dlsym(library, "ZE_Exec"));
        ASSERT_TRUE(version && priv && name && banner && exec);
        EXPECT_EQ(version(), 190);
        EXPECT_GE(priv(), 1900000);
        // The buffer has one unit more than the size passed in.
        char16_t buffer[261];
        std::int32_t size = 260;
        name(buffer, &size, 1);
        const std::string module = modulePath();
        EXPECT_EQ(std::u16string(buffer), std::u16string(module.begin(), module.end()));
        EXPECT_NE(std::string(banner()).find(std::string("zlib ") + zlibVersion()),
                  std::string::npos);
        ArchiveFolder folder;
        EngineHarness h = folder.harnessOn(buildArchive({entry("a", "bytes")}), "0:a");
        // Passing the fetched pointer makes the run go through the loaded library instead of the
        // ZE_Exec linked into the test.
        EXPECT_EQ(h.run(exec), 1);
        EXPECT_EQ(h.streams[0], "bytes");
        EXPECT_EQ(::dlclose(library), 0);
    }
}

}  // namespace
