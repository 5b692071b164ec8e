// What the engine writes, against Info-ZIP's unzip and zipinfo and Python's zipfile: archives it
// makes pass their tests and give the input bytes, and archives they made keep every old entry
// unchanged when the engine adds to them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/runtime/zipengine/AddTestSupport.h"
#include "tests/runtime/zipengine/TestArchive.h"
#include "tests/runtime/zipengine/interop/ToolRun.h"

namespace {

using namespace testing_support::zipengine;

// The probes are joined by &&, so one missing tool fails the whole command. The tests are skipped
// together even where a test would not need that tool.
bool haveTools() {
    std::string ignored;
    return runTool(
        "unzip -v >/dev/null 2>&1 && zipinfo -h >/dev/null 2>&1 && zip -v >/dev/null 2>&1 "
        "&& python3 -c 'import zipfile' 2>/dev/null",
        ignored);
}

// Python's view of every entry: testzip() must pass; each line holds the name, the fields a
// rewrite must keep, and a digest of the stored bytes, read from the local header on.
constexpr const char* kPythonView = R"(
import hashlib, struct, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
if len(sys.argv) > 2: z.setpassword(sys.argv[2].encode())
bad = z.testzip()
if bad is not None: sys.exit('testzip: ' + bad)
raw = open(sys.argv[1], 'rb').read()
for i in z.infolist():
    at = i.header_offset
    n, e = struct.unpack('<HH', raw[at + 26:at + 30])
    data = raw[at + 30 + n + e:at + 30 + n + e + i.compress_size]
    print(repr((i.filename, i.flag_bits, i.compress_type, i.date_time, i.CRC, i.compress_size,
                i.file_size, i.extra, i.comment, i.create_version, i.extract_version,
                i.external_attr, hashlib.sha1(data).hexdigest())))
print('comment', repr(z.comment))
)";

// Returns the view as text so that two states of an archive can be compared as strings. An empty
// password still reaches the script as a quoted empty argument. Error output is merged in, so a
// failed testzip() explains itself in the message; the failure is recorded but the text is still
// returned.
std::string pythonView(const ArchiveFolder& folder, const std::string& archive,
                       const std::string& password = {}) {
    const std::string script = folder.path("view.py");
    writeFile(script, kPythonView);
    std::string out;
    EXPECT_TRUE(runTool("python3 " + shellQuote(script) + " " + shellQuote(archive) + " " +
                            shellQuote(password) + " 2>&1",
                        out))
        << out;
    return out;
}

// Reads one entry through zipfile. The script writes to the binary buffer, because text output
// would re-encode the bytes, and error output is left out of the result, which callers compare
// byte for byte.
std::string pythonRead(const ArchiveFolder& folder, const std::string& archive,
                       const std::string& name, const std::string& password = {}) {
    const std::string script = folder.path("read.py");
    writeFile(script,
              "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
              "if sys.argv[3]: z.setpassword(sys.argv[3].encode())\n"
              "sys.stdout.buffer.write(z.read(sys.argv[2]))\n");
    std::string out;
    EXPECT_TRUE(runTool("python3 " + shellQuote(script) + " " + shellQuote(archive) + " " +
                            shellQuote(name) + " " + shellQuote(password),
                        out));
    return out;
}

// Puts an archive before three readers: unzip's test, zipinfo's full listing and Python's
// testzip(). The entries named by the caller are then read back through unzip and Python and
// compared. With an empty list the archive as a whole is still tested.
void expectToolsAccept(const ArchiveFolder& folder, const std::string& archive,
                       const std::vector<std::pair<std::string, std::string>>& entries,
                       const std::string& password = {}) {
    std::string out;
    // The trailing blank separates the option from the archive's path; without a password the
    // option vanishes completely.
    const std::string pass = password.empty() ? "" : "-P " + shellQuote(password) + " ";
    EXPECT_TRUE(runTool("LC_ALL=C.UTF-8 unzip -t " + pass + shellQuote(archive) + " 2>&1", out))
        << out;
    // unzip prints this phrase when it finds bytes that the recorded offsets do not account for,
    // so its absence shows that they agree with the file.
    EXPECT_EQ(out.find("extra bytes"), std::string::npos) << out;
    EXPECT_TRUE(runTool("LC_ALL=C.UTF-8 zipinfo -v " + shellQuote(archive) + " 2>&1", out)) << out;
    // The returned text is not needed here; the check is the expectation inside pythonView.
    pythonView(folder, archive, password);
    for (const auto& [name, bytes] : entries) {
        SCOPED_TRACE(name);
        // Messages are dropped so that the output holds the entry's bytes alone.
        EXPECT_TRUE(runTool("LC_ALL=C.UTF-8 unzip -p " + pass + shellQuote(archive) + " " +
                                shellQuote(name) + " 2>/dev/null",
                            out));
        EXPECT_EQ(out, bytes);
        EXPECT_EQ(pythonRead(folder, archive, name, password), bytes);
    }
}

