// The component adding through the real engine library, checked by unzip, zipinfo and Python's
// zipfile: every archive passes their tests, every entry reads back as the bytes put in, and the
// component lists the new entries and goes on to its next operation.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>

#include "tests/support/FileContent.h"
#include "tests/support/ScriptedZipDialogs.h"
#include "tests/zip/ZipBytes.h"
#include "tests/zip/interop/InteropTools.h"
#include "zip/archive/DosDates.h"
#include "zip/component/TZipArchiver.h"

namespace {

using namespace zip;
using A = TZAAddOptsEnum;
using testing_support::fileContent;
using testing_support::fixture;
using testing_support::fixturesMade;
using testing_support::haveZip;
using testing_support::run;
using testing_support::ScriptedZipDialogs;

using Contents = std::map<QString, QByteArray>;

// Python's test of the archive, the archive comment, each entry's fields and a digest of its
// stored bytes found through the local header, and what it reads of the entries named after the
// password.
const char* const kDescribe = R"(
import sys, json, zipfile, hashlib, struct
z = zipfile.ZipFile(sys.argv[1])
if sys.argv[2]: z.setpassword(sys.argv[2].encode())
raw = open(sys.argv[1], 'rb')
entries = []
for i in z.infolist():
    raw.seek(i.header_offset)
    n, m = struct.unpack('<HH', raw.read(30)[26:30])
    raw.seek(i.header_offset + 30 + n + m)
    entries.append([i.filename, i.flag_bits, i.compress_type, list(i.date_time), i.CRC,
                    i.compress_size, i.file_size, i.external_attr, i.comment.hex(), i.extra.hex(),
                    hashlib.sha256(raw.read(i.compress_size)).hexdigest()])
reads = {name: z.read(name).hex() for name in sys.argv[3:]}
print(json.dumps({'test': z.testzip(), 'comment': z.comment.hex(), 'entries': entries,
                  'reads': reads}))
)";

// Indexes into the array that kDescribe appends for an entry, so both must keep the same order.
// The digest comes after kExtra and has no name here; it takes part when whole entry arrays are
// compared.
enum Field { kName, kFlags, kMethod, kDate, kCrc, kPacked, kSize, kAttributes, kComment, kExtra };

// Tests skip rather than fail when this is false. The two tools are looked up on the PATH, and the
// fixtures must have been made beforehand.
bool ready() {
    return fixturesMade() && !QStandardPaths::findExecutable("unzip").isEmpty() &&
           !QStandardPaths::findExecutable("zipinfo").isEmpty();
}

// Runs kDescribe and parses the JSON it prints. The password is passed even when empty, because
// the script expects it as its second argument and takes everything after it as names to read. If
// the script fails, the expectation reports its output and the parsed object may be empty.
QJsonObject describe(const QString& archive, const QString& password = {},
                     const QStringList& reads = {}) {
    const auto [status, output] =
        run("python3", QStringList{"-c", kDescribe, archive, password} + reads, true);
    EXPECT_EQ(status, 0) << output.constData();
    return QJsonDocument::fromJson(output).object();
}

// The entry Python lists under `name`, or an empty array.
QJsonArray entryOf(const QJsonObject& described, const QString& name) {
    // Stops at the first match, so where several entries share a name only the first is returned.
    for (const QJsonValue& value : described["entries"].toArray()) {
        if (value.toArray()[kName].toString() == name)
            return value.toArray();
    }
    return {};
}

// Works on its own copy, so callers can compare lists without regard to order and leave the
// originals alone.
QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

QByteArray text(int size, int seed) {
    QByteArray bytes;
    for (int line = seed; bytes.size() < size; ++line)
        bytes += "line " + QByteArray::number(line * 7 % 1000) + " of a text that repeats\n";
    return bytes.left(size);
}

