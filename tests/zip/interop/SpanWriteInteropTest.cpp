// Sets written and joined by the component, checked by unzip and Python: every entry's
// compressed bytes are those of the source, wherever the part boundaries fall.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/interop/SpanSets.h"
#include "zip/archive/ZipFile.h"

namespace {

using namespace zip;
using testing_support::joinSet;
using testing_support::makeZipSet;
using testing_support::run;
using testing_support::WorkerArchiver;

// Every entry's name, CRC and the SHA-256 of its compressed bytes, and Python's own test.
const char* const kDescribe = R"(
import sys, json, zipfile, hashlib, struct
z = zipfile.ZipFile(sys.argv[1])
z.setpassword(b"secret")
raw = open(sys.argv[1], "rb")
entries = []
for i in z.infolist():
    raw.seek(i.header_offset)
    n, m = struct.unpack("<HH", raw.read(30)[26:30])
    raw.seek(i.header_offset + 30 + n + m)
    entries.append([i.filename, i.CRC, hashlib.sha256(raw.read(i.compress_size)).hexdigest()])
print(json.dumps({"entries": entries, "test": z.testzip()}))
)";

// Offsets are left out of the description, so two archives laid out differently compare equal when
// names, CRCs and compressed bytes agree. If the script fails, the check on its status reports it
// and the result is an empty object.
QJsonObject describe(const QString& path) {
    const auto [status, output] = run("python3", {"-c", kDescribe, path}, true);
    EXPECT_EQ(status, 0) << output.constData();
    return QJsonDocument::fromJson(output).object();
}

// Checks rest on joinSet, which joins the parts in Python without the component, so a mistake made
// alike in the component's writing and reading would still show.
class SpanWriteInterop : public testing_support::ZipToolsTest {
protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Joined, the set passes unzip and Python and holds the source's entries.
    void expectSameAsSource(const QString& set, const QString& source, bool password) {
        const QString joined = path("zipjoined.zip");
        // The joined name is reused by every call; removing the old file keeps a former result
        // from standing in for a join that wrote nothing.
        QFile::remove(joined);
        ASSERT_TRUE(joinSet(set, joined));
        QStringList test = {"-t", "-qq"};
        // The password option is put in front of the others and of the archive's name.
        if (password)
            test = QStringList{"-P", "secret"} + test;
        const auto [status, output] = run("unzip", test + QStringList{joined});
        EXPECT_EQ(status, 0) << output.constData();
        const QJsonObject got = describe(joined);
        // testzip gives None when every entry reads correctly, which arrives as a JSON null. A
        // missing key is undefined, not null, so an empty description does not pass.
        EXPECT_TRUE(got["test"].isNull());
        EXPECT_EQ(got["entries"], describe(source)["entries"]);
    }

    QTemporaryDir dir;
};

TEST_F(SpanWriteInterop, AZipSetJoinedByReadSpanEqualsAnIndependentJoin) {
    ASSERT_TRUE(makeZipSet(QDir(dir.path()), "backup.zip"));
    ASSERT_TRUE(joinSet(path("backup.zip"), path("byzip.zip")));
    WorkerArchiver zip;
    QString joined = path("ours.zip");
    ASSERT_EQ(zip.ReadSpan(path("backup.zip"), joined), 0);
    const auto [status, output] = run("unzip", {"-t", "-qq", joined});
    EXPECT_EQ(status, 0) << output.constData();
    // unzip can report offsets that do not fit the data with this phrase, so the output is
    // searched as well as the status.
    EXPECT_FALSE(output.contains("extra bytes"));
    // The whole objects are compared here, including the outcome of Python's own test.
    EXPECT_EQ(describe(joined), describe(path("byzip.zip")));
}

