// Adding through the exec entry: what is selected and under which name, what each refused input
// is told, how old entries survive, and how every entry is stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "runtime/zipengine/extract/DiskTarget.h"
#include "tests/runtime/zipengine/AddTestSupport.h"
#include "tests/runtime/zipengine/TestArchive.h"
#include "tests/runtime/zipengine/add/FaultyEngineFiles.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/ScopedUmask.h"

namespace {

using namespace testing_support::zipengine;

constexpr std::uint32_t kRecurse = zabi::kOptionRecurseDirs;

// The tree has a case for each selection rule: plain files, a dot file, nested folders, a dot
// folder holding a plain file, and a file in out, which lies beside the root. Archives are written
// next to root and not into it, so a recursive *.* cannot pick up the archive being made.
class EngineAddTest : public ::testing::Test, protected ArchiveFolder {
protected:
    void SetUp() override {
        // Parents stand before their children, since mkdir makes one level at a time.
        for (const char* folder : {"root", "root/sub", "root/sub/deep", "root/sub/.dot", "out"})
            ::mkdir(path(folder).c_str(), 0755);
        writeFile(path("root/a.txt"), textLike(3000));
        writeFile(path("root/.hidden"), "h");
        writeFile(path("root/sub/b.bin"), randomBytes(700, 1));
        writeFile(path("root/sub/deep/c.txt"), textLike(10));
        writeFile(path("root/sub/.dot/d.txt"), "d");
        writeFile(path("out/x.txt"), "outside");
    }

    EngineHarness addingTo(const std::string& name = "t.zip") {
        EngineHarness h = adding(path(name));
        h.rootFolder = u16(path("root"));
        return h;
    }

    // The local data of `entry` in the archive file.
    std::string storedData(const std::string& archive, const ::zipengine::EntryRecord& entry) {
        const std::string bytes = readFile(archive);
        const auto* local =
            reinterpret_cast<const unsigned char*>(bytes.data() + entry.localOffset);
        // A local header has 30 fixed bytes, with the length of the name at 26 and of the extra
        // data at 28. These local lengths are used because the central record can carry other
        // extra data. For t.txt at offset 0 without extra data the entry's bytes start at 35.
        const std::size_t start = entry.localOffset + 30 + ::zipengine::get16(local + 26) +
                                  ::zipengine::get16(local + 28);
        return bytes.substr(start, entry.compressedSize);
    }
};

// One block of an extra field: tag, length of the data, then the data. block(0xCAFE, "mine") is 8
// bytes long with the length 4 in the middle.
std::string block(std::uint16_t tag, const std::string& data) {
    return le16(tag) + le16(static_cast<std::uint32_t>(data.size())) + data;
}

// Names are compared as an ordered list, so the order in which folders are walked is tested along
// with the selection. A folder's entry ends in a backslash and comes before what lies in it.
TEST_F(EngineAddTest, DiskFilesAreSelectedAndNamedByTheOptions) {
    struct Row {
        const char* label;
        std::uint32_t options;
        std::vector<std::u16string> includes;
        std::vector<std::u16string> excludes;
        std::vector<std::u16string> names;
    };
    const std::string outside = path("out/x.txt");
    // Some rows hinge on a detail. Naming sub without recursion yields the folder, its file and
    // the entry for deep, but nothing from inside deep. Excluding sub\deep\* drops the entry of
    // deep itself too, as its name ends in the backslash the pattern asks for. A file outside the
    // root keeps its full path without the leading slash.
    const Row rows[] = {
        {"recursive with folders",
         kRecurse,
         {u"*.*"},
         {},
         {u"a.txt", u"sub\\", u"sub\\b.bin", u"sub\\deep\\", u"sub\\deep\\c.txt"}},
        {"hidden files",
         kRecurse | zabi::kOptionHiddenFiles,
         {u"*.*"},
         {},
         {u".hidden", u"a.txt", u"sub\\", u"sub\\.dot\\", u"sub\\.dot\\d.txt", u"sub\\b.bin",
          u"sub\\deep\\", u"sub\\deep\\c.txt"}},
        {"names only",
         kRecurse | zabi::kOptionNoDirNames,
         {u"*.*"},
         {},
         {u"a.txt", u"b.bin", u"c.txt"}},
        {"no folder entries",
         kRecurse | zabi::kOptionNoSeparateDirs,
         {u"*.*"},
         {},
         {u"a.txt", u"sub\\b.bin", u"sub\\deep\\c.txt"}},
        {"a folder stands for its *.*", 0, {u"sub"}, {}, {u"sub\\", u"sub\\b.bin", u"sub\\deep\\"}},
        {"excludes match the final name",
         kRecurse,
         {u"*.*"},
         {u"*.bin", u"sub\\deep\\*"},
         {u"a.txt", u"sub\\"}},
        {"a pattern below a folder part", kRecurse, {u"sub/*.txt"}, {}, {u"sub\\deep\\c.txt"}},
        {"outside the root", 0, {u16(outside)}, {}, {u16(outside.substr(1))}},
    };
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Numbered in row order: the checks after the loop read rows1.zip, so the recursive row
        // with folders has to stay first.
        const std::string archive = "rows" + std::to_string(++made) + ".zip";
        EngineHarness h = addingTo(archive);
        h.options |= row.options;
        h.includes = row.includes;
        h.excludes = row.excludes;
        std::vector<std::u16string> names = row.names;
        // Matters for the row outside the root, whose expected name is built from a real path with
        // slashes.
        for (std::u16string& name : names)
            std::replace(name.begin(), name.end(), u'/', u'\\');
        // Folder entries count in the result as well, so the first row returns 5 though it has
        // three files.
        EXPECT_EQ(h.run(), static_cast<std::int32_t>(names.size()));
        EXPECT_EQ(namesIn(path(archive)), names);
    }
    EXPECT_EQ(entryBytes(path("rows1.zip"), u"sub\\b.bin"), randomBytes(700, 1));
    EXPECT_EQ(entryBytes(path("rows1.zip"), u"a.txt"), textLike(3000));
    EXPECT_EQ(temporaryFilesIn(path("")), 0);
}

