// The component opening, listing and rewriting the archives zip and Python write, compared with
// what Python's zipfile reads and what Info-ZIP's zipinfo lists, and checked by unzip.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/text/Windows1252Text.h"
#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/core/CoreFixture.h"
#include "tests/zip/interop/InteropTools.h"
#include "tests/zip/interop/ZipinfoListing.h"
#include "zip/archive/DosDates.h"
#include "zip/archive/ZipFile.h"

namespace {

using namespace zip;
using testing_support::fixture;
using testing_support::fixturesMade;
using testing_support::haveZip;
using testing_support::run;
using testing_support::WorkerArchiver;

// An empty object stands for a missing description. The opening test then checks just the row's
// own figures and leaves out the entry comparison, so a fixture may come without a JSON file.
QJsonObject described(const QString& name) {
    QFile file(fixture(name + ".json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QByteArray hex(const QJsonValue& value) {
    return QByteArray::fromHex(value.toString().toLatin1());
}

// What opening one fixture must give. The counts depend on the folder option, so one archive can
// have a row for each setting.
struct OpenRow {
    const char* name;
    bool needsZip;
    // When set, folder entries are part of the count; otherwise they are left out and counted
    // apart. py_folders has five entries: 3 and 2 without the option, 5 and 0 with it.
    bool useDirOnly;
    int count;
    int dirOnly;
    int warning;  // reported once; 0: none
    // Bytes that come before the archive proper: 5000 for both stub fixtures, although only
    // stub_cat must raise the structure warning.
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
        // The option goes first because naming the file is what loads the archive, and the counts
        // are read straight after.
        zip.SetUseDirOnlyEntries(row.useDirOnly);
        zip.SetZipFileName(fixture(QString::fromLatin1(row.name) + ".zip"));
        EXPECT_EQ(zip.Count(), row.count);
        EXPECT_EQ(zip.DirOnlyCnt(), row.dirOnly);
        EXPECT_EQ(zip.SFXOffset(), row.sfxOffset);
        EXPECT_EQ(zip.IsSpanned(), row.spanned);
        // Opening a spanned archive must also switch the write option on, and opening any other
        // must leave it off.
        EXPECT_EQ(zip.WriteOptions().contains(TZAWriteOptsEnum::zwoDiskSpan), row.spanned);
        // Both codes are checked for every row, so an unexpected warning fails as surely as a
        // missing or repeated one. A row with 0 expects neither.
        for (int code : {kZipIdStructureWarning, kZipIdCommentRead})
            EXPECT_EQ(zip.reported(code), code == row.warning ? 1 : 0) << code;

        const QJsonObject expected = described(QString::fromLatin1(row.name));
        // The description numbers all entries of the archive. Once folder entries are left out,
        // the component's indexes no longer line up with those numbers, so such a row stops at the
        // counts.
        if (expected.isEmpty() || zip.DirOnlyCnt() != 0)
            continue;
        // The description holds the comment's bytes and the component gives text, so the bytes are
        // decoded as Windows-1252 before comparing.
        EXPECT_EQ(zip.ZipComment(), platform::decodeWindows1252(hex(expected["comment"])));
        for (const QJsonValue& value : expected["entries"].toArray()) {
            const QJsonObject entry = value.toObject();
            // The view may be null, so it is asserted before the first use.
            const auto view = zip.DirEntry(entry["index"].toInt());
            ASSERT_TRUE(view);
            EXPECT_EQ(view->HeaderName(), hex(entry["name"]));
            EXPECT_EQ(view->UncompressedSize(), entry["uncompressed"].toInteger());
            EXPECT_EQ(view->CompressedSize(), entry["compressed"].toInteger());
            // Goes through a 64-bit integer, as the upper half of the 32-bit range doesn't fit an
            // int.
            EXPECT_EQ(view->CRC32(), static_cast<quint32>(entry["crc"].toInteger()));
            EXPECT_EQ(view->CompressionMethod(), entry["method"].toInt());
            EXPECT_EQ(view->Flag(), entry["flag"].toInt());
            EXPECT_EQ(view->DateTime(), static_cast<quint32>(entry["date"].toInteger()));
            EXPECT_EQ(view->Encrypted(), (entry["flag"].toInt() & 1) != 0);
        }
    }
}

// A DOS date and time as zipinfo -v writes it: "2024 Mar 5 07:08:10".
QString zipinfoDate(quint32 dosDateTime) {
    // The C locale keeps month names English whatever the system language, as in zipinfo's output.
    // The conversion to local time matters because a DOS date has no zone and zipinfo prints its
    // fields unchanged.
    return QLocale::c().toString(DosDateToDateTime(dosDateTime).toLocalTime(),
                                 QStringLiteral("yyyy MMM d hh:mm:ss"));
}

// What the component's views give for each entry against Info-ZIP's own listing of the archive.
TEST(ArchiveOpenInterop, ListsEveryEntryAsZipinfoDoes) {
    if (!fixturesMade())
        GTEST_SKIP() << "python3 is missing: no fixtures were made";
    const QString zipinfo = QStandardPaths::findExecutable(QStringLiteral("zipinfo"));
    if (zipinfo.isEmpty())
        GTEST_SKIP() << "zipinfo (the unzip package) is missing";
    const struct {
        const char* name;
        bool needsZip;
    } rows[] = {{"py_folders", false},   {"py_duplicates", false}, {"py_forced64", false},
                {"zip_comment", true},   {"zip_forced64", true},   {"zip_encrypted", true},
                {"zip_recursive", true}, {"stub_adjusted", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = fixture(QString::fromLatin1(row.name) + ".zip");
        if ((row.needsZip && !haveZip()) || !QFile::exists(path))
            continue;
        const auto [status, output] = run(zipinfo, {QStringLiteral("-v"), path}, true);
        // 1 is a warning, such as bytes before the archive.
        ASSERT_LE(status, 1) << output.toStdString();
        const testing_support::ZipinfoListing listed =
            testing_support::parseZipinfo(QString::fromLocal8Bit(output));

        WorkerArchiver zip;
        // zipinfo lists folders as well, so they must be counted here, or the indexes and totals
        // would not match.
        zip.SetUseDirOnlyEntries(true);
        zip.SetZipFileName(path);
        // Both counts are asserted before the loop, which uses zipinfo's indexes to ask the
        // component for views.
        ASSERT_EQ(zip.Count(), listed.totalEntries);
        ASSERT_EQ(listed.entries.size(), static_cast<std::size_t>(zip.Count()));
        for (const auto& [index, entry] : listed.entries) {
            SCOPED_TRACE(index);
            const auto view = zip.DirEntry(index);
            ASSERT_TRUE(view);
            // An absent label yields an empty string and so fails under its own key.
            const auto is = [&](const char* key, const QString& value) {
                EXPECT_EQ(entry.fields.value(QString::fromLatin1(key)), value) << key;
            };
            is("compression method", view->CompressionMethod() == 0
                                         ? QStringLiteral("none (stored)")
                                         : QStringLiteral("deflated"));
            is("file security status",
               view->Encrypted() ? QStringLiteral("encrypted") : QStringLiteral("not encrypted"));
            is("extended local header",
               view->Flag() & 8 ? QStringLiteral("yes") : QStringLiteral("no"));
            is("file last modified on (DOS date/time)", zipinfoDate(view->DateTime()));
            is("32-bit CRC value (hex)",
               QStringLiteral("%1").arg(view->CRC32(), 8, 16, QLatin1Char('0')));
            is("compressed size", QStringLiteral("%1 bytes").arg(view->CompressedSize()));
            is("uncompressed size", QStringLiteral("%1 bytes").arg(view->UncompressedSize()));
        }
    }
}

struct RewriteRow {
    const char* name;
    bool needsZip;
    // Placed before unzip's own switches in each call. A row that has any is also left out of the
    // Python check, which passes no password.
    QStringList unzipOptions;
};

// Name, CRC, sizes, method and flag of every entry, as the component reads them.
QStringList entriesOf(testing_support::ScriptedOperation& core, const QString& path) {
    TZAZipFile archive(core);
    archive.SetFileName(path);
    QStringList lines;
    // A failed open gives one marker line. Two unreadable archives would compare equal, but the
    // rewriting test asserts its own open of the same file in between.
    if (archive.OpenZip(false, false) != 0)
        return {"unreadable"};
    for (int i = 0; i < archive.EntryCount(); ++i) {
        const TZAIRec& entry = *archive.Entry(i);
        // The name is written in hex so that bytes of any encoding compare exactly. Offsets are
        // not in the line, because a rewritten archive may place its entries elsewhere.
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
    // Set before the operation is built on this owner and started; the one operation then serves
    // all rows.
    owner.settings.unattended = true;
    testing_support::ScriptedOperation core(owner);
    core.StartUp();
    for (const RewriteRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsZip && !haveZip())
            continue;
        // A new folder for each row: the archive gets replaced below, so the work is done on a
        // copy and the fixture stays as it was.
        QTemporaryDir dir;
        const QString path = dir.filePath("copy.zip");
        ASSERT_TRUE(QFile::copy(fixture(QString::fromLatin1(row.name) + ".zip"), path));
        // The entry list and the unzipped contents must be taken now, since the rewritten archive
        // will have the same path.
        const QStringList before = entriesOf(core, path);
        const QByteArray unzipped =
            run("unzip", row.unzipOptions + QStringList{"-p", path}, true).second;
        {
            // This scope ends the source and the copy before the result is read back and handed to
            // the tools.
            TZAZipFile source(core);
            source.SetFileName(path);
            ASSERT_EQ(source.OpenZip(false, false), 0);
            // Closed once its entries are loaded, so WriteFrom starts from a source that isn't
            // open. It is closed again after the copying, because the rename puts the new file
            // where the source lies.
            source.Close();
            TZAZipCopy copy(core);
            ASSERT_TRUE(copy.CreateTemp("zc", path));
            // Entries that share a name must all survive: dropping one would shorten the list
            // compared below, which for py_duplicates has three lines.
            ASSERT_EQ(copy.WriteFrom(source, true, DuplicateNames::keep), 0);
            source.Close();
            ASSERT_TRUE(copy.Rename(path, false));
        }
        // Lists compare in order, so the rewrite must keep the sequence of entries as well as
        // their fields.
        EXPECT_EQ(entriesOf(core, path), before);
        const auto [tested, output] = run("unzip", row.unzipOptions + QStringList{"-t", path});
        EXPECT_EQ(tested, 0) << output.constData();
        // unzip prints this when data lies before the archive that its offsets don't account for.
        // It matters most for stub_cat, which raises the structure warning when opened.
        EXPECT_FALSE(output.contains("extra bytes")) << output.constData();
        // With -p unzip writes the contents of all entries one after another, so equal output
        // means equal data in the same order.
        EXPECT_EQ(run("unzip", row.unzipOptions + QStringList{"-p", path}, true).second, unzipped);
        if (!row.unzipOptions.isEmpty())
            continue;
        // testzip gives None if no entry is damaged, and the number after it must equal the
        // entries counted before the rewrite: "None 3" for py_duplicates.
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
