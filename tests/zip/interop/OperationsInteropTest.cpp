// Archives changed by the component as unzip, zipinfo and Python's zipfile read them: deletes,
// renames, changed details, comments and merges, and every other entry kept byte for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/interop/InteropTools.h"
#include "tests/zip/interop/ZipinfoListing.h"
#include "zip/archive/ZipFile.h"

namespace {

using namespace zip;
using testing_support::fixture;
using testing_support::fixturesMade;
using testing_support::haveZip;
using testing_support::parseZipinfo;
using testing_support::run;
using testing_support::WorkerArchiver;
using testing_support::ZipinfoListing;

// Stands first in each test so that a machine without the tools skips instead of failing. It
// covers only the made fixtures and unzip; a test that also needs zip or zipinfo asks for them
// beside this call.
bool ready() {
    return fixturesMade() && !QStandardPaths::findExecutable("unzip").isEmpty();
}

// What Python reads of every entry (its fields numbered as in Field), the raw compressed bytes
// found through the local header, and its own test of the archive. Zip64 blocks come and go by need
// and bit 3 of an unencrypted entry is dropped by a rewrite: both are left out.
const char* const kDescribe = R"(
import sys, json, zipfile, hashlib, struct
def extra(data):
    kept, at = b"", 0
    while at + 4 <= len(data):
        tag, size = struct.unpack("<HH", data[at:at + 4])
        if tag != 1:
            kept += data[at:at + 4 + size]
        at += 4 + size
    return kept.hex()
def described(path):
    z = zipfile.ZipFile(path)
    z.setpassword(b"secret")
    raw = open(path, "rb")
    entries = []
    for i in z.infolist():
        raw.seek(i.header_offset)
        n, m = struct.unpack("<HH", raw.read(30)[26:30])
        raw.seek(i.header_offset + 30 + n + m)
        flag = i.flag_bits if i.flag_bits & 1 else i.flag_bits & ~8
        entries.append([i.filename, i.CRC, i.compress_size, i.file_size, i.compress_type,
                        list(i.date_time), i.external_attr, i.comment.hex(), extra(i.extra),
                        hashlib.sha256(raw.read(i.compress_size)).hexdigest(), flag,
                        i.create_system, i.internal_attr])
    return {"comment": z.comment.hex(), "entries": entries, "test": z.testzip()}
print(json.dumps([described(path) for path in sys.argv[1:]]))
)";

// The places of an entry's fields in what kDescribe lists.
enum Field { kName = 0, kComment = 7, kExtra = 8, kFlag = 10, kHost = 11 };

// Python starts slowly on a busy machine: one run describes every archive asked for.
QJsonArray describeAll(const QStringList& paths) {
    // The script goes in through -c, so Python sees just the paths in sys.argv[1:], and the answer
    // holds one object for each path in the order given.
    const auto [status, output] = run("python3", QStringList{"-c", kDescribe} + paths, true);
    // An ASSERT cannot stand in a function that returns a value, so after a failed run the code
    // goes on. Output that is no JSON then parses to an empty array, and describe gives an empty
    // object.
    EXPECT_EQ(status, 0) << output.constData();
    return QJsonDocument::fromJson(output).array();
}

// On an empty result, "test" is undefined rather than null, so the callers' isNull checks fail
// instead of passing by accident. A null there is Python's None: testzip found no bad entry.
QJsonObject describe(const QString& path) {
    return describeAll({path}).at(0).toObject();
}

// Names stay in the order of the central directory and duplicates are kept, so comparing two of
// these lists also checks the order of entries.
QStringList pythonNames(const QJsonObject& described) {
    QStringList names;
    for (const QJsonValue& entry : described["entries"].toArray())
        names << entry.toArray()[0].toString();
    return names;
}

// Gives each test its own folder for the archives it changes, so the shared fixtures are only
// read, and points XDG_DATA_HOME at a second temporary folder so that the user's own data folder
// is left alone.
class OperationsInterop : public ::testing::Test {
protected:
    // Gives a fresh, writable copy of a fixture. A second call for the same name replaces the
    // first copy at the same path, which the loops rely on to start every change from the original
    // archive.
    QString copyOf(const QString& name) {
        const QString path = dir.filePath(name + ".zip");
        // QFile::copy does not overwrite, so a copy left by an earlier round has to go first.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(fixture(name + ".zip"), path));
        // The copy takes over the fixture's permissions; a read-only fixture would otherwise give
        // an archive that cannot be changed.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // Has unzip read and check every entry. The options go before -t and carry the password of
    // encrypted archives.
    void expectUnzipAccepts(const QString& path, const QStringList& options = {}) {
        const auto [status, output] = run("unzip", options + QStringList{"-t", path});
        EXPECT_EQ(status, 0) << output.constData();
        // With this warning unzip reports offsets that do not match where the records really
        // stand, as after a rewrite that moved data without correcting its headers.
        EXPECT_FALSE(output.contains("extra bytes")) << output.constData();
    }

    // trash has to be declared before dataHome, whose initialiser takes its path: members are made
    // in the order of their declaration.
    QTemporaryDir dir;
    QTemporaryDir trash;
    testing_support::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME",
                                                        trash.path().toStdString()};
};