TEST_F(EngineAddTest, AStreamBecomesAnEntryWithTheDateAndAttributesItsStatGives) {
    EngineHarness h = addingTo();
    // The number before the colon in a spec picks the stream. Using 4 rather than 0 shows that it
    // is the key that counts and not the position.
    h.inputs[4] = MemoryStream{textLike(5000), 0, 0x5A6B1234, 0x21, false};
    h.includes = {u"4:docs\\s.txt"};
    ASSERT_EQ(h.run(), 1);
    const ::zipengine::Directory directory = directoryOf(path("t.zip"));
    ASSERT_EQ(directory.entries.size(), 1u);
    // The record holds the name with slashes, while the spec and the reading helpers use
    // backslashes.
    EXPECT_EQ(directory.entries[0].name, "docs/s.txt");
    EXPECT_EQ(directory.entries[0].dosDateTime, 0x5A6B1234u);
    EXPECT_EQ(directory.entries[0].externalAttributes, 0x21u);
    // The high byte, which names the host system, is zero here, so the attributes 0x21 are read as
    // DOS attributes and not as a Unix mode.
    EXPECT_EQ(directory.entries[0].madeBy, 30);
    EXPECT_EQ(entryBytes(path("t.zip"), u"docs\\s.txt"), textLike(5000));
    // The engine has to close what it opened, which an entry with the right content would not
    // reveal.
    EXPECT_EQ(h.openStreams, 0);
}

// A refused input does not fail the run: the result is 0, a single skip event gives the reason,
// and no archive file appears because nothing was added.
TEST_F(EngineAddTest, EachRefusedInputIsReportedWithItsCodeAndSkipType) {
    struct Row {
        const char* label;
        std::function<void(EngineHarness&)> setup;
        std::int32_t code;
        std::int32_t type;
    };
    // Puts the bad name in through the reply to kAddName, after the spec itself was accepted, so
    // the check must cover names the caller changes. The name is captured by value because the
    // setup runs long after this call has returned.
    const auto renamedTo = [](std::u16string name) {
        return [name](EngineHarness& h) {
            h.inputs[0] = MemoryStream{"x", 0, 0x50210000, 0, false};
            h.includes = {u"0:x"};
            h.script[zabi::kAddName] = {ScriptedReply{1, name, true, 0, false}};
        };
    };
    // The last two rows expect kGood, since leaving out an input by its date or for want of an
    // entry is no error. The long name has 70000 bytes, more than a 16-bit length field can hold.
    // The AddFrom date 0x50220000 lies one day after the stream's 0x50210000.
    const Row rows[] = {
        {"a spec selecting nothing", [](EngineHarness& h) { h.includes = {u"none*.xyz"}; },
         zabi::kNothingFound, zabi::kSkipNotFound},
        {"a stream without stat",
         [](EngineHarness& h) {
             h.inputs[0] = MemoryStream{"x", 0, 0, 0, true};
             h.includes = {u"0:x"};
         },
         zabi::kNotFoundOrNoPermission, zabi::kSkipNoOpen},
        {"a parent component", renamedTo(u"a\\..\\..\\x"), zabi::kInvalidName, zabi::kSkipBadName},
        {"an absolute name", renamedTo(u"/etc/x"), zabi::kInvalidName, zabi::kSkipBadName},
        {"a backslash root", renamedTo(u"\\x"), zabi::kInvalidName, zabi::kSkipBadName},
        {"a drive prefix", renamedTo(u"C:x"), zabi::kInvalidName, zabi::kSkipBadName},
        {"a control character", renamedTo(u"a\x01z"), zabi::kInvalidName, zabi::kSkipBadName},
        {"over 65535 bytes", renamedTo(std::u16string(70000, u'n')), zabi::kInvalidName,
         zabi::kSkipBadName},
        {"freshen without an entry",
         [](EngineHarness& h) {
             h.inputs[0] = MemoryStream{"x", 0, 0x50210000, 0, false};
             h.includes = {u"0:x"};
             h.options |= zabi::kOptionFreshen;
         },
         zabi::kGood, zabi::kSkipOnFreshen},
        {"older than AddFrom",
         [](EngineHarness& h) {
             h.inputs[0] = MemoryStream{"x", 0, 0x50210000, 0, false};
             h.includes = {u"0:x"};
             h.addFrom = 0x50220000;
         },
         zabi::kGood, zabi::kSkipOnFreshen},
    };
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string archive = "refused" + std::to_string(++made) + ".zip";
        EngineHarness h = addingTo(archive);
        row.setup(h);
        EXPECT_EQ(h.run(), 0);
        const std::vector<StatusEvent> skipped = h.eventsOf(zabi::kSkipped);
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_EQ(skipped[0].argument1, row.code);
        // The event carries the skip type raised by one, so the expected type is raised as well.
        EXPECT_EQ(skipped[0].argument2, row.type + 1);
        EXPECT_FALSE(std::filesystem::exists(path(archive)));
    }
    EXPECT_EQ(temporaryFilesIn(path("")), 0);
}