// Builds content that hardly compresses, the same for the same seed. The multiplication wraps
// modulo 2^32, which is well defined for unsigned values, and the top byte is taken because the
// low bits of such a generator repeat after short periods.
QByteArray noise(int size, quint32 seed) {
    QByteArray bytes(size, '\0');
    for (char& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Writes the file, making its folders.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The qualified name is needed to reach the helper, since this function has the same name and
    // parameters.
    return testing_support::zipbytes::writeFile(path, bytes);
}

// Sets a file's access and modification time.
bool setModified(const QString& path, const QDateTime& when) {
    // The first element is the access time and the second the modification time. Fractions of a
    // second are set to zero, so the time compared later is exactly the one given.
    const timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Gives each test a fresh component, a working folder and a private trash folder. Tests that loop
// over rows reuse the same component, so options, passwords and handlers set for one row last into
// the next unless the row sets them again.
class AddInterop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ready())
            GTEST_SKIP() << "python3, unzip or zipinfo is missing";
        previousData_ = qgetenv("XDG_DATA_HOME");
        // The desktop trash lives under XDG_DATA_HOME. Pointing it at a temporary folder keeps
        // test files out of the user's trash and lets a test look at what was sent there. TearDown
        // puts the earlier value back.
        qputenv("XDG_DATA_HOME", trash_.path().toUtf8());
        prepare(zip_);
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", previousData_); }

    // Sets up a component to run without dialogs, loading the engine from the path in the
    // environment variable. Messages with a nonzero code are collected in errors_ so that a failed
    // assertion can print them. It is also used for a second component that a test makes itself.
    void prepare(TZipArchiver& zip) {
        zip.SetDLLDirectory(qEnvironmentVariable("VELMOR_ZIPENGINE_MODULE"));
        zip.SetUnattended(true);
        zip.SetHowToDelete(TZADeleteOpts::htdFinal);
        zip.events.OnMessage = [this](TCustomZipArchiver*, int code, const QString& message) {
            if (code != 0)
                errors_ << QStringLiteral("%1 %2").arg(code).arg(message);
        };
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString copyOf(const QString& name) {
        const QString copy = path(name + ".zip");
        // QFile::copy does not overwrite, so an earlier copy has to go first. It also carries over
        // the source's permissions, so write access is granted afterwards in case the fixture is
        // read-only.
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(fixture(name + ".zip"), copy));
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }
    // The component's names, its folder separators put back as the archive stores them; folder
    // entries are not listed.
    QStringList listed() const {
        // Keeps the component's own order, which lets a test take the last name as the entry just
        // added.
        QStringList names;
        for (int index = 0; index < zip_.Count(); ++index)
            names << zip_.DirEntry(index)->FileName().replace(u'\\', u'/');
        return names;
    }
    void fillZipStream(const QByteArray& bytes) {
        QBuffer* stream = zip_.GetZipStream();
        // QBuffer ignores setData while it is open, so it must be closed first. Opening it again
        // leaves the position at 0, ready for AddStreamToFile to read from the start.
        stream->close();
        stream->setData(bytes);
        stream->open(QIODevice::ReadWrite);
    }

    // Passes unzip's and Python's tests and zipinfo's listing, and unzip, Python and the
    // component (the operation after the add) all read `contents` back.
    void expectRead(const QString& archive, const Contents& contents,
                    const QString& password = {}) {
        // The component part reads from whatever archive zip_ has open, so callers must have set
        // it to `archive` already. The password is also left set on zip_ afterwards, or cleared
        // when none is given.
        const QStringList pass = password.isEmpty() ? QStringList{} : QStringList{"-P", password};
        const auto [tested, testOutput] =
            run("unzip", pass + QStringList{"-t", archive}, false, "C.UTF-8");
        EXPECT_EQ(tested, 0) << testOutput.constData();
        // unzip prints this warning when the offsets in the archive do not account for all the
        // bytes ahead of the directory, so its absence shows that the offsets are right.
        EXPECT_FALSE(testOutput.contains("extra bytes")) << testOutput.constData();
        const auto [listedStatus, listing] = run("zipinfo", {"-v", archive}, false, "C.UTF-8");
        EXPECT_EQ(listedStatus, 0) << listing.constData();
        QStringList names;
        for (const auto& [name, bytes] : contents)
            names << name;
        const QJsonObject python = describe(archive, password, names);
        // Python's testzip gives None, which becomes a JSON null, when every entry passes;
        // otherwise it gives the name of the first bad one.
        EXPECT_TRUE(python["test"].isNull()) << python["test"].toString().toStdString();
        zip_.SetPassword(password);
        for (const auto& [name, bytes] : contents) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(QByteArray::fromHex(python["reads"][name].toString().toLatin1()), bytes);
            const auto [printed, output] =
                run("unzip", pass + QStringList{"-p", archive, name}, true, "C.UTF-8");
            EXPECT_EQ(printed, 0);
            EXPECT_EQ(output, bytes);
            const QBuffer* ours = zip_.ExtractFileToStream(name);
            // A failed ASSERT returns from this helper only, so the calling test goes on with its
            // next statement.
            ASSERT_NE(ours, nullptr) << errors_.join('\n').toStdString();
            EXPECT_EQ(ours->data(), bytes);
        }
    }

    QTemporaryDir dir_;
    QTemporaryDir trash_;
    ScriptedZipDialogs dialogs_;
    TZipArchiver zip_;
    // Grows over the whole test and is not cleared between rows, so printed text can include
    // messages from earlier operations.
    QStringList errors_;