// Python's 70000 entries alone: under load the other fixtures together take as long.
TEST_F(OperationsInterop, SeventyThousandEntriesKeepEveryOtherEntryWhenOneCommentChanges) {
    if (!ready())
        GTEST_SKIP() << "python3 or unzip is missing";
    const QString path = copyOf("py_many");
    const QJsonObject before = describe(path);
    WorkerArchiver zip;
    zip.SetZipFileName(path);
    zip.SetFSpecArgs({"e69999"});
    // The callback runs for the entries the spec selects, and its result of 0 means that the
    // detail was accepted.
    ASSERT_EQ(zip.ChangeFileDetails(
                  [](TZADirRec& entry, void*) { return entry.SetFileComment("changed"); }, nullptr),
              0);
    const QJsonObject after = describe(path);
    EXPECT_TRUE(after["test"].isNull());
    // The expected state is the old one with two fields of the last entry replaced. This relies on
    // e69999 being the last entry of the fixture. Its name, extra field and flags are compared
    // too, unlike in the tests below that leave them out for the changed entry.
    QJsonArray expected = before["entries"].toArray();
    QJsonArray last = expected.last().toArray();
    // kDescribe gives comments as hex, so "changed" is compared as 6368616e676564.
    last[kComment] = QString::fromLatin1(QByteArray("changed").toHex());
    // An entry the component writes again carries host 0, MS-DOS, as its "version made by" system.
    last[kHost] = 0;
    expected.replace(expected.size() - 1, last);
    // Compared as a whole, so a single differing field among the 70000 entries is enough to fail.
    EXPECT_TRUE(after["entries"].toArray() == expected);
    expectUnzipAccepts(path);
}

