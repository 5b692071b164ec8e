// The component opening, listing and rewriting the archives zip and Python write, compared with
// what Python's zipfile reads and checked by unzip.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/Windows1252Text.h"
#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/core/CoreFixture.h"
#include "zip/ZipFile.h"

namespace {

using namespace zip;
using testing_support::WorkerArchiver;

QString fixture(const QString& name) {
    return QDir(qEnvironmentVariable("VELMOR_ZIP_FIXTURES")).filePath(name);
}

bool fixturesMade() {
    return QFile::exists(fixture("py_many.json"));
}

bool haveZip() {
    return !QFile::exists(fixture("missing-tools.txt"));
}

QJsonObject described(const QString& name) {
    QFile file(fixture(name + ".json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QByteArray hex(const QJsonValue& value) {
    return QByteArray::fromHex(value.toString().toLatin1());
}

// Standard error joins the output unless `outputOnly`.
std::pair<int, QByteArray> run(const QString& program, const QStringList& arguments,
                               bool outputOnly = false) {
    QProcess process;
    if (!outputOnly)
        process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {-1, {}};
    return {process.exitCode(), process.readAll()};
}

struct OpenRow {
    const char* name;
    bool needsZip;
    bool useDirOnly;
    int count;
    int dirOnly;
    int warning;  // reported once; 0: none
    quint32 sfxOffset;
    bool spanned;
};

TEST(ArchiveOpenInterop, OpensWhatZipAndPythonWrite) {
    if (!fixturesMade())
        GTEST_SKIP() << "python3 is missing: no fixtures were made";
    const OpenRow rows[] = {
        {"py_folders", false, false, 3, 2, 0, 0, false},
        {"py_folders", false, true, 5, 0, 0, 0, false},
        {"zip_comment", true, true, 5, 0, 0, 0, false},
        {"py_many", false, false, 70000, 0, 0, 0, false},
        {"zip_forced64", true, false, 1, 0, 0, 0, false},
        {"zip_encrypted", true, false, 1, 0, 0, 0, false},
        {"stub_cat", true, true, 5, 0, kZipIdStructureWarning, 5000, false},
        {"stub_adjusted", true, true, 5, 0, 0, 5000, false},
        {"trailing", true, true, 5, 0, kZipIdCommentRead, 0, false},
        // The local header follows the spanning marker on the first part.
        {"split", true, false, 1, 0, 0, 4, true},
        {"py_duplicates", false, false, 3, 0, 0, 0, false},
    };
    for (const OpenRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsZip && !haveZip())
            continue;
        WorkerArchiver zip;
        zip.SetUseDirOnlyEntries(row.useDirOnly);
        zip.SetZipFileName(fixture(QString::fromLatin1(row.name) + ".zip"));
        EXPECT_EQ(zip.Count(), row.count);
        EXPECT_EQ(zip.DirOnlyCnt(), row.dirOnly);
        EXPECT_EQ(zip.SFXOffset(), row.sfxOffset);
        EXPECT_EQ(zip.IsSpanned(), row.spanned);
        EXPECT_EQ(zip.WriteOptions().contains(TZAWriteOptsEnum::zwoDiskSpan), row.spanned);
        for (int code : {kZipIdStructureWarning, kZipIdCommentRead})
            EXPECT_EQ(zip.reported(code), code == row.warning ? 1 : 0) << code;

        const QJsonObject expected = described(QString::fromLatin1(row.name));
        if (expected.isEmpty() || zip.DirOnlyCnt() != 0)
            continue;
        EXPECT_EQ(zip.ZipComment(), platform::decodeWindows1252(hex(expected["comment"])));
        for (const QJsonValue& value : expected["entries"].toArray()) {
            const QJsonObject entry = value.toObject();
            const auto view = zip.DirEntry(entry["index"].toInt());
            ASSERT_TRUE(view);
            EXPECT_EQ(view->HeaderName(), hex(entry["name"]));
            EXPECT_EQ(view->UncompressedSize(), entry["uncompressed"].toInteger());
            EXPECT_EQ(view->CompressedSize(), entry["compressed"].toInteger());
            EXPECT_EQ(view->CRC32(), static_cast<quint32>(entry["crc"].toInteger()));
            EXPECT_EQ(view->CompressionMethod(), entry["method"].toInt());
            EXPECT_EQ(view->Flag(), entry["flag"].toInt());
            EXPECT_EQ(view->DateTime(), static_cast<quint32>(entry["date"].toInteger()));
            EXPECT_EQ(view->Encrypted(), (entry["flag"].toInt() & 1) != 0);
        }
    }
}

struct RewriteRow {
    const char* name;
    bool needsZip;
    QStringList unzipOptions;
};

// Name, CRC, sizes, method and flag of every entry, as the component reads them.
QStringList entriesOf(testing_support::ScriptedOperation& core, const QString& path) {
    TZAZipFile archive(core);
    archive.SetFileName(path);
    QStringList lines;
    if (archive.OpenZip(false, false) != 0)
        return {"unreadable"};
    for (int i = 0; i < archive.EntryCount(); ++i) {
        const TZAIRec& entry = *archive.Entry(i);
        lines << QString::fromLatin1(entry.HeaderName().toHex()) + " " +
                     QString::number(entry.CRC32()) + " " +
                     QString::number(entry.CompressedSize()) + " " +
                     QString::number(entry.UncompressedSize()) + " " +
                     QString::number(entry.CompressionMethod()) + " " +
                     QString::number(entry.Flag());
    }
    return lines;
}

TEST(ArchiveOpenInterop, RewritesThatUnzipAndPythonAccept) {
    if (!fixturesMade() || QStandardPaths::findExecutable("unzip").isEmpty())
        GTEST_SKIP() << "python3 or unzip is missing";
    const RewriteRow rows[] = {
        {"zip_recursive", true, {}}, {"zip_encrypted", true, {"-P", "secret"}},
        {"stub_cat", true, {}},      {"py_duplicates", false, {}},
        {"py_many", false, {}},
    };
    testing_support::CoreOwner owner;
    owner.settings.unattended = true;
    testing_support::ScriptedOperation core(owner);
    core.StartUp();
    for (const RewriteRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsZip && !haveZip())
            continue;
        QTemporaryDir dir;
        const QString path = dir.filePath("copy.zip");
        ASSERT_TRUE(QFile::copy(fixture(QString::fromLatin1(row.name) + ".zip"), path));
        const QStringList before = entriesOf(core, path);
        const QByteArray unzipped =
            run("unzip", row.unzipOptions + QStringList{"-p", path}, true).second;
        {
            TZAZipFile source(core);
            source.SetFileName(path);
            ASSERT_EQ(source.OpenZip(false, false), 0);
            source.Close();
            TZAZipCopy copy(core);
            ASSERT_TRUE(copy.CreateTemp("zc", path));
            ASSERT_EQ(copy.WriteFrom(source, true, DuplicateNames::keep), 0);
            source.Close();
            ASSERT_TRUE(copy.Rename(path, false));
        }
        EXPECT_EQ(entriesOf(core, path), before);
        const auto [tested, output] = run("unzip", row.unzipOptions + QStringList{"-t", path});
        EXPECT_EQ(tested, 0) << output.constData();
        EXPECT_FALSE(output.contains("extra bytes")) << output.constData();
        EXPECT_EQ(run("unzip", row.unzipOptions + QStringList{"-p", path}, true).second, unzipped);
        if (!row.unzipOptions.isEmpty())
            continue;
        const auto [checked, result] =
            run("python3", {"-c",
                            "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
                            "print(z.testzip(), len(z.infolist()))",
                            path});
        EXPECT_EQ(checked, 0);
        EXPECT_EQ(result.trimmed(), "None " + QByteArray::number(before.size()));
    }
}

}  // namespace