// Names that differ only in case count as the same. The first input wins and the second is
// reported, with its own spelling. When the caller answers that report with a stop, the first
// input is lost too: the result is the negative code and no archive is left.
TEST_F(EngineAddTest, ASecondInputOfOneNameIsADuplicateAndAStopEndsTheRunWithNothingWritten) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        const std::string archive = stop ? "stop.zip" : "dup.zip";
        EngineHarness h = addingTo(archive);
        h.inputs[0] = MemoryStream{"first", 0, 0x50210000, 0, false};
        h.inputs[1] = MemoryStream{"second", 0, 0x50210000, 0, false};
        h.includes = {u"0:Same.txt", u"1:SAME.TXT"};
        if (stop)
            h.script[zabi::kSkipped] = {reply(1)};
        EXPECT_EQ(h.run(), stop ? -zabi::kDuplicateName : 1);
        const std::vector<StatusEvent> skipped = h.eventsOf(zabi::kSkipped);
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_EQ(skipped[0].text, u"SAME.TXT");
        EXPECT_EQ(skipped[0].argument1, zabi::kDuplicateName);
        EXPECT_EQ(skipped[0].argument2, zabi::kSkipDupName + 1);
        EXPECT_EQ(std::filesystem::exists(path(archive)), !stop);
    }
    // Read after the loop from the run that was allowed to go on; the first content under the
    // first spelling must be what was kept.
    EXPECT_EQ(entryBytes(path("dup.zip"), u"Same.txt"), "first");
    EXPECT_EQ(temporaryFilesIn(path("")), 0);
}

// The archive starts with two entries called b. The new B takes over place 1, the first match, and
// the second b stays at place 2, so the order becomes a, B, b, c and the other places keep their
// indexes.
TEST_F(EngineAddTest, ANewEntryTakesTheFirstSameNamedPlaceAndEveryOldEntryStaysByteForByte) {
    TestEntry described = entry("b", "old b data");
    described.madeBy = 0x0317;
    described.external = 0x81A40000;
    const std::string before = buildArchive(
        {entry("a", textLike(900)), described, entry("b", "second b", 0), entry("c", "cc", 0)},
        {"", "the comment"});
    const std::string archive = put(before, "old.zip");
    const ::zipengine::Directory old = directoryOf(archive);
    EngineHarness h = adding(archive);
    h.inputs[0] = MemoryStream{"new B", 0, 0x50210000, 0, false};
    h.includes = {u"0:B"};
    ASSERT_EQ(h.run(), 1);
    const ::zipengine::Directory now = directoryOf(archive);
    EXPECT_EQ(namesIn(archive), (std::vector<std::u16string>{u"a", u"B", u"b", u"c"}));
    EXPECT_EQ(now.comment, "the comment");
    const std::string after = readFile(archive);
    // Index 1 is left out because that entry was replaced.
    for (const std::size_t kept : {0u, 2u, 3u}) {
        SCOPED_TRACE(kept);
        const ::zipengine::EntryRecord& was = old.entries[kept];
        const ::zipengine::EntryRecord& is = now.entries[kept];
        // An entry's bytes run from its local header to the next one. The last entry has no next,
        // so its own offset stands in to keep the index in range, and the line below uses the
        // start of the directory instead.
        const std::uint64_t length =
            old.entries[kept == 3 ? 3 : kept + 1].localOffset - was.localOffset;
        const std::uint64_t span = kept == 3 ? old.start - was.localOffset : length;
        EXPECT_EQ(after.substr(is.localOffset, span), before.substr(was.localOffset, span));
        // localOffset is missing from the comparison on purpose: the replacement has another size
        // than the old b, so later entries may move while their bytes and fields stay the same.
        EXPECT_EQ(std::tie(is.name, is.extra, is.comment, is.madeBy, is.versionNeeded, is.flags,
                           is.method, is.dosDateTime, is.crc, is.compressedSize, is.size,
                           is.externalAttributes, is.internalAttributes),
                  std::tie(was.name, was.extra, was.comment, was.madeBy, was.versionNeeded,
                           was.flags, was.method, was.dosDateTime, was.crc, was.compressedSize,
                           was.size, was.externalAttributes, was.internalAttributes));
    }
    EXPECT_EQ(entryBytes(archive, u"B"), "new B");
}