private:
    QByteArray previousData_;
};

// Adds one source tree under different options and compares the stored names three ways: the
// success count, the component's list, and Python's list, which also shows folder entries.
// Contents are then read back with every tool.
TEST_F(AddInterop, FolderTreesAreNamedAsTheOptionsSay) {
    // The two names with a leading dot should appear only in the row that asks for hidden files,
    // and the empty file checks an entry of zero length. Base names must stay unique, because the
    // "names only" row is matched back to its source by base name.
    const Contents files = {
        {"a.txt", text(5000, 1)},         {"sub/b.txt", text(7000, 2)},
        {"sub/deep/c.log", text(300, 3)}, {".hidden.txt", text(100, 4)},
        {".dot/d.txt", text(200, 5)},     {"sub/empty.txt", {}},
    };
    for (const auto& [name, bytes] : files)
        ASSERT_TRUE(writeFile(path("src/" + name), bytes));
    const struct {
        const char* label;
        TZAAddOpts options;
        QStringList excludes;
        QStringList names;
    } rows[] = {
        {"recursive with folders",
         {A::AddRecurseDirs, A::AddDirNames},
         {},
         {"a.txt", "sub/", "sub/b.txt", "sub/deep/", "sub/deep/c.log", "sub/empty.txt"}},
        {"names only", {A::AddRecurseDirs}, {}, {"a.txt", "b.txt", "c.log", "empty.txt"}},
        {"no separate folders",
         {A::AddRecurseDirs, A::AddDirNames, A::AddNoSeparateDirs},
         {},
         {"a.txt", "sub/b.txt", "sub/deep/c.log", "sub/empty.txt"}},
        {"hidden files",
         {A::AddRecurseDirs, A::AddDirNames, A::AddHiddenFiles, A::AddNoSeparateDirs},
         {},
         {".dot/d.txt", ".hidden.txt", "a.txt", "sub/b.txt", "sub/deep/c.log", "sub/empty.txt"}},
        {"excludes",
         {A::AddRecurseDirs, A::AddDirNames, A::AddNoSeparateDirs},
         {"*.log", "sub/empty.txt"},
         {"a.txt", "sub/b.txt"}},
        // As zip without -r: a folder the pattern matches is written as a folder entry alone.
        {"flat", {A::AddDirNames}, {}, {"a.txt", "sub/"}},
    };
    int made = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row gets its own archive, so entries from an earlier row cannot turn up in its
        // lists.
        const QString archive = path(QStringLiteral("tree%1.zip").arg(made++));
        zip_.SetZipFileName(archive);
        zip_.SetRootDir(path("src"));
        zip_.SetAddOptions(row.options);
        // The pattern also takes names without a dot, as the "flat" row shows by expecting the
        // folder "sub/".
        zip_.SetFSpecArgs({"*.*"});
        zip_.SetFSpecArgsExcl(row.excludes);
        ASSERT_EQ(zip_.Add(), 0) << errors_.join('\n').toStdString();
        // Folder entries count as successes too, so the full list is used here, while the
        // component's own list is compared with folders removed.
        EXPECT_EQ(zip_.SuccessCnt(), row.names.size());
        QStringList plain = row.names;
        plain.removeIf([](const QString& name) { return name.endsWith('/'); });
        EXPECT_EQ(sorted(listed()), sorted(plain));
        const QJsonObject described = describe(archive);
        QStringList stored;
        for (const QJsonValue& entry : described["entries"].toArray())
            stored << entry.toArray()[kName].toString();
        EXPECT_EQ(sorted(stored), sorted(row.names));
        // Add empties both lists, so they have to be filled again before every call.
        EXPECT_TRUE(zip_.FSpecArgs().isEmpty());
        EXPECT_TRUE(zip_.FSpecArgsExcl().isEmpty());
        Contents expected;
        for (const QString& name : row.names) {
            if (name.endsWith('/'))
                continue;
            // With folder names dropped, "c.log" has to be traced back to "sub/deep/c.log".
            // Requiring a slash before the name prevents a match on part of a longer file name.
            const auto found = std::find_if(files.begin(), files.end(), [&](const auto& file) {
                return file.first == name || file.first.endsWith('/' + name);
            });
            expected[name] = found->second;
        }
        expectRead(archive, expected);
        for (const QString& name : row.names) {
            const QJsonArray entry = entryOf(described, name);
            // Folders carry the folder attribute; no Unix mode travels.
            EXPECT_EQ(entry[kAttributes].toInt(), name.endsWith('/') ? 0x10 : 0)
                << name.toStdString();
        }
    }
}