// Changes the comment of the last entry only and compares Python's view of all entries before and
// after, over archives from zip, from Python and made by hand.
TEST_F(OperationsInterop, ToolArchivesKeepEveryOtherEntryWhenOneCommentChanges) {
    if (!ready())
        GTEST_SKIP() << "python3 or unzip is missing";
    const struct {
        const char* name;
        bool needsZip;
    } rows[] = {{"zip_recursive", true}, {"zip_comment", true},   {"zip_forced64", true},
                {"zip_encrypted", true}, {"zip_non_ascii", true}, {"py_forced64", false},
                {"hand_unicode", false}, {"py_duplicates", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the rows whose fixture zip had to make are passed over; the Python and hand-made
        // ones still run without it.
        if (row.needsZip && !haveZip())
            continue;
        const QString path = copyOf(QString::fromLatin1(row.name));
        const QJsonObject before = describe(path);
        WorkerArchiver zip;
        zip.SetZipFileName(path);
        // The last entry: in [a, a, b] a duplicated name refuses any change.
        zip.SetFSpecArgs({"*"});
        int visited = 0;
        int changed = 0;
        ASSERT_EQ(zip.ChangeFileDetails(
                      [&](TZADirRec& entry, void*) {
                          // The spec selects everything, so the callback is called once for each
                          // entry and the count reaches Count() at the last one. With three
                          // entries, calls 1 and 2 return 0 without setting anything, which leaves
                          // those entries as they are, and call 3 sets the comment.
                          if (++visited != zip.Count())
                              return 0;
                          ++changed;
                          return entry.SetFileComment("changed");
                      },
                      nullptr),
                  0);
        // Shows that the callback did reach the last entry; otherwise the comparison below would
        // be made against an archive nobody changed.
        ASSERT_EQ(changed, 1);
        ASSERT_EQ(zip.ErrCode(), 0);
        const QJsonObject after = describe(path);
        EXPECT_TRUE(after["test"].isNull());
        EXPECT_EQ(after["comment"], before["comment"]);
        const QJsonArray was = before["entries"].toArray();
        const QJsonArray is = after["entries"].toArray();
        ASSERT_EQ(is.size(), was.size());
        // Compact JSON text instead of the arrays themselves, so that a failure prints both
        // entries readably.
        const auto text = [](const QJsonArray& fields) {
            return QJsonDocument(fields).toJson(QJsonDocument::Compact).toStdString();
        };
        for (int index = 0; index < is.size(); ++index) {
            QJsonArray expected = was[index].toArray();
            QJsonArray got = is[index].toArray();
            if (index == is.size() - 1) {
                // The changed entry keeps its data and details; its name, extra field and
                // version made by are written again with the comment.
                EXPECT_EQ(got[7].toString(), QString::fromLatin1(QByteArray("changed").toHex()));
                // From the highest place down, because each removal shifts the fields after it. Of
                // the 13 fields 8 remain: CRC, both sizes, method, date, external and internal
                // attributes, and the hash of the compressed bytes.
                for (int field : {11, 10, 8, 7, 0}) {
                    expected.removeAt(field);
                    got.removeAt(field);
                }
            }
            EXPECT_EQ(text(got), text(expected)) << index;
        }
        // Comparing with a QByteArray compares the text; two plain char pointers would compare
        // addresses. The encrypted fixture can only be tested by unzip with its password.
        expectUnzipAccepts(path, row.name == QByteArray("zip_encrypted")
                                     ? QStringList{"-P", "secret"}
                                     : QStringList{});
    }
}

// One operation with its own check: change returns the component's result, 0 for success, and
// expect gets the names Python listed before and its full description afterwards.
struct WriteRow {
    const char* name;
    const char* fixture;
    std::function<int(WorkerArchiver&)> change;
    std::function<void(const QStringList& before, const QJsonObject& after)> expect;
};

// Takes out every occurrence of a name, duplicates included, and keeps the order of the rest.
QStringList without(QStringList names, const QStringList& gone) {
    for (const QString& name : gone)
        names.removeAll(name);
    return names;
}

// Each row starts from a fresh copy. The names are read before the component opens the archive,
// and the row's own check comes last, after unzip and Python have both accepted the result.
TEST_F(OperationsInterop, ChangedArchivesAreReadByUnzipAndPython) {
    if (!ready() || !haveZip())
        GTEST_SKIP() << "python3, zip or unzip is missing";
    const WriteRow rows[] = {
        {"delete one", "zip_recursive",
         [](WorkerArchiver& zip) {
             zip.SetFSpecArgs({"tree/a.txt"});
             return zip.Delete();
         },
         [](const QStringList& before, const QJsonObject& after) {
             EXPECT_EQ(pythonNames(after), without(before, {"tree/a.txt"}));
         }},
        {"delete by spec with an exclude", "zip_recursive",
         [](WorkerArchiver& zip) {
             zip.SetFSpecArgs({"tree/*"});
             zip.SetFSpecArgsExcl({"tree/a.txt"});
             return zip.Delete();
         },
         [](const QStringList& before, const QJsonObject& after) {
             QStringList kept;
             for (const QString& name : before) {
                 // The wildcard is expected to delete files but not folder entries, which end in a
                 // slash. So tree/ itself stays, as do the excluded tree/a.txt and everything
                 // outside the folder.
                 if (!name.startsWith("tree/") || name == "tree/a.txt" || name.endsWith('/'))
                     kept << name;
             }
             EXPECT_EQ(pythonNames(after), kept);
         }},
        {"rename with folders", "zip_recursive",
         [](WorkerArchiver& zip) {
             zip.SetAddOptions(TZAAddOpts{TZAAddOptsEnum::AddDirNames});
             return zip.Rename({{"tree/a.txt", "moved/b.txt", {}, 0}}, 0, TZARenameOpts::zroSpec);
         },
         [](const QStringList& before, const QJsonObject& after) {
             QStringList renamed = before;
             // A renamed entry keeps its place in the list, and the folder in the new name is
             // stored with it: moved/b.txt stands where tree/a.txt stood.
             renamed.replace(renamed.indexOf("tree/a.txt"), "moved/b.txt");
             EXPECT_EQ(pythonNames(after), renamed);
         }},
        {"details", "zip_recursive",
         [](WorkerArchiver& zip) {
             zip.SetFSpecArgs({"tree/a.txt"});
             return zip.ChangeFileDetails(
                 [](TZADirRec& entry, void*) {
                     // One extra block in its stored form: the tag bytes ca fe, the size 03 00,
                     // low byte first, and three bytes of data, "abc".
                     const QByteArray block = QByteArray::fromHex("cafe0300616263");
                     // The results are joined with | and not ||, so that every setter runs and any
                     // nonzero result survives. In the DOS value the high half 0x5A2B is the date
                     // (45 years after 1980, month 1, day 11) and the low half 0x6000 is the time
                     // (hour 12, minute 0, second 0).
                     return entry.SetDosDateTime(0x5A2B6000) | entry.SetExtFileAttrib(0x21) |
                            entry.SetFileComment("noted") | entry.SetExtraField(block);
                 },
                 nullptr);
         },
         [](const QStringList&, const QJsonObject& after) {
             for (const QJsonValue& value : after["entries"].toArray()) {
                 const QJsonArray entry = value.toArray();
                 if (entry[0].toString() != "tree/a.txt")
                     continue;
                 EXPECT_EQ(entry[5].toArray(), QJsonArray({2025, 1, 11, 12, 0, 0}));
                 EXPECT_EQ(entry[6].toInt(), 0x21);
                 EXPECT_EQ(entry[7].toString(), QString::fromLatin1(QByteArray("noted").toHex()));
                 // Asks only that the block is there, with its tag, size and data unchanged; other
                 // blocks may stand beside it.
                 EXPECT_TRUE(entry[8].toString().contains("cafe0300616263"));
             }
         }},
    };
    // A failing ASSERT ends the whole test, so the rows after it do not run; the trace names the
    // row it happened in.
    for (const WriteRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = copyOf(QString::fromLatin1(row.fixture));
        const QStringList before = pythonNames(describe(path));
        WorkerArchiver zip;
        zip.SetZipFileName(path);
        ASSERT_EQ(row.change(zip), 0);
        ASSERT_EQ(zip.ErrCode(), 0);
        expectUnzipAccepts(path);
        const QJsonObject after = describe(path);
        EXPECT_TRUE(after["test"].isNull());
        row.expect(before, after);
    }
}

// Each detail a caller changes is what zipinfo, Info-ZIP's own lister, shows of the entry.
TEST_F(OperationsInterop, ChangedDetailsAreWhatZipinfoLists) {
    // zipinfo is looked for by itself, since ready() asks only for unzip.
    if (!ready() || !haveZip() || QStandardPaths::findExecutable("zipinfo").isEmpty())
        GTEST_SKIP() << "python3, zip or zipinfo (the unzip package) is missing";
    const QString path = copyOf("zip_recursive");
    WorkerArchiver zip;
    zip.SetZipFileName(path);
    zip.SetFSpecArgs({"tree/a.txt"});
    ASSERT_EQ(zip.ChangeFileDetails(
                  [](TZADirRec& entry, void*) {
                      // Each value has its counterpart in the listing checked below: 0x21 is
                      // read-only (0x01) plus archive (0x20), shown as "rdo arc", and the comment
                      // has 19 characters.
                      return entry.SetDosDateTime(0x5A2B6000) | entry.SetExtFileAttrib(0x21) |
                             entry.SetFileComment("noted by the caller") |
                             entry.SetExtraField(QByteArray::fromHex("cafe0300616263"));
                  },
                  nullptr),
              0);
    ASSERT_EQ(zip.ErrCode(), 0);

    const auto [status, output] = run("zipinfo", {"-v", path, "tree/a.txt"}, true);
    ASSERT_EQ(status, 0) << output.constData();
    const ZipinfoListing listed = parseZipinfo(QString::fromLocal8Bit(output));
    // Only one entry was asked for. This has to be an ASSERT, since the next step takes the first
    // entry without looking whether there is one.
    ASSERT_EQ(listed.entries.size(), 1u) << output.constData();
    const ZipinfoListing::Entry& entry = listed.entries.begin()->second;
    const struct {
        const char* field;
        const char* value;
    } shown[] = {
        {"file last modified on (DOS date/time)", "2025 Jan 11 12:00:00"},
        {"MS-DOS file attributes (21 hex)", "rdo arc"},
        {"length of file comment", "19 characters"},
    };
    for (const auto& row : shown)
        EXPECT_EQ(entry.fields.value(row.field), QString::fromLatin1(row.value)) << row.field;
    // The stored tag bytes ca fe are read low byte first, which gives 0xFECA. Comparing the whole
    // list also means that no other block may be listed for the entry.
    EXPECT_TRUE(entry.extraTags == QList<int>{0xFECA}) << output.constData();
    // The line breaks on both sides make sure that the comment is shown whole, on a line of its
    // own.
    EXPECT_TRUE(output.contains("file comment begins") &&
                output.contains("\nnoted by the caller\n"))
        << output.constData();
    expectUnzipAccepts(path);
}

// Replaces the archive comment by a longer, a shorter and an empty one, since the file must grow
// or shrink at its end to fit each.
TEST_F(OperationsInterop, CommentsAsUnzipShowsThem) {
    if (!ready() || !haveZip())
        GTEST_SKIP() << "python3, zip or unzip is missing";
    for (const char* comment : {"a comment much longer than the one zip wrote", "short", ""}) {
        SCOPED_TRACE(comment);
        const QString path = copyOf("zip_comment");
        const qint64 before = QFileInfo(path).size();
        WorkerArchiver zip;
        zip.SetZipFileName(path);
        zip.SetZipComment(QString::fromLatin1(comment));
        ASSERT_EQ(zip.ErrCode(), 0);
        // Only the comment may change the size of the file. The old one has 18 bytes, so "short"
        // with 5 must give a difference of -13. The casts keep the subtraction signed, as strlen
        // is unsigned.
        EXPECT_EQ(QFileInfo(path).size() - before,
                  qint64(strlen(comment)) - qint64(strlen("an archive comment")));
        const auto [status, output] = run("unzip", {"-z", path}, true);
        EXPECT_EQ(status, 0);
        // The first line unzip prints names the archive and is dropped; trimming then removes the
        // line break after the comment.
        EXPECT_EQ(output.split('\n').mid(1).join('\n').trimmed(), QByteArray(comment));
        expectUnzipAccepts(path);
    }
}

// Merges the same source entry into two archives: one has to keep its own archive comment, the
// other has to keep an encrypted entry readable.
TEST_F(OperationsInterop, MergesKeepTheDestinationsCommentAndEncryptedEntries) {
    if (!ready() || !haveZip())
        GTEST_SKIP() << "python3, zip or unzip is missing";
    const QString commented = copyOf("zip_comment");
    const QString encrypted = copyOf("zip_encrypted");
    WorkerArchiver source;
    source.SetZipFileName(copyOf("py_duplicates"));
    source.SetFSpecArgs({"b"});
    WorkerArchiver destination;
    destination.SetZipFileName(commented);
    ASSERT_EQ(destination.AddZippedFiles(&source, TZAMergeOpts::zmoAlways), 0);
    EXPECT_EQ(run("unzip", {"-z", commented}, true).second.split('\n').mid(1).join('\n').trimmed(),
              QByteArray("an archive comment"));
    expectUnzipAccepts(commented);

    WorkerArchiver locked;
    locked.SetZipFileName(encrypted);
    // The source serves a second merge, so it is listed again and its spec is set again, without
    // relying on either having outlasted the first merge.
    ASSERT_EQ(source.List(), 0);
    source.SetFSpecArgs({"b"});
    ASSERT_EQ(locked.AddZippedFiles(&source, TZAMergeOpts::zmoAlways), 0);
    // Taking the merged entry out again leaves just the encrypted one, which has then been through
    // two rewrites. unzip can still decrypt and check it only if its data and header came through
    // unchanged.
    locked.SetFSpecArgs({"b"});
    ASSERT_EQ(locked.Delete(), 0);
    EXPECT_EQ(locked.Count(), 1);
    expectUnzipAccepts(encrypted, {"-P", "secret"});
}

// Python's zipfile on this system stores a backslash in a name as it is given: it is part of
// the name there, not a folder. A new comment must not make a folder of it.
TEST_F(OperationsInterop, ANewCommentKeepsABackslashOfAStoredName) {
    if (!ready())
        GTEST_SKIP() << "python3 or unzip is missing";
    const QString path = dir.filePath(QStringLiteral("slash.zip"));
    // In the raw string both backslashes reach Python, which reads them as one. The stored name is
    // therefore back\slash.txt, the same as the C++ literal compared below.
    const char* const kWrite = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("back\\slash.txt", "b")
    z.writestr("dir/plain.txt", "p")
)";
    const auto [status, output] = run("python3", {"-c", kWrite, path}, true);
    ASSERT_EQ(status, 0) << output.constData();
    const QStringList before = pythonNames(describe(path));
    // Makes sure of the premise: if zipfile had turned the backslash into a slash, the rest of the
    // test would prove nothing.
    ASSERT_EQ(before, QStringList({"back\\slash.txt", "dir/plain.txt"}));
    {
        // The archiver lives only in this block, so it is gone before Python opens the file.
        WorkerArchiver zip;
        zip.SetZipFileName(path);
        zip.SetFSpecArgs({"*"});
        ASSERT_EQ(
            zip.ChangeFileDetails(
                [](TZADirRec& entry, void*) { return entry.SetFileComment("noted"); }, nullptr),
            0);
    }
    const QJsonObject after = describe(path);
    EXPECT_EQ(pythonNames(after), before);
    // Unchanged names alone would also result from a change that did nothing; the new comment
    // shows that both entries were really written again.
    for (const QJsonValue& entry : after["entries"].toArray())
        EXPECT_EQ(entry.toArray()[kComment].toString(), QByteArray("noted").toHex());
}