// The same prefix is tried with offsets that already count it and with offsets that ignore it, as
// when two files were simply joined. After the add both must have the first entry at 5000.
TEST_F(EngineAddTest, BytesBeforeTheArchiveAreKeptAndOffsetsCountFromTheFileStart) {
    for (const bool offsetsFromArchive : {false, true}) {
        SCOPED_TRACE(offsetsFromArchive);
        const std::string prefix = randomBytes(5000, 3);
        const std::string archive =
            put(buildArchive({entry("a", textLike(400))}, {prefix, "", offsetsFromArchive}),
                offsetsFromArchive ? "cat.zip" : "adjusted.zip");
        EngineHarness h = adding(archive);
        h.inputs[0] = MemoryStream{"n", 0, 0x50210000, 0, false};
        h.includes = {u"0:n"};
        ASSERT_EQ(h.run(), 1);
        const std::string after = readFile(archive);
        EXPECT_EQ(after.substr(0, 5000), prefix);
        const ::zipengine::Directory now = directoryOf(archive);
        EXPECT_EQ(now.entries.at(0).localOffset, 5000u);
        // Reads the end record from the raw file, so the stored offset itself is tested and not a
        // value the reader worked out. 22 is the record's length without a comment, which holds as
        // these archives have none; the directory's offset is at 16.
        const auto* end = reinterpret_cast<const unsigned char*>(after.data() + after.size() - 22);
        EXPECT_EQ(::zipengine::get32(end + 16), now.start);
        EXPECT_EQ(entryBytes(archive, u"a"), textLike(400));
        EXPECT_EQ(entryBytes(archive, u"n"), "n");
    }
}

TEST_F(EngineAddTest, FreshenAndUpdateFollowTheDosDates) {
    // The day sits in the bits from 16 up in a DOS date, so adding 0x10000 makes the date one day
    // later.
    constexpr std::uint32_t kOld = 0x50210000;
    struct Row {
        std::uint32_t options;
        std::uint32_t date;
        std::int32_t added;
        std::u16string content;
    };
    // Every row offers f.txt, which the archive has, and n.txt, which it lacks. Freshen replaces
    // f.txt only if the stream is newer, and never adds n.txt. Update adds n.txt in any case, so
    // an older f.txt still gives 1. Without an option the dates do not matter and both go in.
    const Row rows[] = {
        {zabi::kOptionFreshen, kOld + 0x10000, 1, u"fresh"},
        {zabi::kOptionFreshen, kOld, 0, u"old"},
        {zabi::kOptionUpdate, kOld + 0x10000, 2, u"fresh"},
        {zabi::kOptionUpdate, kOld - 0x10000, 1, u"old"},
        {0, kOld - 0x10000, 2, u"fresh"},
    };
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(++made);
        TestEntry old = entry("f.txt", "old", 0);
        old.dosDateTime = kOld;
        const std::string before = buildArchive({old});
        const std::string archive = put(before, "fresh" + std::to_string(made) + ".zip");
        EngineHarness h = adding(archive);
        h.options |= row.options;
        h.inputs[0] = MemoryStream{"fresh", 0, row.date, 0, false};
        h.inputs[1] = MemoryStream{"new", 0, row.date, 0, false};
        h.includes = {u"0:f.txt", u"1:n.txt"};
        EXPECT_EQ(h.run(), row.added);
        EXPECT_EQ(u16(entryBytes(archive, u"f.txt")), row.content);
        if (row.added == 0) {
            // With nothing added the archive must not be rewritten at all, not even to an equal
            // list of entries.
            EXPECT_EQ(readFile(archive), before);
        }
    }
}