// Checks which entries are deflated (method 8) or stored (method 0), and that event handlers can
// override the name, comment, level and extra data of single entries.
TEST_F(AddInterop, StoredSuffixesLevelsAndEntryHandlers) {
    // Three quarters of the picture is repeating text that would deflate well. If it is stored at
    // level 9, that is because of its .png suffix and not because compression failed to shrink it.
    const QByteArray picture = noise(2000, 1) + text(6000, 1);
    const QByteArray words = text(30000, 2);
    ASSERT_TRUE(writeFile(path("in/pic.png"), picture));
    ASSERT_TRUE(writeFile(path("in/words.txt"), words));
    // One block in the layout of a ZIP extra field: a two-byte id, the length 4 with its low byte
    // first, and the four data bytes "mine".
    const QByteArray block = QByteArray::fromHex("cafe0400") + "mine";
    const struct {
        const char* label;
        int level;
        bool handlers;
        const char* wordsName;
        int wordsMethod;
        int pictureMethod;
    } rows[] = {
        {"level 9 stores the picture", 9, false, "words.txt", 8, 0},
        {"level 0 stores all", 0, false, "words.txt", 0, 0},
        {"handlers rename, comment and store", 9, true, "renamed/words.txt", 0, 0},
    };
    int made = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const QString archive = path(QStringLiteral("levels%1.zip").arg(made++));
        // Counts handler calls by kind and file name. The handlers hold it by reference and it
        // lives for one row only, so rows without handlers must clear them.
        std::map<QString, int> asked;
        if (row.handlers) {
            zip_.events.OnSetAddName = [&](TCustomZipArchiver*, QString& name, const QString&,
                                           bool& changed) {
                ++asked["name " + name];
                if (name == "words.txt") {
                    name = "renamed/words.txt";
                    changed = true;
                }
            };
            zip_.events.OnFileComment = [&](TCustomZipArchiver*, const QString& file,
                                            QString& comment, bool& changed) {
                ++asked["comment " + file];
                // Comparing the end of the name works whether the handler is given "words.txt" or
                // the renamed "renamed/words.txt".
                comment = file.endsWith("words.txt") ? "about words" : "about the picture";
                changed = true;
            };
            zip_.events.OnSetFileLevel = [&](TCustomZipArchiver*, const QString& file, int& level,
                                             bool& changed) {
                ++asked["level " + file];
                if (file.endsWith("words.txt")) {
                    // This overrides the component's level 9 for one file, so the text that is
                    // deflated in the first row is stored in this one.
                    level = 0;
                    changed = true;
                }
            };
            zip_.events.OnFileExtra = [&](TCustomZipArchiver*, const QString& file,
                                          QByteArray& data, bool& changed) {
                ++asked["extra " + file];
                if (file.endsWith("words.txt")) {
                    data = block;
                    changed = true;
                }
            };
        } else {
            zip_.events.OnSetAddName = nullptr;
            zip_.events.OnFileComment = nullptr;
            zip_.events.OnSetFileLevel = nullptr;
            zip_.events.OnFileExtra = nullptr;
        }
        zip_.SetZipFileName(archive);
        zip_.SetRootDir(path("in"));
        zip_.SetAddOptions({A::AddDirNames});
        zip_.SetAddCompLevel(row.level);
        zip_.SetFSpecArgs({"words.txt", "pic.png"});
        ASSERT_EQ(zip_.Add(), 0) << errors_.join('\n').toStdString();
        const QString wordsName = QString::fromLatin1(row.wordsName);
        EXPECT_EQ(sorted(listed()), sorted({wordsName, "pic.png"}));
        expectRead(archive, {{wordsName, words}, {"pic.png", picture}});
        const QJsonObject described = describe(archive);
        const QJsonArray wordsEntry = entryOf(described, wordsName);
        const QJsonArray pictureEntry = entryOf(described, "pic.png");
        EXPECT_EQ(wordsEntry[kMethod].toInt(), row.wordsMethod);
        EXPECT_EQ(pictureEntry[kMethod].toInt(), row.pictureMethod);
        if (row.handlers) {
            // The handler must be asked once per file; a second call would see a name it may
            // already have changed.
            EXPECT_EQ(asked["name words.txt"], 1);
            EXPECT_EQ(QByteArray::fromHex(wordsEntry[kComment].toString().toLatin1()),
                      QByteArray("about words"));
            EXPECT_EQ(QByteArray::fromHex(pictureEntry[kComment].toString().toLatin1()),
                      QByteArray("about the picture"));
            // Looks for the block within the field, which leaves room for other blocks beside it.
            // The picture must not have it, since its handler call left `changed` alone.
            EXPECT_TRUE(wordsEntry[kExtra].toString().contains(block.toHex()));
            EXPECT_FALSE(pictureEntry[kExtra].toString().contains(block.toHex()));
        } else {
            EXPECT_TRUE(asked.empty());
        }
    }
}