// What a change does to the entries Python lists.
enum class Effect { deleted, renamed, commented, archiveComment, added, copiedOut };

// One change that can be applied to any of the archives. The effect tells the test how to work out
// the expected entries, so a new kind of effect also needs a case in its switch.
struct Plain {
    const char* name;
    Effect effect;
    // Changes `target` of `zip`; `other` is the merge's source or the copy's destination.
    std::function<int(WorkerArchiver& zip, WorkerArchiver& other, const QString& target)> run;
};

// The same changes run against every fixture, so they name no entry of their own except those of
// the second archive, a copy of py_folders. Each returns 0 for success.
const Plain kPlainChanges[] = {
    {"delete", Effect::deleted,
     [](WorkerArchiver& zip, WorkerArchiver&, const QString& target) {
         zip.SetFSpecArgs({target});
         return zip.Delete();
     }},
    {"rename", Effect::renamed,
     [](WorkerArchiver& zip, WorkerArchiver&, const QString& target) {
         return zip.Rename({{target, "renamed.txt", {}, 0}}, 0, TZARenameOpts::zroSpec);
     }},
    {"details", Effect::commented,
     [](WorkerArchiver& zip, WorkerArchiver&, const QString& target) {
         zip.SetFSpecArgs({target});
         return zip.ChangeFileDetails(
             [](TZADirRec& entry, void*) { return entry.SetFileComment("changed"); }, nullptr);
     }},
    {"archive comment", Effect::archiveComment,
     [](WorkerArchiver& zip, WorkerArchiver&, const QString&) {
         // The outcome of setting the comment is taken from ErrCode(), so that this row reports
         // like the others.
         zip.SetZipComment(QStringLiteral("a new archive comment"));
         return zip.ErrCode();
     }},
    {"merge", Effect::added,
     [](WorkerArchiver& zip, WorkerArchiver& source, const QString&) {
         // The test expects the first entry of py_folders to be added, so one.txt has to stay
         // first in that fixture.
         source.SetFSpecArgs({"one.txt"});
         return zip.AddZippedFiles(&source, TZAMergeOpts::zmoAlways);
     }},
    {"copy with delete", Effect::copiedOut,
     [](WorkerArchiver& zip, WorkerArchiver& destination, const QString& target) {
         zip.SetFSpecArgs({target});
         // With true the entry is moved: the test expects it gone from the archive and at the end
         // of the destination.
         return zip.CopyZippedFiles(&destination, true, TZAMergeOpts::zmoAlways);
     }},
};