TEST_F(EngineAddTest, EntriesAreStoredByLevelSuffixOrSizeAndOtherwiseDeflatedAsZlibDoes) {
    struct Row {
        const char* name;
        std::string data;
        int level;
        const char* suffixes;
        std::uint16_t method;
    };
    // A suffix has to match as a whole, so .txt2 does not cause t.txt to be stored, and case is
    // ignored, so p.PNG falls under .png. Random bytes do not shrink when deflated and are stored
    // despite level 9, as is empty data.
    const Row rows[] = {
        {"t.txt", textLike(20000), 6, "", 8},
        {"t.txt", textLike(20000), 9, ".txt2:", 8},
        {"t.txt", textLike(20000), 1, "", 8},
        {"t.txt", textLike(20000), 0, "", 0},
        {"p.PNG", textLike(20000), 9, ".gif:.png:.jpg:", 0},
        {"r.bin", randomBytes(5000, 4), 9, "", 0},
        {"empty", "", 6, "", 0},
    };
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(++made);
        const std::string archive = path("level" + std::to_string(made) + ".zip");
        EngineHarness h = adding(archive);
        h.level = row.level;
        h.storeSuffixes = u16(row.suffixes);
        h.inputs[0] = MemoryStream{row.data, 0, 0x50210000, 0, false};
        h.includes = {u"0:" + u16(row.name)};
        ASSERT_EQ(h.run(), 1);
        const ::zipengine::EntryRecord entry = directoryOf(archive).entries.at(0);
        EXPECT_EQ(entry.method, row.method);
        // Deflated entries need version 2.0 of the format to be read, stored ones only 1.0.
        EXPECT_EQ(entry.versionNeeded, row.method == 8 ? 20 : 10);
        EXPECT_EQ(entry.crc, crcOf(row.data));
        // Compares the compressed bytes and not just what they unpack to, so a change to the
        // engine's zlib settings that alters its output fails here even if the archive stays
        // readable.
        EXPECT_EQ(storedData(archive, entry),
                  row.method == 8 ? rawDeflate(row.data, row.level) : row.data);
    }
}

// One entry gets its comment, extra data and level through callbacks. The reply's argument2 of 0
// overrules the level 9 of the run, which is why the text ends up stored.
TEST_F(EngineAddTest, TheCallerGivesEachEntryItsCommentLevelAndExtraData) {
    EngineHarness h = addingTo();
    h.level = 9;
    h.inputs[0] = MemoryStream{textLike(4000), 0, 0x50210000, 0, false};
    h.includes = {u"0:x.txt"};
    // 300 characters are offered and 255 are kept, as the last checks show.
    h.script[zabi::kFileComment] = {ScriptedReply{1, std::u16string(300, u'c'), true, 0, false}};
    ScriptedReply extra;
    extra.value = 3;
    // Of the four blocks only 0xCAFE may reach the archive. The others are the Zip64 block and the
    // two Unicode blocks for name and comment, whose content has to agree with the entry, so the
    // caller's versions are dropped.
    extra.bytes = block(0xCAFE, "mine") + block(0x0001, std::string(16, '\1')) +
                  block(0x7075, "\1abcdx") + block(0x6375, "\1abcdy");
    extra.hasBytes = true;
    extra.argument2 = 0;
    extra.setsArgument2 = true;
    h.script[zabi::kFileExtra] = {extra};
    ASSERT_EQ(h.run(), 1);
    const std::vector<StatusEvent> asked = h.eventsOf(zabi::kFileExtra);
    ASSERT_EQ(asked.size(), 1u);
    // The event shows what the engine passed in before the reply changed it, here the level of the
    // run.
    EXPECT_EQ(asked[0].argument2, 9);
    const ::zipengine::EntryRecord entry = directoryOf(path("t.zip")).entries.at(0);
    EXPECT_EQ(entry.comment, std::string(255, 'c'));
    EXPECT_EQ(entry.extra, block(0xCAFE, "mine"));
    EXPECT_EQ(entry.method, 0);
    EXPECT_EQ(entryBytes(path("t.zip"), u"x.txt"), textLike(4000));
}

TEST_F(EngineAddTest, EncryptedEntriesCheckByTheirCrcAndReadBackWithThePassword) {
    struct Row {
        const char* label;
        std::u16string password;
        // Serves as the script of replies and as the expected number of questions. The second row
        // has one reply for two inputs, so a password that was given once must serve the whole
        // run.
        std::vector<ScriptedReply> asked;
        std::int32_t result;
    };
    const Row rows[] = {
        {"the password argument", u"secret", {}, 2},
        {"an empty one asked for", u"", {ScriptedReply{1, u"secret", true, 0, false}}, 2},
        {"asking cancelled", u"", {reply(2)}, -zabi::kPasswordCancelled},
        {"asking aborted", u"", {reply(zabi::kReplyAbort)}, zabi::kResultAborted},
    };
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string archive = "secret" + std::to_string(++made) + ".zip";
        EngineHarness h = addingTo(archive);
        h.options |= zabi::kOptionEncrypt;
        h.password = row.password;
        h.script[zabi::kPassword] = row.asked;
        h.inputs[0] = MemoryStream{textLike(30000), 0, 0x50210000, 0, false};
        h.includes = {u"0:s.txt", u"a.txt"};
        EXPECT_EQ(h.run(), row.result);
        const std::vector<StatusEvent> asked = h.eventsOf(zabi::kPassword);
        EXPECT_EQ(asked.size(), row.asked.size());
        for (const StatusEvent& event : asked)
            EXPECT_NE(event.zipAction, 0);
        if (row.result < 0) {
            // Giving up at the password question must leave no archive behind, not even an empty
            // one.
            EXPECT_FALSE(std::filesystem::exists(path(archive)));
            continue;
        }
        EXPECT_EQ(h.eventsOf(zabi::kProgressOther).size(), 2u);
        for (const StatusEvent& event : h.eventsOf(zabi::kProgressOther))
            EXPECT_EQ(event.argument1, 13);
        for (const ::zipengine::EntryRecord& entry : directoryOf(path(archive)).entries) {
            // Bit 0 marks encryption and bit 3 a descriptor after the data. With bit 3 clear the
            // check byte comes from the CRC, so the CRC must be known before the first byte is
            // encrypted.
            EXPECT_EQ(entry.flags & 0x9, 0x1);
            // Encryption adds its 12-byte header to the deflated size. The test sets no level and
            // expects the size that level 6 gives.
            EXPECT_EQ(
                entry.compressedSize,
                rawDeflate(entry.name == "a.txt" ? textLike(3000) : textLike(30000), 6).size() +
                    12);
        }
        EXPECT_EQ(entryBytes(path(archive), u"s.txt", u"secret"), textLike(30000));
        EXPECT_EQ(entryBytes(path(archive), u"a.txt", u"secret"), textLike(3000));
        EXPECT_EQ(entryBytes(path(archive), u"a.txt", u"wrong"), "<failed>");
    }
    EXPECT_EQ(temporaryFilesIn(path("")), 0);
}

