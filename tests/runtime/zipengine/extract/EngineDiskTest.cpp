// Extraction to disk: names kept inside the extraction folder, overwrite rules, dates, modes and
// files that appear only when complete.
#include <gtest/gtest.h>

#include <QDir>
#include <csignal>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/runtime/zipengine/EngineTestSupport.h"
#include "tests/runtime/zipengine/TestArchive.h"

namespace {

using namespace testing_support::zipengine;
namespace fs = std::filesystem;

// Gives each test a base folder to extract into and a sibling folder, outside, where an escaping
// name or link would leave a trace.
class EngineDiskTest : public ::testing::Test, protected ArchiveFolder {
protected:
    void SetUp() override {
        fs::create_directories(base());
        fs::create_directories(outside());
    }
    std::string base() const { return path("base"); }
    std::string outside() const { return path("outside"); }
    EngineHarness diskRun(const std::vector<TestEntry>& entries, const std::string& spec = "*") {
        EngineHarness h = harnessOn(buildArchive(entries), spec);
        h.baseFolder = u16(base());
        h.options = zabi::kOptionAlways | zabi::kOptionExtract | zabi::kOptionDirNames;
        return h;
    }
    // Lists files and folders below the folder by relative path. The iterator's order is
    // unspecified, so the names are sorted to make comparison possible.
    static std::vector<std::string> listing(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& item : fs::recursive_directory_iterator(folder))
            names.push_back(item.path().lexically_relative(folder).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static void setTime(const std::string& file, std::time_t when) {
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
};

TEST_F(EngineDiskTest, EntriesLandUnderTheBaseFolderWithOrWithoutTheirFolders) {
    for (const bool keepFolders : {true, false}) {
        fs::remove_all(base());
        fs::create_directories(base());
        EngineHarness h = diskRun({entry("dir/sub/a.txt", "alpha"), entry("b.txt", "beta")});
        // Clearing the option drops the entry's folders, so dir/sub/a.txt lands directly in the
        // base folder as a.txt.
        if (!keepFolders)
            h.options &= ~zabi::kOptionDirNames;
        EXPECT_EQ(h.run(), 2);
        const std::string a = keepFolders ? "/dir/sub/a.txt" : "/a.txt";
        EXPECT_EQ(readFile(base() + a), "alpha");
        EXPECT_EQ(readFile(base() + "/b.txt"), "beta");
    }
}

// The names cover absolute paths, parent steps with either slash, steps hidden behind a real
// folder, a drive prefix and a control character. The name with NUL needs its explicit length of
// 13 (8 + 1 + 4), since a plain literal would end at the NUL and repeat the second row's name.
TEST_F(EngineDiskTest, NamesThatCouldReachOutsideTheBaseFolderWriteNothing) {
    // A name holding NUL is refused before its path is looked at, as a fault of the archive.
    const std::pair<std::string, std::int32_t> names[] = {
        {"/abs.txt", zabi::kInvalidName},
        {"../x.txt", zabi::kInvalidName},
        {"..\\x.txt", zabi::kInvalidName},
        {"a/../../x.txt", zabi::kInvalidName},
        {"C:x.txt", zabi::kInvalidName},
        {std::string("../x.txt\0.txt", 13), zabi::kInvalidStructure},
        {"a\x01.txt", zabi::kInvalidName},
        {"dir/../../../x.txt", zabi::kInvalidName}};
    for (const auto& [name, code] : names) {
        SCOPED_TRACE(name);
        EngineHarness h = diskRun({entry(name, "evil")});
        EXPECT_EQ(h.run(), 0);
        const auto skipped = h.eventsOf(zabi::kSkipped);
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_EQ(skipped[0].argument1, code);
        // The event carries the skip type plus one, which leaves 0 free to differ from the first
        // type.
        EXPECT_EQ(skipped[0].argument2, zabi::kSkipBadName + 1);
        EXPECT_TRUE(listing(base()).empty());
        EXPECT_TRUE(listing(outside()).empty());
        // This is where ../x.txt would land when resolved against the base folder, so the parent
        // has to be checked as well as the two folders.
        EXPECT_FALSE(fs::exists(path("x.txt")));
    }
}

TEST_F(EngineDiskTest, ALinkPlantedInTheBaseFolderASymlinkEntryAndABadRenameAreRefused) {
    // The link makes base/sub lead to the outside folder, so sub/x.txt is a harmless-looking name
    // whose write would still leave the base folder.
    fs::create_directory_symlink(outside(), base() + "/sub");
    TestEntry link = entry("link", "/etc/passwd", 0);
    // The upper 16 bits of the external attributes hold the Unix mode; 0120000 is the file type of
    // a symbolic link, and the entry's data is its target.
    link.external = 0120777u << 16;
    EngineHarness planted = diskRun({entry("sub/x.txt", "evil")});
    EngineHarness symlinkEntry = diskRun({link});
    EngineHarness renamed = diskRun({entry("ok.txt", "evil")});
    // The entry's own name is fine; the caller's replacement steps out of the folder. Names given
    // in the callback therefore have to pass the same checks as names from the archive.
    renamed.script[zabi::kExtractName] = {{1, u"..\\evil.txt", true, 0, false}};
    for (EngineHarness* h : {&planted, &symlinkEntry, &renamed}) {
        EXPECT_EQ(h->run(), 0);
        const auto skipped = h->eventsOf(zabi::kSkipped);
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_EQ(skipped[0].argument1, zabi::kInvalidName);
    }
    EXPECT_TRUE(listing(outside()).empty());
    // The recursive iterator does not follow directory links by default, so the planted link shows
    // up as the single item sub.
    EXPECT_EQ(listing(base()), std::vector<std::string>{"sub"});
    EXPECT_FALSE(fs::exists(path("evil.txt")));
}

TEST_F(EngineDiskTest, TheNameTheCallerGivesIsUsed) {
    EngineHarness h = diskRun({entry("a.txt", "alpha")});
    // The backslash in the caller's name acts as a folder separator, so the file ends up in a
    // folder named renamed, which is created on the way.
    h.script[zabi::kExtractName] = {{1, u"renamed\\b.txt", true, 0, false}};
    EXPECT_EQ(h.run(), 1);
    const auto asked = h.eventsOf(zabi::kExtractName);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u"a.txt");
    EXPECT_EQ(readFile(base() + "/renamed/b.txt"), "alpha");
}

struct OverwriteCase {
    bool overwriteOption;
    std::int32_t reply;
    bool overwritten;
};

TEST_F(EngineDiskTest, AnExistingTargetIsReplacedOrKeptAsTheAnswerOrTheOptionSays) {
    // Reply 0 leaves the decision to the option, and -1 with the option set still overwrites.
    // Reply 1 overwrites without the option, and 2 keeps the old file in spite of it.
    const OverwriteCase rows[] = {
        {false, 0, false}, {true, 0, true}, {false, 1, true}, {true, 2, false}, {true, -1, true},
    };
    for (const OverwriteCase& row : rows) {
        SCOPED_TRACE(testing::Message() << row.overwriteOption << " " << row.reply);
        writeFile(base() + "/a.txt", "old");
        setTime(base() + "/a.txt", 1000000000);  // 2001: older than the entry
        EngineHarness h = diskRun({entry("a.txt", "new")});
        if (row.overwriteOption)
            h.options |= zabi::kOptionOverwrite;
        h.script[zabi::kOverwrite] = {reply(row.reply)};
        EXPECT_EQ(h.run(), row.overwritten ? 1 : 0);
        EXPECT_EQ(readFile(base() + "/a.txt"), row.overwritten ? "new" : "old");
        const auto asked = h.eventsOf(zabi::kOverwrite);
        ASSERT_EQ(asked.size(), 1u);
        // The callback is asked even when the option is set, and the first argument tells it what
        // the option would decide.
        EXPECT_EQ(asked[0].argument1, row.overwriteOption ? 1 : 0);
        EXPECT_EQ(asked[0].argument2, 0);
        EXPECT_EQ(asked[0].argument3, 1);
        if (!row.overwritten) {
            const auto skipped = h.eventsOf(zabi::kSkipped);
            ASSERT_EQ(skipped.size(), 1u);
            // Keeping the old file is a choice and not an error, so the skip event has code 0 and
            // just the skip type gives the reason.
            EXPECT_EQ(skipped[0].argument1, 0);
            EXPECT_EQ(skipped[0].argument2, zabi::kSkipNoOverwrite + 1);
        }
        // The single name also shows that no temporary file stays behind, whether the target was
        // replaced or kept.
        EXPECT_EQ(listing(base()), std::vector<std::string>{"a.txt"});
    }
}

TEST_F(EngineDiskTest, UpdateAndFreshenCompareDatesBeforeWriting) {
    struct Row {
        std::uint32_t option;
        const char* older;
        const char* newer;
        bool missingCreated;
    };
    // Both options replace the older file and keep the newer one. They differ on a missing target:
    // update creates it, freshen does not.
    const Row rows[] = {{zabi::kOptionUpdate, "new", "kept", true},
                        {zabi::kOptionFreshen, "new", "kept", false}};
    for (const Row& row : rows) {
        fs::remove_all(base());
        fs::create_directories(base());
        writeFile(base() + "/older.txt", "kept");
        setTime(base() + "/older.txt", 1000000000);
        writeFile(base() + "/newer.txt", "kept");
        // This is a date in 2033, later than the entry's, while older.txt gets one in 2001.
        setTime(base() + "/newer.txt", 2000000000);
        EngineHarness h = diskRun(
            {entry("older.txt", "new"), entry("newer.txt", "new"), entry("missing.txt", "new")});
        h.options |= row.option;
        // Overwriting is approved here, so newer.txt can stay as it was just because of the date
        // comparison.
        h.script[zabi::kOverwrite] = {reply(1)};
        h.run();
        EXPECT_EQ(readFile(base() + "/older.txt"), row.older);
        EXPECT_EQ(readFile(base() + "/newer.txt"), row.newer);
        EXPECT_EQ(fs::exists(base() + "/missing.txt"), row.missingCreated);
        for (const StatusEvent& e : h.eventsOf(zabi::kSkipped))
            EXPECT_EQ(e.argument2, zabi::kSkipOnFreshen + 1);
    }
}

TEST_F(EngineDiskTest, TestModeChecksEveryEntryAndWritesNothing) {
    EngineHarness h = diskRun({entry("a.txt", textLike(5000)), entry("d/b.txt", "b", 0)});
    // Assigning, not adding, drops the extract option that diskRun set. The run still counts both
    // entries, one deflated and one stored, as handled.
    h.options = zabi::kOptionAlways | zabi::kOptionTest | zabi::kOptionDirNames;
    EXPECT_EQ(h.run(), 2);
    EXPECT_TRUE(listing(base()).empty());
}

TEST_F(EngineDiskTest, TheFileGetsTheEntrysLocalDateAndItsPermissionsWithoutSetIdBits) {
    // 2020-07-15 12:34:56, summer time in the tests' zone.
    const std::uint32_t dos = ((40u << 9 | 7u << 5 | 15u) << 16) | (12u << 11 | 34u << 5 | 28u);
    TestEntry unixEntry = entry("unix.sh", "#!/bin/sh\n");
    // DOS dates count years from 1980 and seconds in steps of two: 40 is 2020 and 28 is 56
    // seconds. There is no zone in the value, so the checks below compare local time.
    unixEntry.dosDateTime = dos;
    // The mode is a regular file with 04755. The set-user-ID bit must go, which leaves 0755 before
    // the umask.
    unixEntry.external = 0104755u << 16;
    TestEntry dosEntry = entry("readonly.txt", "r");
    // The high byte of madeBy names the host system, and 0 is DOS, so the attributes are read as
    // DOS bits. 0x21 is read-only plus archive, and the read-only bit turns into mode 0444.
    dosEntry.madeBy = 0x0014;
    dosEntry.external = 0x21;
    EngineHarness h = diskRun({unixEntry, dosEntry});
    EXPECT_EQ(h.run(), 2);
    // The umask can be read only by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat((base() + "/unix.sh").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u & ~mask);
    std::tm local{};
    localtime_r(&info.st_mtime, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 120 and 6 stand for July 2020.
    EXPECT_EQ(local.tm_year, 120);
    EXPECT_EQ(local.tm_mon, 6);
    EXPECT_EQ(local.tm_mday, 15);
    EXPECT_EQ(local.tm_hour, 12);
    EXPECT_EQ(local.tm_min, 34);
    EXPECT_EQ(local.tm_sec, 56);
    ASSERT_EQ(::stat((base() + "/readonly.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u & ~mask);
}

TEST_F(EngineDiskTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    writeFile(base() + "/a.txt", "old");
    // Random bytes hardly shrink and the output is 200000 bytes, well above the 50000 byte limit
    // set below, so the write fails partway.
    EngineHarness h = diskRun({entry("a.txt", randomBytes(200000, 5))});
    h.options |= zabi::kOptionOverwrite;
    // The limit is set in a child process because it covers every file the process writes, and a
    // lowered hard limit cannot be raised again without privileges.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write return an error that the engine can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {50000, 50000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::int32_t result = h.run();
        const auto skipped = h.eventsOf(zabi::kSkipped);
        // Failed expectations in the child would not reach the parent's test result, so the
        // outcome is folded into the exit status. Leaving with _exit skips the exit handlers and
        // static destructors inherited from the parent.
        const bool expected =
            result == 0 && skipped.size() == 1 && skipped[0].argument1 == zabi::kWriteError;
        ::_exit(expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so this is checked before the status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(base() + "/a.txt"), "old");
    EXPECT_EQ(listing(base()), std::vector<std::string>{"a.txt"});
}

}  // namespace