// Encrypts one file, first with a password set in advance and then with one asked for in a dialog.
// Both archives must open with the same password in unzip, Python and the component.
TEST_F(AddInterop, EncryptedEntriesReadWithTheirPassword) {
    const QByteArray secret = text(20000, 3);
    ASSERT_TRUE(writeFile(path("in/secret.txt"), secret));
    const struct {
        const char* label;
        bool dialog;
    } rows[] = {{"the password set", false}, {"a password asked", true}};
    int made = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const QString archive = path(QStringLiteral("locked%1.zip").arg(made++));
        zip_.SetZipFileName(archive);
        zip_.SetRootDir(path("in"));
        zip_.SetAddOptions({A::AddEncrypt});
        zip_.SetFSpecArgs({"secret.txt"});
        if (row.dialog) {
            // The previous row left its password set on the component, so it is cleared to make
            // Add ask. Unattended mode is switched off for the same reason, and on again before
            // anything is read.
            zip_.SetPassword({});
            zip_.SetUnattended(false);
            // The same text is answered twice because two prompts are expected. The check on
            // pending answers after Add confirms that both were used.
            dialogs_.answer(1, "p4ss").answer(1, "p4ss");
        } else {
            zip_.SetPassword("p4ss");
        }
        ASSERT_EQ(zip_.Add(), 0) << errors_.join('\n').toStdString();
        EXPECT_EQ(dialogs_.pendingAnswers(), 0u);
        zip_.SetUnattended(true);
        EXPECT_EQ(listed(), QStringList{"secret.txt"});
        expectRead(archive, {{"secret.txt", secret}}, "p4ss");
        const QJsonArray entry = entryOf(describe(archive, "p4ss"), "secret.txt");
        // Masks two flag bits: bit 0, which marks an encrypted entry and must be set, and bit 3,
        // which announces sizes stored after the data and must be clear. The zipinfo lines below
        // check the same two facts.
        EXPECT_EQ(entry[kFlags].toInt() & 0x9, 0x1);
        const auto [status, info] = run("zipinfo", {"-v", archive}, true);
        EXPECT_TRUE(info.contains("file security status:                           encrypted"))
            << info.constData();
        EXPECT_TRUE(info.contains("extended local header:                          no"))
            << info.constData();
    }
}

// Adds a.txt and b.txt with old dates, changes both, gives only a.txt a newer date, and creates
// c.txt. A second add then runs under each option. The content read back tells which files were
// replaced.
TEST_F(AddInterop, FreshenUpdateAndAddFromGoByTheFilesTimes) {
    const QDateTime old(QDate(2020, 3, 1), QTime(10, 0));
    const QDateTime newer(QDate(2024, 6, 1), QTime(10, 0));
    const struct {
        const char* label;
        TZAAddOpts options;
        QDateTime from;
        QStringList specs;
        QStringList replaced;
        QStringList names;
    } rows[] = {
        {"freshen", {A::AddFreshen}, {}, {}, {"a.txt"}, {"a.txt", "b.txt"}},
        {"update", {A::AddUpdate}, {}, {"*.*"}, {"a.txt", "c.txt"}, {"a.txt", "b.txt", "c.txt"}},
        {"added from a date",
         {A::AddFromDate},
         QDateTime(QDate(2022, 1, 1), QTime(0, 0)),
         {"*.*"},
         {"a.txt", "c.txt"},
         {"a.txt", "b.txt", "c.txt"}},
    };
    int made = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const QString folder = path(QStringLiteral("times%1").arg(made));
        const QString archive = path(QStringLiteral("times%1.zip").arg(made++));
        ASSERT_TRUE(writeFile(folder + "/a.txt", "first a"));
        ASSERT_TRUE(writeFile(folder + "/b.txt", "first b"));
        ASSERT_TRUE(setModified(folder + "/a.txt", old) && setModified(folder + "/b.txt", old));
        zip_.SetZipFileName(archive);
        zip_.SetRootDir(folder);
        zip_.SetAddOptions({});
        zip_.SetFSpecArgs({"*.*"});
        ASSERT_EQ(zip_.Add(), 0) << errors_.join('\n').toStdString();
        ASSERT_EQ(zip_.Count(), 2);

        ASSERT_TRUE(writeFile(folder + "/a.txt", "second a"));
        ASSERT_TRUE(writeFile(folder + "/b.txt", "second b"));
        ASSERT_TRUE(writeFile(folder + "/c.txt", "new c"));
        // Writing b.txt gave it the current time, so its old date has to be set again. Its content
        // has changed but its date has not, which shows that the choice goes by time alone.
        ASSERT_TRUE(setModified(folder + "/a.txt", newer) && setModified(folder + "/b.txt", old) &&
                    setModified(folder + "/c.txt", newer));
        zip_.SetAddOptions(row.options);
        zip_.SetAddFrom(row.from);
        zip_.SetFSpecArgs(row.specs);
        ASSERT_EQ(zip_.Add(), 0) << errors_.join('\n').toStdString();
        EXPECT_EQ(zip_.SuccessCnt(), row.replaced.size());
        // Only the component's list is sorted here, so the names in each row must already be in
        // sorted order.
        EXPECT_EQ(sorted(listed()), row.names);
        Contents expected;
        for (const QString& name : row.names)
            expected[name] =
                (row.replaced.contains(name) ? (name == "c.txt" ? "new " : "second ") : "first ") +
                name.left(1).toLatin1();
        expectRead(archive, expected);
        const QJsonArray fresh = entryOf(describe(archive), "a.txt");
        // The stored date must be that of the new file, not of the entry it replaced.
        EXPECT_EQ(fresh[kDate].toArray(), QJsonArray({2024, 6, 1, 10, 0, 0}));
        // The date would otherwise remain set on the shared component for the next row.
        zip_.SetAddFrom({});
    }
}