// Sets the fields to null instead of removing them, so the places of the others do not shift and
// the list may be in any order. It has to be applied to both sides of a comparison.
QJsonArray withoutFields(QJsonArray entry, std::initializer_list<Field> fields) {
    for (const Field field : fields)
        entry[field] = QJsonValue();
    return entry;
}

// Every change made plainly to archives of each kind: the tools accept the result and every
// entry the change did not touch keeps what its headers said and its data, byte for byte.
TEST_F(OperationsInterop, PlainChangesLeaveUntouchedEntriesAsTheyWere) {
    if (!ready() || !haveZip() || QStandardPaths::findExecutable("zipinfo").isEmpty())
        GTEST_SKIP() << "python3, zip, unzip or zipinfo is missing";
    const struct {
        const char* fixture;
        const char* target;
        bool onlyDelete;  // 70000 entries take long: one change is enough
    } archives[] = {
        {"zip_recursive", "tree/a.txt", false},
        {"zip_encrypted_tree", "tree/a.txt", false},
        {"py_utf8", "plain.txt", false},
        {"py_forced64_pair", "other.txt", false},
        {"py_duplicates", "b", false},
        {"hand_unicode_pair", "plain.txt", false},
        {"py_many", "e00001", true},
    };
    const auto text = [](const QJsonValue& value) {
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
    };
    for (const auto& archive : archives) {
        const QString target = QString::fromLatin1(archive.target);
        const QString name = QString::fromLatin1(archive.fixture);
        // Chosen by the fixture's name: one for an encrypted archive must contain "encrypted", or
        // unzip is run without the password.
        const QStringList password =
            name.contains("encrypted") ? QStringList{"-P", "secret"} : QStringList{};
        // Both originals are described once per archive and straight from the fixtures; every
        // change below is measured against this one reading.
        const QJsonArray originals =
            describeAll({fixture(name + ".zip"), fixture("py_folders.zip")});
        const QJsonObject before = originals.at(0).toObject();
        const QJsonObject folders = originals.at(1).toObject();
        const QJsonArray was = before["entries"].toArray();
        // The place of the first entry of that name. The cases below index with it, so a target
        // missing from the fixture must stop the test here.
        const int at = pythonNames(before).indexOf(target);
        ASSERT_GE(at, 0) << archive.fixture;
        for (const Plain& change : kPlainChanges) {
            if (archive.onlyDelete && change.effect != Effect::deleted)
                continue;
            SCOPED_TRACE(std::string(archive.fixture) + " " + change.name);
            const QString path = copyOf(name);
            const QString otherPath = copyOf("py_folders");
            {
                // Both archivers end with this block, before Python, unzip and zipinfo read the
                // files they worked on.
                WorkerArchiver zip;
                WorkerArchiver other;
                zip.SetZipFileName(path);
                other.SetZipFileName(otherPath);
                ASSERT_EQ(change.run(zip, other, target), 0);
                ASSERT_EQ(zip.ErrCode(), 0);
            }
            // Expectations begin as the unchanged state of both archives, and each case alters
            // only what its effect should. Whatever a case does not mention is thereby required to
            // be as before.
            QJsonArray expected = was;
            QJsonArray otherExpected = folders["entries"].toArray();
            QString comment = before["comment"].toString();
            const QJsonArray results = describeAll({path, otherPath});
            const QJsonObject after = results.at(0).toObject();
            QJsonArray is = after["entries"].toArray();
            switch (change.effect) {
                case Effect::deleted:
                    expected.removeAt(at);
                    break;
                case Effect::copiedOut:
                    // The moved entry must arrive with all its fields as they were. The hash is of
                    // the compressed bytes, so unpacking and compressing it anew would show if it
                    // gave other bytes.
                    otherExpected.append(was[at]);
                    expected.removeAt(at);
                    break;
                case Effect::renamed:
                case Effect::commented: {
                    // The changed entry is written again by the rules for a changed one: its
                    // name may take other bytes, its version made by the component's.
                    const bool renamed = change.effect == Effect::renamed;
                    ASSERT_GT(is.size(), at);
                    // The one field that was meant to change is checked here, before it is blanked
                    // on both sides.
                    EXPECT_EQ(is[at].toArray()[renamed ? kName : kComment].toString(),
                              renamed ? QStringLiteral("renamed.txt")
                                      : QString::fromLatin1(QByteArray("changed").toHex()));
                    // The rewritten entry is still compared in CRC, sizes, method, date,
                    // attributes and the hash of its data; only the five fields a rewrite may
                    // alter are left out.
                    expected[at] =
                        withoutFields(was[at].toArray(), {kName, kComment, kExtra, kFlag, kHost});
                    is[at] =
                        withoutFields(is[at].toArray(), {kName, kComment, kExtra, kFlag, kHost});
                    break;
                }
                case Effect::archiveComment:
                    comment = QString::fromLatin1(QByteArray("a new archive comment").toHex());
                    break;
                case Effect::added:
                    expected.append(folders["entries"].toArray()[0]);
                    break;
            }
            EXPECT_TRUE(after["test"].isNull()) << after["test"].toString().toStdString();
            EXPECT_EQ(after["comment"].toString(), comment);
            // The loop reads both lists with one index, so their lengths must agree first.
            ASSERT_EQ(is.size(), expected.size());
            for (int index = 0; index < is.size(); ++index)
                EXPECT_EQ(text(is[index]), text(expected[index])) << index;
            // Apart from the copy, this expects the second archive as its fixture was, so a merge
            // must not alter its source.
            EXPECT_EQ(text(results.at(1).toObject()["entries"]), text(otherExpected));
            for (const QString& written : {path, otherPath}) {
                // The password goes to both archives, because after a copy the destination holds
                // the encrypted entry.
                expectUnzipAccepts(written, password);
                const auto [status, output] = run("zipinfo", {"-v", written});
                EXPECT_EQ(status, 0) << output.constData();
            }
        }
    }
}

