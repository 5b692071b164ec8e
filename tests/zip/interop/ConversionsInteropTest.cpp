// Programs and sets the conversions write, as unzip and Python read them: the archive behind a
// program is whole with no bytes unaccounted for, and a set with its program joins back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

#include "tests/support/SyntheticStub.h"
#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/interop/SpanSets.h"

namespace {

using namespace zip;
using testing_support::joinSet;
using testing_support::run;
using testing_support::WorkerArchiver;
using testing_support::zipSpanSources;

// Every entry's name with the SHA-256 of its expanded bytes, and Python's own test.
const char* const kContents = R"(
import sys, json, zipfile, hashlib
z = zipfile.ZipFile(sys.argv[1])
print(json.dumps({"test": z.testzip(),
                  "entries": {i.filename: hashlib.sha256(z.read(i)).hexdigest()
                              for i in z.infolist()}}))
)";

// Standard error is kept out of the output, since any stray line would stop it parsing as JSON. A
// failed run is noted here and then yields an empty object, so the caller's comparisons fail too.
QJsonObject contentsOf(const QString& archive) {
    const auto [status, output] = run("python3", {"-c", kContents, archive}, true);
    EXPECT_EQ(status, 0) << output.constData();
    return QJsonDocument::fromJson(output).object();
}

// Per entry what a rewrite must keep: CRC, sizes, method, date, attributes, comment, the central
// extra blocks but Zip64 (written by need), the stored bytes found through the local header,
// the flags but bit 3 of an unencrypted entry, and the host of the version made by.
const char* const kFields = R"(
import sys, json, zipfile, hashlib, struct
z = zipfile.ZipFile(sys.argv[1])
raw = open(sys.argv[1], "rb")
def extra(data):
    kept, at = b"", 0
    while at + 4 <= len(data):
        tag, size = struct.unpack("<HH", data[at:at + 4])
        if tag != 1:
            kept += data[at:at + 4 + size]
        at += 4 + size
    return kept.hex()
entries = {}
for i in z.infolist():
    raw.seek(i.header_offset)
    n, m = struct.unpack("<HH", raw.read(30)[26:30])
    raw.seek(i.header_offset + 30 + n + m)
    flag = i.flag_bits if i.flag_bits & 1 else i.flag_bits & ~8
    entries[i.filename] = [i.CRC, i.compress_size, i.file_size, i.compress_type,
                           list(i.date_time), i.external_attr, i.comment.hex(), extra(i.extra),
                           hashlib.sha256(raw.read(i.compress_size)).hexdigest(), flag,
                           i.create_system]
print(json.dumps({"test": z.testzip(), "entries": entries}))
)";

// Gives the same two keys as contentsOf, but each entry's value is a list of header fields plus a
// hash of the still compressed bytes. Two results are therefore equal only if the data was carried
// over without being compressed again differently.
QJsonObject fieldsOf(const QString& archive) {
    const auto [status, output] = run("python3", {"-c", kFields, archive}, true);
    EXPECT_EQ(status, 0) << output.constData();
    return QJsonDocument::fromJson(output).object();
}

