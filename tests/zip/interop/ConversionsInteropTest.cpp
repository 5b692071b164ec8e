// Programs and sets the conversions write, as unzip and Python read them: the archive behind a
// program is whole with no bytes unaccounted for, and a set with its program joins back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/SyntheticStub.h"
#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/interop/SpanSets.h"

namespace {

using testing_support::haveZipTool;
using testing_support::run;
using testing_support::WorkerArchiver;
using testing_support::writeSpanSources;

// Every entry's name with the SHA-256 of its expanded bytes, and Python's own test.
const char* const kContents = R"(
import sys, json, zipfile, hashlib
z = zipfile.ZipFile(sys.argv[1])
print(json.dumps({"test": z.testzip(),
                  "entries": {i.filename: hashlib.sha256(z.read(i)).hexdigest()
                              for i in z.infolist()}}))
)";

QJsonObject contentsOf(const QString& archive) {
    const auto [status, output] = run("python3", {"-c", kContents, archive}, true);
    EXPECT_EQ(status, 0) << output.constData();
    return QJsonDocument::fromJson(output).object();
}

class ConversionsInterop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveZipTool())
            GTEST_SKIP() << "zip is not installed";
        qputenv("XDG_DATA_HOME", trash.path().toUtf8());
        QStringList arguments = {"-q", path("a.zip")};
        arguments << writeSpanSources(QDir(dir.path()));
        QProcess maker;
        maker.setWorkingDirectory(dir.path());
        maker.start("zip", arguments);
        ASSERT_TRUE(maker.waitForFinished(60000) && maker.exitCode() == 0);
        source = contentsOf(path("a.zip"))["entries"].toObject();
        ASSERT_EQ(source.size(), 3);
        QFile stub(path("ZASFX.BIN"));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write(testing_support::syntheticStub());
        stub.close();
        zip.SetSFXPath(path("ZASFX.BIN"));
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // unzip tests it without a word about bytes before the archive; Python reads the entries.
    void expectWhole(const QString& archive, const QJsonObject& entries) {
        const auto [status, output] = run("unzip", {"-t", archive});
        EXPECT_EQ(status, 0) << output.constData();
        EXPECT_FALSE(output.contains("extra bytes")) << output.constData();
        const QJsonObject read = contentsOf(archive);
        EXPECT_TRUE(read["test"].isNull());
        EXPECT_EQ(read["entries"].toObject(), entries);
    }

    QTemporaryDir trash;
    QTemporaryDir dir;
    QJsonObject source;
    WorkerArchiver zip;
};

TEST_F(ConversionsInterop, AProgramAndThePlainArchiveBackAreWhole) {
    zip.SetZipFileName(path("a.zip"));
    ASSERT_EQ(zip.ConvertToSFX(), 0);
    EXPECT_EQ(zip.ZipFileName(), path("a.exe"));
    EXPECT_EQ(zip.IsZipSFX(path("a.exe")), 20);
    expectWhole(path("a.exe"), source);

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
    const QByteArray program = before.read(zip.SFXOffset());
    before.close();
    zip.SetFSpecArgs({"small.txt"});
    ASSERT_EQ(zip.Delete(), 0);
    QFile after(path("a.exe"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.read(program.size()), program);
    EXPECT_EQ(zip.IsZipSFX(path("a.exe")), 20);
    QJsonObject kept = source;
    kept.remove("small.txt");
    expectWhole(path("a.exe"), kept);
}

TEST_F(ConversionsInterop, ASetWithItsProgramJoinsBackWhole) {
    zip.SetZipFileName(path("a.zip"));
    zip.SetMaxVolumeSize(64 * 1024);
    zip.SetMinFreeVolumeSize(1024);
    ASSERT_EQ(zip.ConvertToSpanSFX(path("prog.exe")), 0);
    EXPECT_TRUE(QFile::exists(path("prog002.zip")));
    EXPECT_EQ(zip.IsZipSFX(path("prog.exe")), 2068);
    EXPECT_EQ(zip.Count(), 3);
    QString joined = path("joined.zip");
    ASSERT_EQ(zip.ReadSpan(path("prog.exe"), joined), 0);
    expectWhole(joined, source);
}

}  // namespace