class EngineAddInteropTest : public ::testing::Test, protected ArchiveFolder {
protected:
    // A skip raised in SetUp keeps the test body from running, so the bodies can take the tools
    // for granted.
    void SetUp() override {
        if (!haveTools())
            GTEST_SKIP() << "unzip, zipinfo, zip or python3 is missing";
    }
};

TEST_F(EngineAddInteropTest, TreesLevelsStoredSuffixesAndStreamsPassUnzipAndPython) {
    // Parents come before children, since mkdir makes one level at a time.
    for (const char* folder : {"src", "src/sub", "src/sub/deep"})
        ::mkdir(path(folder).c_str(), 0755);
    writeFile(path("src/a.txt"), textLike(40000));
    // The random part followed by text gives this file a compressible half, so keeping it stored
    // would come from its suffix and not from its content.
    writeFile(path("src/sub/pic.png"), randomBytes(3000, 2) + textLike(3000));
    writeFile(path("src/sub/deep/r.bin"), randomBytes(9000, 3));
    writeFile(path("src/sub/deep/empty"), "");
    for (const int level : {0, 9}) {
        SCOPED_TRACE(level);
        const std::string archive = path("tree" + std::to_string(level) + ".zip");
        EngineHarness h = adding(archive);
        // Added to the options that adding() has already set, not put in their place.
        h.options |= zabi::kOptionRecurseDirs;
        h.rootFolder = u16(path("src"));
        h.level = level;
        h.storeSuffixes = u".png:";
        // The time word is in DOS form and is checked below. The high half 0x5A6B gives 45 years
        // after 1980, month 3, day 11; the low half 0x1234 gives 2 hours, 17 minutes and 20
        // two-second steps, so 2025 Mar 11 02:17:40. The 0x01 is the read-only attribute.
        h.inputs[0] = MemoryStream{textLike(777), 0, 0x5A6B1234, 0x01, false};
        // The pattern has to take names without a dot as well, such as the file "empty" and the
        // folders. The second spec reads stream 0 and gives its entry the name after the colon.
        h.includes = {u"*.*", u"0:stream/s.txt"};
        // Seven entries: four files, the folders sub and sub/deep, and the stream. The names are
        // relative to the root folder, so src itself does not appear.
        ASSERT_EQ(h.run(), 7);
        expectToolsAccept(*this, archive,
                          {{"a.txt", textLike(40000)},
                           {"sub/pic.png", readFile(path("src/sub/pic.png"))},
                           {"sub/deep/r.bin", randomBytes(9000, 3)},
                           {"sub/deep/empty", ""},
                           {"stream/s.txt", textLike(777)}});
        std::string info;
        ASSERT_TRUE(runTool("zipinfo -v " + shellQuote(archive) + " stream/s.txt", info));
        EXPECT_NE(info.find("2025 Mar 11 02:17:40"), std::string::npos) << info;
        EXPECT_NE(info.find("MS-DOS file attributes (01 hex):                read-only"),
                  std::string::npos)
            << info;
    }
}