TEST_F(SpanWriteInterop, WriteSpanOfZipArchivesJoinsBackInBothStyles) {
    for (const bool password : {false, true}) {
        QStringList arguments = {"-q", path(password ? "secret.zip" : "plain.zip")};
        // The sources are written again in each round, but the random generator has a fixed seed,
        // so the contents are the same both times.
        arguments << testing_support::writeSpanSources(QDir(dir.path()));
        if (password)
            arguments = QStringList{"-P", "secret"} + arguments;
        QProcess make;
        make.setWorkingDirectory(dir.path());
        make.start("zip", arguments);
        ASSERT_TRUE(make.waitForFinished(60000) && make.exitCode() == 0);
        const QString source = path(password ? "secret.zip" : "plain.zip");
        for (const bool numbered : {true, false}) {
            SCOPED_TRACE(testing::Message() << password << numbered);
            // The flags become digits, so no two sets share a name: out01 and out00 without a
            // password, out11 and out10 with one.
            const QString name = QString("out%1%2").arg(password).arg(numbered);
            WorkerArchiver zip;
            zip.SetMaxVolumeSize(65536);
            if (!numbered)
                zip.SetSpanOptions({TZASpanOptsEnum::spCompatName});
            ASSERT_EQ(zip.WriteSpan(source, path(name + ".zip")), 0);
            // The random source alone fills more than two 65536-byte parts, so a third must exist.
            // With numbered extensions the last part is the .zip, so a .z03 also means that a
            // fourth part follows.
            EXPECT_TRUE(QFile::exists(path(numbered ? name + "003.zip" : name + ".z03")));
            // In the numbered style no file has this plain name; partsOf then collects the parts
            // that have three digits after the base.
            expectSameAsSource(path(name + ".zip"), source, password);
        }
    }
}

