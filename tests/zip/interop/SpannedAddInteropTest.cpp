// The engine adding to a multi-part set: the set written again holds every old entry and the
// new one, in the old set's naming, checked by unzip and Python on its join.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdlib>

#include "tests/support/TempDataFolder.h"
#include "tests/zip/interop/SpanSets.h"
#include "zip/TZipArchiver.h"

namespace {

using namespace zip;
using testing_support::haveZipTool;
using testing_support::joinSet;
using testing_support::makeZipSet;
using testing_support::run;
using testing_support::TempDataFolder;
using testing_support::writeSpanSources;

// Every entry's name with the SHA-256 of its expanded bytes; Python checks each CRC on the way.
const char* const kContents = R"(
import sys, json, zipfile, hashlib
z = zipfile.ZipFile(sys.argv[1])
print(json.dumps({i.filename: hashlib.sha256(z.read(i)).hexdigest() for i in z.infolist()}))
)";

QJsonObject contentsOf(const QString& archive) {
    const auto [status, output] = run("python3", {"-c", kContents, archive}, true);
    EXPECT_EQ(status, 0) << output.constData();
    return QJsonDocument::fromJson(output).object();
}

class SpannedAddInterop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveZipTool())
            GTEST_SKIP() << "zip is not installed";
        const char* engine = std::getenv("VELMOR_ZIPENGINE_MODULE");
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(engine),
                                data_.filePath(QStringLiteral("ZipEngine190.so"))));
        qputenv("XDG_DATA_HOME", trash_.path().toUtf8());
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    TempDataFolder data_;
    QTemporaryDir trash_;
};

TEST_F(SpannedAddInterop, TheEnginesAddToASetHoldsTheOldEntriesAndTheNewOne) {
    struct Row {
        const char* name;
        bool zipMade;
        TZAAddOpts options;
        QString firstPart;
    };
    const Row rows[] = {
        {"a zip -s set, plain add", true, {}, "backup.z01"},
        {"a numbered set, update", false, {TZAAddOptsEnum::AddUpdate}, "backup001.zip"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir work;
        QTemporaryDir scratch;
        const QDir folder(work.path());
        const QString set = folder.filePath("backup.zip");
        TZipArchiver zip;
        zip.SetUnattended(true);
        zip.SetTempDir(scratch.path());
        zip.SetMaxVolumeSize(65536);
        if (row.zipMade) {
            ASSERT_TRUE(makeZipSet(folder, "backup.zip"));
        } else {
            QStringList arguments = {"-q", folder.filePath("source.zip")};
            arguments << writeSpanSources(folder);
            QProcess maker;
            maker.setWorkingDirectory(work.path());
            maker.start("zip", arguments);
            ASSERT_TRUE(maker.waitForFinished(60000) && maker.exitCode() == 0);
            ASSERT_EQ(zip.WriteSpan(folder.filePath("source.zip"), set), 0);
        }
        ASSERT_TRUE(QFile::exists(folder.filePath(row.firstPart)));
        ASSERT_TRUE(joinSet(set, folder.filePath("before.zip")));
        QJsonObject expected = contentsOf(folder.filePath("before.zip"));
        ASSERT_EQ(expected.size(), 3);

        const QByteArray bytes = QByteArray("a line added to the set\n").repeated(500);
        QFile added(folder.filePath("added.txt"));
        ASSERT_TRUE(added.open(QIODevice::WriteOnly));
        added.write(bytes);
        added.close();
        zip.SetZipFileName(set);
        ASSERT_TRUE(zip.IsSpanned());
        zip.SetRootDir(work.path());
        zip.SetWriteOptions({TZAWriteOptsEnum::zwoDiskSpan});
        zip.SetAddOptions(row.options);
        zip.SetFSpecArgs({"added.txt"});
        EXPECT_EQ(zip.Add(), 0);
        EXPECT_EQ(zip.worker().SuccessCnt(), 1);

        EXPECT_TRUE(QFile::exists(folder.filePath(row.firstPart)));
        const QString joined = folder.filePath("after.zip");
        ASSERT_TRUE(joinSet(set, joined));
        const auto [status, output] = run("unzip", {"-t", "-qq", joined});
        EXPECT_EQ(status, 0) << output.constData();
        expected.insert("added.txt",
                        QString::fromLatin1(
                            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        EXPECT_EQ(contentsOf(joined), expected);
        EXPECT_EQ(zip.Count(), 4);
        EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

}  // namespace