TEST_F(EngineAddTest, NtfsTimesGoIntoTheCentralHeaderOnly) {
    // utimensat takes the access time first and the modification time second. The 500 nanoseconds
    // show whether fractions of a second survive.
    const struct timespec times[2] = {{1600000000, 500}, {1600000100, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path("root/a.txt").c_str(), times, 0), 0);
    EngineHarness h = addingTo();
    h.options |= zabi::kOptionNtfs;
    h.includes = {u"a.txt"};
    ASSERT_EQ(h.run(), 1);
    const ::zipengine::EntryRecord entry = directoryOf(path("t.zip")).entries.at(0);
    const std::optional<std::string_view> ntfs = ::zipengine::extraBlock(entry.extra, 0x000A);
    ASSERT_TRUE(ntfs);
    // Four reserved bytes, a tag and a length of two bytes each, and three times of eight bytes
    // make 32.
    ASSERT_EQ(ntfs->size(), 32u);
    const auto* data = reinterpret_cast<const unsigned char*>(ntfs->data());
    // NTFS times count steps of 100 nanoseconds from 1601, and the long constant is the distance
    // to 1970 in those steps. Modification time comes first at 8, access time at 16, where 500
    // nanoseconds add 5 steps.
    EXPECT_EQ(::zipengine::get64(data + 8), 1600000100ULL * 10000000 + 116444736000000000ULL);
    EXPECT_EQ(::zipengine::get64(data + 16), 1600000000ULL * 10000000 + 5 + 116444736000000000ULL);
    const std::string bytes = readFile(path("t.zip"));
    const auto* local = reinterpret_cast<const unsigned char*>(bytes.data());
    // The archive is new and has no prefix, so the only local header starts at byte 0. Its extra
    // length of zero proves that the block went into the central record alone.
    EXPECT_EQ(::zipengine::get16(local + 28), 0);
}

TEST_F(EngineAddTest, NamesUnderEveryEncodingReadBackAsWritten) {
    struct Row {
        std::int32_t encodeAs;
        std::u16string name;
        bool utf8Flag;
        std::uint16_t madeBy;
        bool unicodePath;
    };
    // Code page 1252 has the accented letters but not the two Japanese characters. Those survive
    // through a Unicode path block in modes 0 and 4 and through the UTF-8 flag in mode 3. The
    // names for modes 1 and 2 fit the code page and need neither. The last row shows that mode 3
    // leaves the flag off when the name is plain ASCII.
    const Row rows[] = {
        {0, u"Gr\u00FC\u00DFe\\\u65E5\u672C.txt", false, 30, true},
        {1, u"Gr\u00FC\u00DFe\\caf\u00E9.txt", false, 0x0B1E, false},
        {2, u"Gr\u00FC\u00DFe\\\u00E4.txt", false, 30, false},
        {3, u"Gr\u00FC\u00DFe\\\u65E5\u672C.txt", true, 30, false},
        {4, u"Gr\u00FC\u00DFe\\\u65E5\u672C.txt", false, 30, true},
        {3, u"plain\\ascii.txt", false, 30, false},
    };
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(++made);
        const std::string archive = path("names" + std::to_string(made) + ".zip");
        EngineHarness h = adding(archive);
        h.encodeAs = row.encodeAs;
        h.codePage = 1252;
        h.inputs[0] = MemoryStream{"x", 0, 0x50210000, 0, false};
        h.includes = {u"0:" + row.name};
        ASSERT_EQ(h.run(), 1);
        const ::zipengine::EntryRecord entry = directoryOf(archive).entries.at(0);
        // 0x800 is the bit that declares name and comment to be UTF-8.
        EXPECT_EQ((entry.flags & 0x800) != 0, row.utf8Flag);
        // Both values carry 30 in the low byte; only the host byte differs, 0 or 0x0B.
        EXPECT_EQ(entry.madeBy, row.madeBy);
        EXPECT_EQ(::zipengine::extraBlock(entry.extra, 0x7075).has_value(), row.unicodePath);
        EXPECT_EQ(::zipengine::decodeEntryName(entry, 0, 1252), row.name);
    }
}