// The classic end record counts entries in 16 bits, so 70000 entries are already beyond its limit
// of 65535. Adding one more must write the Zip64 records again with the new count.
TEST_F(AddInterop, AddingToSeventyThousandEntriesWritesZip64EndRecords) {
    const QString archive = copyOf("py_many");
    zip_.SetZipFileName(archive);
    ASSERT_EQ(zip_.Count(), 70000);
    ASSERT_TRUE(writeFile(path("in/last.txt"), "the last one"));
    zip_.SetRootDir(path("in"));
    zip_.SetFSpecArgs({"last.txt"});
    ASSERT_EQ(zip_.Add(), 0) << errors_.join('\n').toStdString();
    EXPECT_EQ(zip_.Count(), 70001);
    // Indexes start at 0, so the added entry, number 70001, is at 70000.
    EXPECT_EQ(zip_.DirEntry(70000)->FileName(), QStringLiteral("last.txt"));
    const QByteArray bytes = fileContent(archive);
    // These are the signatures of the Zip64 end of central directory record and of the locator
    // that points to it. Readers need both to find the full count.
    EXPECT_TRUE(bytes.contains(QByteArray("PK\x06\x06", 4)));
    EXPECT_TRUE(bytes.contains(QByteArray("PK\x06\x07", 4)));
    const QJsonObject python = describe(archive, {}, {"last.txt"});
    EXPECT_TRUE(python["test"].isNull());
    EXPECT_EQ(python["entries"].toArray().size(), 70001);
    EXPECT_EQ(python["reads"]["last.txt"].toString(), QByteArray("the last one").toHex());
    // The doubled q keeps unzip from printing a line for each of the 70001 entries.
    const auto [status, output] = run("unzip", {"-tqq", archive});
    EXPECT_EQ(status, 0) << output.constData();
    const QBuffer* read = zip_.ExtractFileToStream("last.txt");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->data(), QByteArray("the last one"));
}