TEST_F(EngineAddInteropTest, EncryptedEntriesReadWithThePasswordAndKeepBitThreeClear) {
    writeFile(path("plain.txt"), textLike(25000));
    const std::string archive = path("secret.zip");
    EngineHarness h = adding(archive);
    h.options |= zabi::kOptionEncrypt;
    h.rootFolder = u16(path(""));
    // The password arrives as the scripted answer to the engine's password event.
    h.script[zabi::kPassword] = {ScriptedReply{1, u"s3cret", true, 0, false}};
    h.inputs[0] = MemoryStream{randomBytes(5000, 8), 0, 0x50210000, 0, false};
    h.includes = {u"plain.txt", u"0:r.bin"};
    ASSERT_EQ(h.run(), 2);
    expectToolsAccept(*this, archive,
                      {{"plain.txt", textLike(25000)}, {"r.bin", randomBytes(5000, 8)}}, "s3cret");
    std::string info;
    ASSERT_TRUE(runTool("zipinfo -v " + shellQuote(archive), info));
    // Counts how often zipinfo calls an entry encrypted. Moving one character past a hit is enough
    // for the next search to find a later one; two hits mean that the file and the stream were
    // both encrypted.
    std::size_t encrypted = 0;
    for (std::size_t at = 0;
         (at = info.find("file security status:                           encrypted", at)) !=
         std::string::npos;
         ++at)
        ++encrypted;
    EXPECT_EQ(encrypted, 2u) << info;
    // zipinfo's "extended local header" is the data descriptor announced by bit three. The second
    // search, for "no", proves that the phrase is spelled as expected, so that the missing "yes"
    // has a meaning.
    EXPECT_EQ(info.find("extended local header:                          yes"), std::string::npos)
        << info;
    EXPECT_NE(info.find("extended local header:                          no"), std::string::npos)
        << info;
}

TEST_F(EngineAddInteropTest, NonAsciiNamesCarryBitElevenUnderUtf8) {
    const std::string archive = path("utf8.zip");
    EngineHarness h = adding(archive);
    h.encodeAs = 3;
    h.inputs[0] = MemoryStream{"x", 0, 0x50210000, 0, false};
    h.includes = {u"0:Gr\u00FC\u00DFe/\u65E5\u672C.txt"};
    ASSERT_EQ(h.run(), 1);
    const std::string view = pythonView(*this, archive);
    // The view's tuple begins with the name and the flag bits. 2048 is 1 << 11 alone, so this also
    // fails if another flag is set.
    EXPECT_NE(view.find("('Gr\u00FC\u00DFe/\u65E5\u672C.txt', 2048,"), std::string::npos) << view;
    EXPECT_EQ(pythonRead(*this, archive, "Gr\u00FC\u00DFe/\u65E5\u672C.txt"), "x");
    // unzip matches names by its own locale rules: the whole archive is asked for instead.
    expectToolsAccept(*this, archive, {});
    std::string out;
    // With a single entry, printing the whole archive gives exactly that entry's data.
    EXPECT_TRUE(runTool("unzip -p " + shellQuote(archive), out));
    EXPECT_EQ(out, "x");
}