// Removes the sources once for good and once by way of the trash. The pass without undo comes
// first, so the missing trash file it checks for cannot be left over from the other pass.
TEST_F(EngineAddTest, MovedSourcesGoOnlyAfterTheArchiveIsInPlaceToTheTrashOrForGood) {
    const std::string data = path("data");
    const std::string a = path("root/a.txt");
    const std::string c = path("root/sub/deep/c.txt");
    const testing_support::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", data);
    for (const bool undo : {false, true}) {
        SCOPED_TRACE(undo);
        // Written again in each pass, because the pass before has moved the files away.
        writeFile(a, "move me");
        writeFile(c, "me too");
        const std::string archive = undo ? "undo.zip" : "gone.zip";
        EngineHarness h = addingTo(archive);
        h.options |=
            zabi::kOptionMove | zabi::kOptionRecurseDirs | (undo ? zabi::kOptionAllowUndo : 0);
        h.includes = {u"a.txt", u"sub/deep/*.txt"};
        ASSERT_EQ(h.run(), 2);
        EXPECT_EQ(entryBytes(path(archive), u"a.txt"), "move me");
        EXPECT_FALSE(std::filesystem::exists(a));
        EXPECT_FALSE(std::filesystem::exists(c));
        // Moving takes the files only, so the folder stays though it is empty now.
        EXPECT_TRUE(std::filesystem::exists(path("root/sub/deep")));
        EXPECT_EQ(std::filesystem::exists(data + "/Trash/files/a.txt"), undo);
        if (undo) {
            // The trash made for the user is the user's alone, whatever the umask.
            for (const char* folder : {"/Trash", "/Trash/files", "/Trash/info"}) {
                struct stat info {};
                ASSERT_EQ(::stat((data + folder).c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
            }
            EXPECT_EQ(readFile(data + "/Trash/files/c.txt"), "me too");
            const std::string info = readFile(data + "/Trash/info/a.txt.trashinfo");
            // Finding the text at position 0 means the file begins with it, which leaves the
            // deletion date itself open.
            EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + a + "\nDeletionDate=", 0), 0u) << info;
        }
    }
    // The loop left a.txt in the trash, so this second file of that name must get another one. The
    // number goes before the suffix, a.2.txt, and the trashinfo file follows the new name.
    writeFile(a, "again");
    EngineHarness h = addingTo("again.zip");
    h.options |= zabi::kOptionMove | zabi::kOptionAllowUndo;
    h.includes = {u"a.txt"};
    ASSERT_EQ(h.run(), 1);
    EXPECT_EQ(readFile(data + "/Trash/files/a.2.txt"), "again");
    EXPECT_TRUE(std::filesystem::exists(data + "/Trash/info/a.2.txt.trashinfo"));
}

// Three adds with undo and a last one without. before[i] is the archive as add i found it:
// before[0] is empty, before[1] goes to the trash as plain.zip and before[2] as plain.2.zip. What
// the last add replaces is not kept.
TEST_F(EngineAddTest, TheArchiveAnAddReplacesGoesToTheTrashUnderItsOwnName) {
    const std::string data = path("data");
    const std::string archive = path("plain.zip");
    const testing_support::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", data);
    std::vector<std::string> before;
    for (const char* text : {"first", "second", "third"}) {
        SCOPED_TRACE(text);
        before.push_back(std::filesystem::exists(archive) ? readFile(archive) : std::string());
        writeFile(path("root/a.txt"), text);
        EngineHarness h = addingTo("plain.zip");
        h.options |= zabi::kOptionAllowUndo;
        h.includes = {u"a.txt"};
        ASSERT_EQ(h.run(), 1);
    }
    EngineHarness final = addingTo("plain.zip");
    final.includes = {u"a.txt"};
    ASSERT_EQ(final.run(), 1);

    // The first add made the archive: nothing was replaced, and the last one had no undo.
    std::vector<std::string> trashed;
    for (const auto& file : std::filesystem::directory_iterator(data + "/Trash/files"))
        trashed.push_back(file.path().filename().string());
    // A directory iterator promises no order; sorted, plain.2.zip stands before plain.zip.
    std::sort(trashed.begin(), trashed.end());
    EXPECT_EQ(trashed, (std::vector<std::string>{"plain.2.zip", "plain.zip"}));
    EXPECT_EQ(readFile(data + "/Trash/files/plain.zip"), before[1]);
    EXPECT_EQ(readFile(data + "/Trash/files/plain.2.zip"), before[2]);
    for (const std::string& name : trashed) {
        const std::string info = readFile(data + "/Trash/info/" + name + ".trashinfo");
        // The trash records the path of the archive itself, so it can be restored there, and not
        // the name of a temporary file used on the way.
        EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + archive + "\nDeletionDate=", 0), 0u) << info;
    }
    std::vector<std::string> beside;
    for (const auto& file : std::filesystem::directory_iterator(path("root/..")))
        beside.push_back(file.path().filename().string());
    EXPECT_EQ(std::count(beside.begin(), beside.end(), "plain.zip"), 1);
    // Names starting with .plain would be helper files left beside the archive.
    EXPECT_EQ(std::count_if(beside.begin(), beside.end(),
                            [](const std::string& name) { return name.rfind(".plain", 0) == 0; }),
              0);
}