// Names read under another encoding or code page change nothing stored: every entry an
// operation leaves alone keeps its bytes, name, bit 11, modes, comment, blocks and host.
TEST_F(OperationsInterop, AnotherEncodingLeavesEveryUntouchedEntryAsItWas) {
    if (!ready() || QStandardPaths::findExecutable("zipinfo").isEmpty())
        GTEST_SKIP() << "python3 or unzip is missing";
    // Ways to read the stored names. Each is set after the archive is opened and before the
    // change.
    const struct {
        const char* name;
        std::function<void(WorkerArchiver&)> set;
    } settings[] = {
        {"as stored", [](WorkerArchiver&) {}},
        {"OEM", [](WorkerArchiver& zip) { zip.SetEncoding(TZAEncodingOpts::zeoOEM); }},
        {"code page 437", [](WorkerArchiver& zip) { zip.SetEncoding_CP(437); }},
    };
    const struct {
        const char* name;
        std::function<int(WorkerArchiver&)> run;
        // The name the changed entry had before; the comparison leaves that entry out.
        QString touched;
    } changes[] = {
        {"delete",
         [](WorkerArchiver& zip) {
             zip.SetFSpecArgs({"other.txt"});
             return zip.Delete();
         },
         "other.txt"},
        {"rename",
         [](WorkerArchiver& zip) {
             return zip.Rename({{"other.txt", "renamed.txt", {}, 0}}, 0, TZARenameOpts::zroSpec);
         },
         "other.txt"},
        {"details",
         [](WorkerArchiver& zip) {
             zip.SetFSpecArgs({"other.txt"});
             return zip.ChangeFileDetails(
                 [](TZADirRec& entry, void*) { return entry.SetFileComment("changed"); }, nullptr);
         },
         "other.txt"},
        {"comment",
         [](WorkerArchiver& zip) {
             zip.SetZipComment(QStringLiteral("a new archive comment"));
             return zip.ErrCode();
         },
         ""},
    };
    const QString cafe = QString::fromUtf8("caf\u00e9.txt");
    for (const auto& setting : settings) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(setting.name) + ", " + change.name);
            const QString path = copyOf("py_cafe");
            const QJsonArray before = describe(path)["entries"].toArray();
            WorkerArchiver zip;
            zip.SetZipFileName(path);
            setting.set(zip);
            ASSERT_EQ(change.run(zip), 0);
            ASSERT_EQ(zip.ErrCode(), 0);
            expectUnzipAccepts(path);
            const auto [status, listing] = run("zipinfo", {"-v", path}, true);
            EXPECT_EQ(status, 0) << listing.constData();
            const QJsonObject after = describe(path);
            EXPECT_TRUE(after["test"].isNull());
            // Keyed by name, so the order of entries plays no part here. It relies on the
            // fixture's names being unique, as a later duplicate would replace an earlier one.
            QHash<QString, QJsonArray> kept;
            for (const QJsonValue& entry : after["entries"].toArray())
                kept.insert(entry.toArray()[0].toString(), entry.toArray());
            // Without this, a damaged name would show only as a comparison with an empty array.
            ASSERT_TRUE(kept.contains(cafe));
            for (const QJsonValue& value : before) {
                const QJsonArray entry = value.toArray();
                if (entry[0].toString() == change.touched)
                    continue;
                // All 13 fields count here, the flags with bit 11 (0x800) and the host included.
                EXPECT_TRUE(kept.value(entry[0].toString()) == entry)
                    << QJsonDocument(entry).toJson(QJsonDocument::Compact).toStdString() << "\n"
                    << QJsonDocument(kept.value(entry[0].toString()))
                           .toJson(QJsonDocument::Compact)
                           .toStdString();
            }
        }
    }
}