TEST_F(SpanWriteInterop, ABoundaryInsideAnyHeaderOrTheEndRecordStillJoins) {
    const QStringList sources = testing_support::writeSpanSources(QDir(dir.path()));
    QProcess make;
    make.setWorkingDirectory(dir.path());
    // With -z, zip reads the archive comment from its standard input, which the next lines supply.
    make.start("zip", QStringList{"-q", "-z", path("source.zip")} + sources);
    make.write("a comment long enough to straddle a boundary of its own");
    // Ends the comment. Without the end of input, zip could go on waiting until the timeout below.
    make.closeWriteChannel();
    ASSERT_TRUE(make.waitForFinished(60000) && make.exitCode() == 0);
    WorkerArchiver reader;
    reader.SetZipFileName(path("source.zip"));
    // A reference into the reader, which must outlive the table of offsets built from it.
    TZAZipFile& archive = reader.worker().CentralDir().Archive();
    ASSERT_EQ(archive.EntryCount(), 3);
    // The first part begins with the 4-byte marker: a header at offset x of the source lands at x
    // + 4.
    const struct {
        const char* name;
        // The size limit for the first part, chosen to fall inside a record: 10 bytes into a
        // 30-byte local header, 20 into a 46-byte central header, or 6 into the 22-byte end
        // record. For a local header at offset 1000 the limit would be 1014.
        qint64 at;
    } rows[] = {
        {"second local header", archive.Entry(1)->RelOffLocalHdr() + 4 + 10},
        {"first central header", archive.CentralOffset + 4 + 20},
        {"end record", archive.EOCOffset + 4 + 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QString("cut%1").arg(row.at);
        WorkerArchiver zip;
        zip.SetMaxVolumeSize(row.at);
        zip.SetSpanOptions({TZASpanOptsEnum::spCompatName});
        ASSERT_EQ(zip.WriteSpan(path("source.zip"), path(name + ".zip")), 0);
        expectSameAsSource(path(name + ".zip"), path("source.zip"), false);
        QString joined = path(name + "-ours.zip");
        // The same set is joined a second time by the component, so its reading is tested at the
        // boundary as well as its writing.
        ASSERT_EQ(zip.ReadSpan(path(name + ".zip"), joined), 0);
        EXPECT_EQ(describe(joined)["entries"], describe(path("source.zip"))["entries"]);
    }
}

TEST_F(SpanWriteInterop, DeleteInAZipSetKeepsEveryOtherEntry) {
    ASSERT_TRUE(makeZipSet(QDir(dir.path()), "backup.zip"));
    // The state before the change has to be joined now, because the delete rewrites the set under
    // the same name.
    ASSERT_TRUE(joinSet(path("backup.zip"), path("before.zip")));
    const QJsonArray before = describe(path("before.zip"))["entries"].toArray();
    WorkerArchiver zip;
    zip.SetMaxVolumeSize(65536);
    zip.SetZipFileName(path("backup.zip"));
    ASSERT_EQ(zip.Count(), 3);
    zip.SetFSpecArgs({"small.txt"});
    ASSERT_EQ(zip.Delete(), 0);
    EXPECT_EQ(zip.Count(), 2);
    EXPECT_TRUE(zip.IsSpanned());
    ASSERT_TRUE(joinSet(path("backup.zip"), path("after.zip")));
    const auto [status, output] = run("unzip", {"-t", "-qq", path("after.zip")});
    EXPECT_EQ(status, 0) << output.constData();
    const QJsonArray after = describe(path("after.zip"))["entries"].toArray();
    // Fatal, because the elements are accessed by index below.
    ASSERT_EQ(after.size(), 2);
    // small.txt was the last of the three, so the others keep their positions. Equal hashes mean
    // their compressed data was carried over byte for byte.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
}

TEST_F(SpanWriteInterop, RenameInAZipSetKeepsEveryOtherEntry) {
    ASSERT_TRUE(makeZipSet(QDir(dir.path()), "backup.zip"));
    ASSERT_TRUE(joinSet(path("backup.zip"), path("before.zip")));
    const QJsonArray before = describe(path("before.zip"))["entries"].toArray();
    ASSERT_EQ(before.size(), 3);
    WorkerArchiver zip;
    zip.SetMaxVolumeSize(65536);
    zip.SetZipFileName(path("backup.zip"));
    ASSERT_EQ(zip.Count(), 3);
    ASSERT_EQ(zip.Rename({{"small.txt", "renamed.txt", {}, 0}}, 0, TZARenameOpts::zroSpec), 0);
    EXPECT_EQ(zip.SuccessCnt(), 1);
    EXPECT_EQ(zip.Count(), 3);
    EXPECT_TRUE(zip.IsSpanned());
    ASSERT_TRUE(joinSet(path("backup.zip"), path("after.zip")));
    const auto [status, output] = run("unzip", {"-t", "-qq", path("after.zip")});
    EXPECT_EQ(status, 0) << output.constData();
    const QJsonArray after = describe(path("after.zip"))["entries"].toArray();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    // The expected record is the old one with just its name replaced, so the CRC and the
    // compressed bytes must be unchanged.
    QJsonArray renamed = before[2].toArray();
    renamed[0] = "renamed.txt";
    EXPECT_EQ(after[2], renamed);
}

TEST_F(SpanWriteInterop, AZip64RecordAtABoundaryStillJoins) {
    if (!testing_support::fixturesMade())
        GTEST_SKIP() << "the fixtures were not made";
    const QString source = path("many.zip");
    ASSERT_TRUE(QFile::copy(testing_support::fixture("py_many.zip"), source));
    // Declared outside the block so that the offset survives the reader, which is gone before the
    // split begins.
    qint64 record = 0;
    {
        WorkerArchiver reader;
        reader.SetZipFileName(source);
        TZAZipFile& archive = reader.worker().CentralDir().Archive();
        // 70000 entries exceed the 65535 that the 16-bit count of the ordinary end record can
        // express, so the archive needs the Zip64 records.
        ASSERT_EQ(archive.EntryCount(), 70000);
        // The Zip64 record follows the directory; the set's marker moves it 4 bytes on.
        record = archive.CentralOffset + archive.CentralSize + 4;
    }
    WorkerArchiver zip;
    // The limit falls 20 bytes into the 56-byte Zip64 record.
    zip.SetMaxVolumeSize(record + 20);
    ASSERT_EQ(zip.WriteSpan(source, path("cut64.zip")), 0);
    // The first part ends exactly where the record begins, 20 bytes short of the limit: the record
    // moves whole to the next part instead of being cut.
    EXPECT_EQ(QFileInfo(path("cut64001.zip")).size(), record);
    EXPECT_TRUE(QFile::exists(path("cut64002.zip")));
    expectSameAsSource(path("cut64.zip"), source, false);
    QString joined = path("cut64-ours.zip");
    ASSERT_EQ(zip.ReadSpan(path("cut64.zip"), joined), 0);
    const auto [status, output] = run("unzip", {"-t", "-qq", joined});
    EXPECT_EQ(status, 0) << output.constData();
}

}  // namespace