// Each test gets its own folder with a.zip and the program stub ZASFX.BIN. `source` holds the
// entry names and hashes of a.zip before any conversion, and is what results are compared with.
class ConversionsInterop : public testing_support::ZipToolsTest {
protected:
    void SetUp() override {
        ZipToolsTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for
        // here, or the tools would be run although they are missing.
        if (IsSkipped())
            return;
        ASSERT_TRUE(zipSpanSources(QDir(dir.path()), "a.zip"));
        source = contentsOf(path("a.zip"))["entries"].toObject();
        // The tests below count on exactly three entries, small.txt among them.
        ASSERT_EQ(source.size(), 3);
        QFile stub(path("ZASFX.BIN"));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write(testing_support::syntheticStub());
        // Closing flushes the stub to disk before the archiver is given its path.
        stub.close();
        zip.SetSFXPath(path("ZASFX.BIN"));
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // unzip tests it without a word about bytes before the archive; Python reads the entries.
    void expectWhole(const QString& archive, const QJsonObject& entries) {
        const auto [status, output] = run("unzip", {"-t", archive});
        EXPECT_EQ(status, 0) << output.constData();
        // unzip uses these words when data lies in front of the archive that its offsets do not
        // allow for, so their absence shows that the offsets include the length of the program.
        EXPECT_FALSE(output.contains("extra bytes")) << output.constData();
        const QJsonObject read = contentsOf(archive);
        // testzip gives None, which becomes JSON null, when every CRC is right. A missing key is
        // undefined rather than null, so a failed Python run does not pass here.
        EXPECT_TRUE(read["test"].isNull());
        EXPECT_EQ(read["entries"].toObject(), entries);
    }

    QTemporaryDir dir;
    QJsonObject source;
    WorkerArchiver zip;
};

TEST_F(ConversionsInterop, AProgramAndThePlainArchiveBackAreWhole) {
    zip.SetZipFileName(path("a.zip"));
    ASSERT_EQ(zip.ConvertToSFX(), 0);
    // The archiver moves on to the file it has made. ConvertToZIP further down relies on that: no
    // name is set between the two conversions.
    EXPECT_EQ(zip.ZipFileName(), path("a.exe"));
    EXPECT_EQ(zip.IsZipSFX(path("a.exe")), 20);
    expectWhole(path("a.exe"), source);

    // With the first a.zip gone, the file checked at the end can only be the one ConvertToZIP
    // wrote.
    ASSERT_TRUE(QFile::remove(path("a.zip")));
    ASSERT_EQ(zip.ConvertToZIP(), 0);
    EXPECT_EQ(zip.ZipFileName(), path("a.zip"));
    expectWhole(path("a.zip"), source);
}

TEST_F(ConversionsInterop, DeletingFromAProgramKeepsTheProgramInFront) {
    zip.SetZipFileName(path("a.zip"));
    ASSERT_EQ(zip.ConvertToSFX(), 0);
    QFile before(path("a.exe"));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // SFXOffset is taken before the deletion and gives the length of the program part. These bytes
    // must still open the file afterwards, although the archive behind them has become shorter.
    const QByteArray program = before.read(zip.SFXOffset());
    before.close();
    zip.SetFSpecArgs({"small.txt"});
    ASSERT_EQ(zip.Delete(), 0);
    QFile after(path("a.exe"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.read(program.size()), program);
    EXPECT_EQ(zip.IsZipSFX(path("a.exe")), 20);
    // The copy leaves `source` as it was; only the deleted entry is taken out, so the other two
    // must still have their old hashes.
    QJsonObject kept = source;
    kept.remove("small.txt");
    expectWhole(path("a.exe"), kept);
}

TEST_F(ConversionsInterop, ASetWithItsProgramJoinsBackWhole) {
    for (const TZASpanOpts options : {TZASpanOpts{}, TZASpanOpts{TZASpanOptsEnum::spCompatName}}) {
        SCOPED_TRACE(options.contains(TZASpanOptsEnum::spCompatName));
        // Both passes share one folder. Without this clearing, a prog002.zip left by the first
        // pass would satisfy the existence check of the second.
        for (const QString& name : QDir(dir.path()).entryList({"prog*", "joined.zip"}))
            QFile::remove(path(name));
        // A new archiver, hiding the fixture's own, so that no option or file name carries over
        // from the pass before.
        WorkerArchiver zip;
        zip.SetSFXPath(path("ZASFX.BIN"));
        zip.SetSpanOptions(options);
        zip.SetZipFileName(path("a.zip"));
        zip.SetMaxVolumeSize(64 * 1024);
        zip.SetMinFreeVolumeSize(1024);
        ASSERT_EQ(zip.ConvertToSpanSFX(path("prog.exe")), 0);
        // A second part shows that the 64 KiB limit really split the archive; with everything in
        // one volume the join below would prove little. Its name is the same under both span
        // options.
        EXPECT_TRUE(QFile::exists(path("prog002.zip")));
        EXPECT_EQ(zip.IsZipSFX(path("prog.exe")), 2068);
        EXPECT_EQ(zip.Count(), 3);
        // A second archiver starts from the files alone, so its count cannot come from what the
        // writing archiver still remembers.
        WorkerArchiver reader;
        reader.SetZipFileName(path("prog.exe"));
        EXPECT_EQ(reader.Count(), 3);
        QString joined = path("joined.zip");
        ASSERT_EQ(reader.ReadSpan(path("prog.exe"), joined), 0);
        expectWhole(joined, source);
    }
}

// A whole-archive operation on a.zip (made by zip) and the file or set it leaves, which is
// joined first when it has parts.
struct SetOperation {
    const char* name;
    // Returns 0 on success; any other value ends the test before the result is looked at.
    std::function<int(WorkerArchiver&, const QDir&)> run;
    QString result;
    bool joined;
    // The entries the operation changes or drops; every other one must keep every field.
    QStringList changed;
    // A rename fills both lists: the old name is gone and the new one is changed. A deletion fills
    // only this one.
    QStringList gone;
};

TEST_F(ConversionsInterop, WholeArchiveOperationsKeepEveryUntouchedEntry) {
    // Splits a.zip into a set under the given name and returns the code of WriteSpan. The small
    // volume size is what makes parts of it.
    const auto spanned = [](WorkerArchiver& zip, const QDir& dir, const QString& set) {
        zip.SetMaxVolumeSize(64 * 1024);
        zip.SetMinFreeVolumeSize(1024);
        return zip.WriteSpan(dir.filePath("a.zip"), dir.filePath(set));
    };
    // Makes prog.exe together with its set. The rows that use it check prog.zip, the set's own
    // archive name, rather than the program.
    const auto program = [](WorkerArchiver& zip, const QDir& dir) {
        zip.SetZipFileName(dir.filePath("a.zip"));
        zip.SetMaxVolumeSize(64 * 1024);
        zip.SetMinFreeVolumeSize(1024);
        return zip.ConvertToSpanSFX(dir.filePath("prog.exe"));
    };
    const auto deleteSmall = [](WorkerArchiver& zip, const QString& archive) {
        zip.SetZipFileName(archive);
        zip.SetFSpecArgs({"small.txt"});
        return zip.Delete();
    };
    const auto renameSmall = [](WorkerArchiver& zip, const QString& archive) {
        zip.SetZipFileName(archive);
        return zip.Rename({{"small.txt", "tiny.txt", {}, 0}}, 0, TZARenameOpts::zroSpec);
    };
    // The rows marked [&] refer to the helper lambdas above, so the table must not outlive this
    // test body.
    const SetOperation rows[] = {
        {"write a set",
         [&](WorkerArchiver& zip, const QDir& dir) { return spanned(zip, dir, "set.zip"); },
         "set.zip",
         true,
         {},
         {}},
        {"delete in a set",
         [&](WorkerArchiver& zip, const QDir& dir) {
             const int written = spanned(zip, dir, "set.zip");
             // The code of the first failing step is passed on, and the deletion is not tried on a
             // set that was not written.
             return written != 0 ? written : deleteSmall(zip, dir.filePath("set.zip"));
         },
         "set.zip",
         true,
         {},
         {"small.txt"}},
        {"rename in a set",
         [&](WorkerArchiver& zip, const QDir& dir) {
             const int written = spanned(zip, dir, "set.zip");
             return written != 0 ? written : renameSmall(zip, dir.filePath("set.zip"));
         },
         "set.zip",
         true,
         {"tiny.txt"},
         {"small.txt"}},
        {"a set and its program", program, "prog.zip", true, {}, {}},
        {"delete through the program",
         [&](WorkerArchiver& zip, const QDir& dir) {
             const int written = program(zip, dir);
             // The deletion is addressed to prog.exe, yet the outcome is looked for in the set
             // beside it: a change made through the program has to reach the parts.
             return written != 0 ? written : deleteSmall(zip, dir.filePath("prog.exe"));
         },
         "prog.zip",
         true,
         {},
         {"small.txt"}},
        {"rename through the program",
         [&](WorkerArchiver& zip, const QDir& dir) {
             const int written = program(zip, dir);
             return written != 0 ? written : renameSmall(zip, dir.filePath("prog.exe"));
         },
         "prog.zip",
         true,
         {"tiny.txt"},
         {"small.txt"}},
        {"to a program",
         [](WorkerArchiver& zip, const QDir& dir) {
             zip.SetZipFileName(dir.filePath("a.zip"));
             return zip.ConvertToSFX();
         },
         "a.exe",
         false,
         {},
         {}},
        {"back to a plain archive",
         [](WorkerArchiver& zip, const QDir& dir) {
             zip.SetZipFileName(dir.filePath("a.zip"));
             const int converted = zip.ConvertToSFX();
             // The plain archive is removed between the two conversions, so that the a.zip
             // examined later is the one built back from the program. The -1 only makes the row
             // fail.
             if (converted != 0 || !QFile::remove(dir.filePath("a.zip")))
                 return -1;
             return zip.ConvertToZIP();
         },
         "a.zip",
         false,
         {},
         {}},
        {"join a set",
         [&](WorkerArchiver& zip, const QDir& dir) {
             const int written = spanned(zip, dir, "set.zip");
             QString joined = dir.filePath("joined.zip");
             return written != 0 ? written : zip.ReadSpan(dir.filePath("set.zip"), joined);
         },
         "joined.zip",
         false,
         {},
         {}},
        {"copy a file",
         [](WorkerArchiver& zip, const QDir& dir) {
             return zip.Copy_File(dir.filePath("a.zip"), dir.filePath("copy.zip"));
         },
         "copy.zip",
         false,
         {},
         {}},
    };
    // Every row starts from a copy of this a.zip, so one reading of its fields serves them all.
    const QJsonObject before = fieldsOf(path("a.zip"))["entries"].toObject();
    for (const SetOperation& row : rows) {
        SCOPED_TRACE(row.name);
        // A folder for each row keeps results with the same name, such as set.zip and prog.zip,
        // from mixing; it is removed when the row ends.
        QTemporaryDir work;
        const QDir folder(work.path());
        ASSERT_TRUE(QFile::copy(path("a.zip"), folder.filePath("a.zip")));
        ASSERT_TRUE(QFile::copy(path("ZASFX.BIN"), folder.filePath("ZASFX.BIN")));
        WorkerArchiver worker;
        worker.SetSFXPath(folder.filePath("ZASFX.BIN"));
        ASSERT_EQ(row.run(worker, folder), 0);
        QString result = folder.filePath(row.result);
        if (row.joined) {
            ASSERT_TRUE(joinSet(result, folder.filePath("whole.zip")));
            // From here on the joined file is the one checked, since Python and unzip are each
            // given a single archive.
            result = folder.filePath("whole.zip");
        }
        const auto [tested, testOutput] = run("unzip", {"-t", result});
        EXPECT_EQ(tested, 0) << testOutput.constData();
        // Only the exit code counts: the verbose listing makes zipinfo go through each entry's
        // header fields, and its text is shown if that fails.
        const auto [listed, listing] = run("zipinfo", {"-v", result});
        EXPECT_EQ(listed, 0) << listing.constData();
        const QJsonObject after = fieldsOf(result);
        EXPECT_TRUE(after["test"].isNull());
        const QJsonObject entries = after["entries"].toObject();
        for (const QString& name : before.keys()) {
            if (row.gone.contains(name)) {
                EXPECT_FALSE(entries.contains(name)) << name.toStdString();
                continue;
            }
            // This loop goes over the old names, so a renamed entry is not compared here; the next
            // loop only asks that its new name is there.
            EXPECT_EQ(entries[name], before[name]) << name.toStdString();
        }
        for (const QString& name : row.changed)
            EXPECT_TRUE(entries.contains(name)) << name.toStdString();
        // Guards against entries nobody asked for. With three to start with, a rename leaves 3 - 1
        // + 1 = 3 and a deletion 3 - 1 = 2.
        EXPECT_EQ(entries.size(), before.size() - row.gone.size() + row.changed.size());
    }
}

}  // namespace