// Adds one file to archives made by other tools and checks that nothing else changes. Python's
// description is taken before and after, and the two must agree apart from the new last entry.
TEST_F(AddInterop, ToolArchivesKeepEveryOldEntryCommentAndPrefix) {
    const struct {
        const char* fixture;
        bool needsZip;
        QString password;
    } rows[] = {{"zip_recursive", true, {}},       {"zip_comment", true, {}},
                {"zip_encrypted", true, "secret"}, {"zip_non_ascii", true, {}},
                {"py_duplicates", false, {}},      {"stub_adjusted", true, {}}};
    ASSERT_TRUE(writeFile(path("in/added.txt"), text(3000, 9)));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fixture);
        if (row.needsZip && !haveZip())
            continue;
        const QString archive = copyOf(QString::fromLatin1(row.fixture));
        // Both records of the old state must be taken before Add, because it changes the archive
        // in place.
        const QByteArray original = fileContent(archive);
        const QJsonObject before = describe(archive, row.password);
        zip_.SetZipFileName(archive);
        const int count = zip_.Count();
        zip_.SetRootDir(path("in"));
        zip_.SetAddOptions({});
        zip_.SetFSpecArgs({"added.txt"});
        ASSERT_EQ(zip_.Add(), 0) << errors_.join('\n').toStdString();
        EXPECT_EQ(zip_.Count(), count + 1);
        EXPECT_EQ(listed().last(), QStringLiteral("added.txt"));
        const QJsonObject after = describe(archive, row.password);
        EXPECT_EQ(after["comment"], before["comment"]);
        QJsonArray kept = after["entries"].toArray();
        // Asserted before the removal, so that what is taken off the list is known to be the added
        // entry and not an old one.
        ASSERT_EQ(kept.last().toArray()[kName].toString(), QStringLiteral("added.txt"));
        kept.removeLast();
        // Compares whole arrays, including each entry's extra data and the digest of its stored
        // bytes, so old data must be carried over without being packed again. Offsets are not part
        // of the arrays.
        EXPECT_EQ(kept, before["entries"].toArray());
        if (QByteArray(row.fixture) == "stub_adjusted") {
            // The data ahead of the first entry belongs to the file too, and its first 5000 bytes
            // must be unchanged.
            EXPECT_EQ(fileContent(archive).left(5000), original.left(5000));
        }
        // The encrypted entry is read with the password, the added plain one without.
        expectRead(archive, {{"added.txt", text(3000, 9)}}, row.password);
    }
}

// Covers three ways of adding data that is not a file on disk: the component's own stream, a pipe
// added by name, and a stream supplied by a handler on request.
TEST_F(AddInterop, StreamsBecomeEntriesWithTheirDatesAndAttributes) {
    const QString archive = path("streams.zip");
    zip_.SetZipFileName(archive);
    const QByteArray memory = text(9000, 4);
    fillZipStream(memory);
    // 2023-07-14 09:30:20, read-only and archive.
    const quint32 date = (((2023 - 1980) << 9 | 7 << 5 | 14) << 16) | (9 << 11 | 30 << 5 | 10);
    // The spaces around the name are deliberate: the entry must be listed without them. The
    // attributes 0x21 combine read-only (0x01) and archive (0x20).
    ASSERT_EQ(zip_.AddStreamToFile(" memory/m.txt ", date, 0x21), 0)
        << errors_.join('\n').toStdString();
    EXPECT_EQ(listed(), QStringList{"memory/m.txt"});

    auto* piped = new QBuffer;
    piped->setData(noise(4000, 5));
    piped->open(QIODevice::ReadOnly);
    zip_.Pipes().Add(piped, "piped.bin", true);
    zip_.Pipes().At(0).SetDOSDate(date);
    QBuffer handed;
    handed.setData(text(5000, 6));
    handed.open(QIODevice::ReadOnly);
    // Answers only for number 4, the one used in the file spec below. Size, date and attributes
    // are given on every such request, whatever the operation.
    zip_.events.OnEngineStream = [&](TCustomZipArchiver*, TZAStreamRequest& request) {
        if (request.number != 4)
            return;
        request.handled = true;
        request.size = handed.size();
        request.date = DosDateToDateTime(date);
        request.attributes = 0x20;
        if (request.operation == 1) {
            // Operation 1 hands over the stream, rewound so that reading starts at the first byte.
            // Operation 2 only clears the pointer, because the buffer is a local variable and must
            // not be deleted.
            handed.seek(0);
            request.stream = &handed;
        } else if (request.operation == 2) {
            request.stream = nullptr;
        }
    };
    // A pipe is an input by its own name; other numbers come from the handler.
    zip_.SetFSpecArgs({"4:handed/h.txt"});
    ASSERT_EQ(zip_.Add(), 0) << errors_.join('\n').toStdString();
    // Add uses up the pipes as it does the file specs, so a later add does not take them in again.
    EXPECT_EQ(zip_.Pipes().Count(), 0);
    EXPECT_EQ(sorted(listed()), sorted({"memory/m.txt", "piped.bin", "handed/h.txt"}));
    expectRead(
        archive,
        {{"memory/m.txt", memory}, {"piped.bin", noise(4000, 5)}, {"handed/h.txt", text(5000, 6)}});
    // Naming the entry limits the listing to it, so the date and attributes found below cannot
    // come from another entry.
    const auto [status, info] = run("zipinfo", {"-v", archive, "memory/m.txt"}, true);
    EXPECT_TRUE(info.contains("2023 Jul 14 09:30:20")) << info.constData();
    EXPECT_TRUE(info.contains("MS-DOS file attributes (21 hex):                rdo arc"))
        << info.constData();
}