// Both encodings store the same new name in different places: UTF-8 in the header with bit 11 set,
// the other in a Unicode Path extra block that unzip reads.
TEST_F(OperationsInterop, RenamesUnderEachUnicodeEncoding) {
    if (!ready() || !haveZip())
        GTEST_SKIP() << "python3, zip or unzip is missing";
    const QString unicodeName = QString::fromUtf8("caf\u00e9 \u65e5.txt");
    for (const TZAEncodingOpts encoding : {TZAEncodingOpts::zeoUTF8, TZAEncodingOpts::zeoUPath}) {
        const bool utf8 = encoding == TZAEncodingOpts::zeoUTF8;
        SCOPED_TRACE(utf8 ? "utf8" : "upath");
        const QString path = copyOf("zip_recursive");
        WorkerArchiver zip;
        zip.SetEncodeAs(encoding);
        zip.SetZipFileName(path);
        ASSERT_EQ(zip.Rename({{"tree/a.txt", unicodeName, {}, 0}}, 0, TZARenameOpts::zroSpec), 0);
        expectUnzipAccepts(path);
        // Prints 2048 before a name whose header has bit 11 set and 0 before any other.
        const auto [status, flags] =
            run("python3",
                {"-c",
                 "import sys,zipfile\nfor i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                 " print(i.flag_bits & 0x800, i.filename)",
                 path},
                true);
        ASSERT_EQ(status, 0);
        const QString listed = QString::fromUtf8(flags);
        // One check for both rounds: the flagged name must be there for UTF-8 and must be absent
        // for the extra block.
        EXPECT_EQ(listed.contains(QStringLiteral("2048 ") + unicodeName), utf8) << flags.data();
        if (!utf8) {
            // unzip takes the name from the extra block, and needs a UTF-8 locale to print it
            // unaltered.
            const auto [listedStatus, names] =
                run("unzip", {"-l", path}, true, QStringLiteral("C.UTF-8"));
            EXPECT_EQ(listedStatus, 0);
            EXPECT_TRUE(QString::fromUtf8(names).contains(unicodeName)) << names.data();
            // Python is expected to list the header's own name here; a zipfile that applied the
            // Unicode Path block would fail this line.
            EXPECT_FALSE(listed.contains(unicodeName));
        }
    }
}

}  // namespace