// Two masks in one process show that the umask is looked up on each run and not remembered from
// the first: 027 must give mode 0640 and 077 must give 0600.
TEST_F(EngineAddTest, ANewArchiveTakesTheUmaskAsItIsNow) {
    for (const mode_t mask : {mode_t{027}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        // to_string writes the mask in decimal, so the files are mask23.zip and mask63.zip.
        const std::string name = "mask" + std::to_string(mask) + ".zip";
        const testing_support::ScopedUmask scoped(mask);
        EngineHarness h = addingTo(name);
        h.includes = {u"a.txt"};
        ASSERT_EQ(h.run(), 1);
        struct stat info {};
        ASSERT_EQ(::stat(path(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
    }
}

// The archive is already in place when the source is to be removed, so a failure there does not
// undo the add: the result is still 1, and a skip event names the file that stayed.
TEST_F(EngineAddTest, ASourceThatCannotBeRemovedStaysAndIsReported) {
    writeFile(path("root/a.txt"), "stays");
    int calls = 0;
    {
        // Counts the file calls of the same add without the move. The removal comes after them, so
        // call number calls + 1 is the one to fail. Both runs must make a new archive from the
        // same input, or the count would not fit.
        const FaultyEngineFiles counting;
        EngineHarness h = addingTo("count.zip");
        h.includes = {u"a.txt"};
        ASSERT_EQ(h.run(), 1);
        calls = counting.calls;
    }
    FaultyEngineFiles files;
    files.failCall = calls + 1;
    EngineHarness h = addingTo("kept.zip");
    h.options |= zabi::kOptionMove;
    h.includes = {u"a.txt"};
    EXPECT_EQ(h.run(), 1);
    EXPECT_EQ(readFile(path("root/a.txt")), "stays");
    const std::vector<StatusEvent> skipped = h.eventsOf(zabi::kSkipped);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].text, u16(path("root/a.txt")));
    EXPECT_EQ(skipped[0].argument1, zabi::kDeleteFailed);
    EXPECT_EQ(skipped[0].argument2, zabi::kSkipCannotDo + 1);
}

// Writing a new file over the given path would turn the link into a plain file and leave the real
// archive unchanged. The checks rule out both: the link is still a link, and the file it names has
// two entries and its old mode.
TEST_F(EngineAddTest, AnAddThroughALinkChangesTheFileItNamesWithItsModeAndKeepsTheLink) {
    const std::string real = put(buildArchive({entry("old", "o", 0)}), "real.zip");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const std::string link = path("link.zip");
    ASSERT_EQ(::symlink("real.zip", link.c_str()), 0);
    EngineHarness h = adding(link);
    h.inputs[0] = MemoryStream{"n", 0, 0x50210000, 0, false};
    h.includes = {u"0:n"};
    ASSERT_EQ(h.run(), 1);
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it to the archive.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(directoryOf(real).entries.size(), 2u);
}

// The old entry is dated later than the added one, so the archive's time can match only if kept
// entries are considered too. Without the option the file has the time of its writing, which must
// differ from that date.
TEST_F(EngineAddTest, TheNewArchiveKeepsTheOldOnesModeAndTakesTheNewestEntryDateWhenAsked) {
    TestEntry old = entry("old", "o", 0);
    old.dosDateTime = 0x5A6B1234;
    for (const bool zipTime : {false, true}) {
        SCOPED_TRACE(zipTime);
        const std::string archive = put(buildArchive({old}), zipTime ? "dated.zip" : "mode.zip");
        // 0640 differs from what a usual umask of 022 would give a new file, so the mode must have
        // been taken over from the old archive.
        ASSERT_EQ(::chmod(archive.c_str(), 0640), 0);
        EngineHarness h = adding(archive);
        if (zipTime)
            h.options |= zabi::kOptionZipTime;
        h.inputs[0] = MemoryStream{"n", 0, 0x50210000, 0, false};
        h.includes = {u"0:n"};
        ASSERT_EQ(h.run(), 1);
        struct stat info {};
        ASSERT_EQ(::stat(archive.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(info.st_mtime == ::zipengine::unixTimeOf(0x5A6B1234), zipTime);
    }
}

}  // namespace