// Stores names under each encoding option and reads them back. The wide name mixes Japanese with a
// Western letter, so no single-byte code page can hold it, while the western one uses only
// accented Latin letters.
TEST_F(AddInterop, NonAsciiNamesUnderEveryEncoding) {
    const QString western = QString::fromUtf8("Gr\u00fc\u00dfe/caf\u00e9.txt");
    const QString wide = QString::fromUtf8("\u65e5\u672c/\u00e4rger.txt");
    const struct {
        const char* label;
        TZAEncodingOpts encoding;
        QString name;
        bool utf8Flag;
    } rows[] = {
        {"auto", TZAEncodingOpts::zeoAuto, wide, false},
        {"auto western", TZAEncodingOpts::zeoAuto, western, false},
        {"none", TZAEncodingOpts::zeoNone, western, false},
        {"oem", TZAEncodingOpts::zeoOEM, western, false},
        {"utf8", TZAEncodingOpts::zeoUTF8, wide, true},
        {"unicode path", TZAEncodingOpts::zeoUPath, wide, false},
    };
    int made = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const QString archive = path(QStringLiteral("names%1.zip").arg(made++));
        zip_.SetZipFileName(archive);
        // Stays set on the component, so each row sets its own value before adding.
        zip_.SetEncodeAs(row.encoding);
        fillZipStream("named");
        ASSERT_EQ(zip_.AddStreamToFile(row.name, 0, 0), 0) << errors_.join('\n').toStdString();
        EXPECT_EQ(listed(), QStringList{row.name});
        const auto [status, output] = run("unzip", {"-t", archive}, false, "C.UTF-8");
        EXPECT_EQ(status, 0) << output.constData();
        const QJsonObject python = describe(archive);
        EXPECT_TRUE(python["test"].isNull());
        const QJsonArray entry = python["entries"].toArray().first().toArray();
        // Bit 11 of the flags declares the stored name to be UTF-8. Only the "utf8" row may set
        // it; in the others the component must recover the name without it.
        EXPECT_EQ((entry[kFlags].toInt() & 0x800) != 0, row.utf8Flag);
        // Without the flag, Python decodes the name by an old code page, so its text can be
        // compared only when the flag is set.
        if (row.utf8Flag) {
            EXPECT_EQ(entry[kName].toString(), row.name);
        }
        // A second component has no memory of the name that was added, so what it lists must come
        // from the archive itself.
        TZipArchiver fresh;
        prepare(fresh);
        fresh.SetZipFileName(archive);
        ASSERT_EQ(fresh.Count(), 1);
        EXPECT_EQ(fresh.DirEntry(0)->FileName().replace(u'\\', u'/'), row.name);
        const QBuffer* read = fresh.ExtractFileToStream(row.name);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->data(), QByteArray("named"));
    }
}

// Adds a file with the move option, which removes the source afterwards, either for good or into
// the trash. The file left out of the specs must survive both runs, and the archive must hold the
// moved content.
TEST_F(AddInterop, MovedFilesGoToTheTrashOrForGood) {
    // For good first: the trash then holds only what the second run sent.
    for (const bool undo : {false, true}) {
        SCOPED_TRACE(undo ? "trash" : "for good");
        const QString folder = path(undo ? "undo" : "gone");
        const QString archive = folder + ".zip";
        ASSERT_TRUE(writeFile(folder + "/moved.txt", text(1500, 7)));
        ASSERT_TRUE(writeFile(folder + "/stays.txt", "stays"));
        zip_.SetZipFileName(archive);
        zip_.SetRootDir(folder);
        zip_.SetAddOptions({A::AddMove});
        zip_.SetHowToDelete(undo ? TZADeleteOpts::htdAllowUndo : TZADeleteOpts::htdFinal);
        zip_.SetFSpecArgs({"moved.txt"});
        ASSERT_EQ(zip_.Add(), 0) << errors_.join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(folder + "/moved.txt"));
        EXPECT_TRUE(QFile::exists(folder + "/stays.txt"));
        expectRead(archive, {{"moved.txt", text(1500, 7)}});
        // The desktop trash keeps the file itself under "files" and a matching ".trashinfo" record
        // under "info". The record's Path line holds the original location, which is needed to
        // restore the file.
        const QString trashed = trash_.filePath("Trash/files/moved.txt");
        EXPECT_EQ(QFile::exists(trashed), undo);
        if (undo) {
            EXPECT_EQ(fileContent(trashed), text(1500, 7));
            const QByteArray info = fileContent(trash_.filePath("Trash/info/moved.txt.trashinfo"));
            EXPECT_TRUE(info.contains("Path=" + QFile::encodeName(folder) + "/moved.txt"))
                << info.constData();
        }
    }
    zip_.SetHowToDelete(TZADeleteOpts::htdFinal);
}

}  // namespace