// Makes an archive with an outside tool, takes Python's view of it, lets the engine add one entry,
// and takes the view again. Without the new entry's line the two views must be equal.
TEST_F(EngineAddInteropTest, ArchivesOfZipAndPythonKeepEveryOldEntryWhenAddedTo) {
    ::mkdir(path("tree").c_str(), 0755);
    ::mkdir(path("tree/d").c_str(), 0755);
    writeFile(path("tree/one.txt"), textLike(9000));
    writeFile(path("tree/d/two.bin"), randomBytes(4000, 5));
    writeFile(path("stub"), randomBytes(5000, 6));
    writeFile(path("comment"), "kept comment\n");
    const std::string tree = shellQuote(path("tree"));
    const std::string pyMake = path("make.py");
    // One script makes two kinds of archive: with "names" the entries have non-ASCII names, with
    // any other word the name "a" occurs twice.
    writeFile(pyMake,
              "import sys, zipfile, warnings\nwarnings.simplefilter('ignore')\n"
              "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
              "if sys.argv[2] == 'names':\n"
              "    z.writestr('\u00E4rger/\u65E5\u672C.txt', 'non-ascii')\n"
              "    z.writestr('caf\u00E9.txt', 'cafe')\n"
              "else:\n"
              "    z.writestr('a', 'first a'); z.writestr('a', 'second a'); z.writestr('b', 'b')\n"
              "z.close()\n");
    // The command also serves as the source of the archive's path, which the loop cuts out of it.
    struct Row {
        const char* label;
        std::string make;
        std::string password;
    };
    // Changes into the tree first so that the entry names are relative to it. The command ends in
    // the folder argument, so a row can append a redirection, as the "-z" row does to feed the
    // comment to zip.
    const auto zipped = [&](const std::string& name, const std::string& options) {
        return "cd " + tree + " && zip -q -r " + options + " " + shellQuote(path(name)) + " .";
    };
    // In the last row the stub is put in front of a finished archive, and zip -A then adjusts the
    // offsets to count from the start of the file.
    const Row rows[] = {
        {"zip -r", zipped("r.zip", ""), ""},
        {"zip -z", zipped("z.zip", "-z") + " < " + shellQuote(path("comment")), ""},
        {"zip -P", zipped("p.zip", "-P pw"), "pw"},
        {"python names",
         "python3 " + shellQuote(pyMake) + " " + shellQuote(path("n.zip")) + " names", ""},
        {"python duplicates",
         "python3 " + shellQuote(pyMake) + " " + shellQuote(path("d.zip")) + " duplicates", ""},
        {"a prefix after zip -A",
         zipped("s0.zip", "") + " && cat " + shellQuote(path("stub")) + " " +
             shellQuote(path("s0.zip")) + " > " + shellQuote(path("s.zip")) + " && zip -q -A " +
             shellQuote(path("s.zip")),
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::string out;
        // The parentheses make the redirection cover the whole chain, so a failure in any step
        // shows its message.
        ASSERT_TRUE(runTool("(" + row.make + ") 2>&1", out)) << out;
        // The archive is the last quoted path in the command that ends in ".zip", so a new row
        // must keep to that. For '/t/s.zip' with its opening quote at 10, ".zip" starts at 15, and
        // the length is 15 + 4 - 10 - 1 = 8, the path without quotes.
        const std::size_t space = row.make.rfind(".zip");
        const std::size_t start = row.make.rfind('\'', space);
        const std::string archive = row.make.substr(start + 1, space + 4 - start - 1);
        const std::string before = pythonView(*this, archive, row.password);

        EngineHarness h = adding(archive);
        h.inputs[0] = MemoryStream{textLike(1234), 0, 0x50210000, 0, false};
        h.includes = {u"0:added.txt"};
        ASSERT_EQ(h.run(), 1);
        const std::string after = pythonView(*this, archive, row.password);
        const std::size_t added = after.find("('added.txt'");
        ASSERT_NE(added, std::string::npos) << after;
        // Cuts out the added entry's line together with its line break. What remains still holds
        // the old entries in their order and the archive comment.
        const std::string withoutNew =
            after.substr(0, added) + after.substr(after.find('\n', added) + 1);
        EXPECT_EQ(withoutNew, before);
        // Among the rows only the prefixed one uses cat. Its first 5000 bytes are the stub and
        // must survive the rewrite.
        if (row.make.find("cat ") != std::string::npos) {
            EXPECT_EQ(readFile(archive).substr(0, 5000), readFile(path("stub")));
        }
        // Naming just the new entry is enough, as the old ones are covered by the digests compared
        // above.
        expectToolsAccept(*this, archive, {{"added.txt", textLike(1234)}}, row.password);
    }
}

// The end record's entry count has 16 bits and cannot hold 70000, so the Zip64 records are needed
// here for the count, not for the size of the file.
TEST_F(EngineAddInteropTest, AddingToSeventyThousandEntriesWritesZip64EndRecordsToolsAccept) {
    const std::string archive = path("many.zip");
    const std::string script = path("many.py");
    // An entry holds its own number as text, so reading "f69999" must give "69999".
    writeFile(script,
              "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
              "for i in range(70000): z.writestr('f%05d' % i, str(i))\nz.close()\n");
    std::string out;
    ASSERT_TRUE(runTool("python3 " + shellQuote(script) + " " + shellQuote(archive) + " 2>&1", out))
        << out;
    EngineHarness h = adding(archive);
    h.inputs[0] = MemoryStream{"last", 0, 0x50210000, 0, false};
    h.includes = {u"0:last.txt"};
    ASSERT_EQ(h.run(), 1);
    EXPECT_EQ(directoryOf(archive).entries.size(), 70001u);
    ASSERT_TRUE(runTool(
        "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
        "print(len(z.infolist()), z.read('f69999').decode(), z.read('last.txt').decode())\" " +
            shellQuote(archive),
        out));
    // The count, the last old entry and the new one, in the order the command prints them.
    EXPECT_EQ(out, "70001 69999 last\n");
    EXPECT_TRUE(runTool("unzip -tq " + shellQuote(archive) + " 2>&1", out)) << out;
    const std::string bytes = readFile(archive);
    // These are the signatures of the Zip64 end record and, below, of its locator.
    EXPECT_NE(bytes.find(std::string("PK\x06\x06", 4)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("PK\x06\x07", 4)), std::string::npos);
}

}  // namespace
