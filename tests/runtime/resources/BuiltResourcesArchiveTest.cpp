// The "Resources.zip" the build packs, as the standard tools read it: unzip tests it and prints
// every entry, Python's zipfile tests and reads it, each giving the staged configuration's bytes,
// and zipinfo lists every entry as the component reads it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/interop/InteropTools.h"
#include "tests/zip/interop/ZipinfoListing.h"
#include "zip/archive/HeaderRecord.h"

namespace {

using testing_support::run;
using testing_support::WorkerArchiver;

const QString kArchive = QStringLiteral(VELMOR_STANDARD_ARCHIVE);
const QString kPassword = QStringLiteral(VELMOR_STANDARD_ARCHIVE_PASSWORD);

// The staged configurations the archive packs, by entry name.
QMap<QString, QByteArray> staged() {
    // A QMap keeps its keys sorted, which the comparison of entry names with Python's listing
    // relies on.
    QMap<QString, QByteArray> files;
    const QDir folder(QStringLiteral(VELMOR_CONFIGURATION_ARCHIVE_DIR));
    for (const QString& name : folder.entryList({QStringLiteral("*.tap")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        // A file that cannot be opened is left out of the map, and the archive's entry count then
        // no longer matches it.
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    return files;
}

// Lets a test skip itself on a machine without the tool, so that an absent program does not count
// as a bad archive.
bool missing(const char* tool) {
    return QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

// A DOS date and time as zipinfo prints it, read from its fields rather than through a zone.
QString zipinfoDate(quint32 dos) {
    // Fixed English names, so the text does not depend on the locale of the machine running the
    // test.
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Four bits hold 0 to 15, so 0 and 13 to 15 are possible and name no month; the range check
    // below keeps them from indexing outside the table.
    const quint32 month = (dos >> 21) & 0xF;
    // From the top bit down: 7 bits of years since 1980, 4 of month, 5 of day, 5 of hour, 6 of
    // minute and 5 of seconds halved. For example 0x586570EF has 44, 3, 5, 14, 7 and 15, which
    // gives "2024 Mar 5 14:07:30". The day is not padded, while the time fields are padded to two
    // digits.
    return QStringLiteral("%1 %2 %3 %4:%5:%6")
        .arg((dos >> 25) + 1980)
        .arg(QString::fromLatin1(month >= 1 && month <= 12 ? months[month - 1] : "???"))
        .arg((dos >> 16) & 0x1F)
        .arg((dos >> 11) & 0x1F, 2, 10, QLatin1Char('0'))
        .arg((dos >> 5) & 0x3F, 2, 10, QLatin1Char('0'))
        .arg((dos & 0x1F) * 2, 2, 10, QLatin1Char('0'));
}

TEST(BuiltResourcesArchive, UnzipTestsItAndPrintsTheStagedConfigurations) {
    if (missing("unzip"))
        GTEST_SKIP() << "unzip is missing";
    const QMap<QString, QByteArray> expected = staged();
    // Without this an empty staging folder would make the loop below pass without comparing
    // anything.
    ASSERT_FALSE(expected.isEmpty());
    // -t unpacks every entry in memory and checks its CRC without writing files; -P supplies the
    // password, so unzip does not stop to ask for one.
    const auto [tested, report] = run(
        QStringLiteral("unzip"), {QStringLiteral("-t"), QStringLiteral("-P"), kPassword, kArchive});
    EXPECT_EQ(tested, 0) << report.constData();
    EXPECT_TRUE(report.contains("No errors detected")) << report.constData();
    for (auto entry = expected.begin(); entry != expected.end(); ++entry) {
        SCOPED_TRACE(entry.key().toStdString());
        // -p writes just the entry's contents to standard output, so what is captured can be
        // compared byte for byte with the staged file.
        const auto [printed, bytes] = run(
            QStringLiteral("unzip"),
            {QStringLiteral("-p"), QStringLiteral("-P"), kPassword, kArchive, entry.key()}, true);
        EXPECT_EQ(printed, 0);
        // Compared inside EXPECT_TRUE, so a mismatch prints the message and not both files.
        EXPECT_TRUE(bytes == entry.value()) << "unzip -p gives other bytes";
    }
}

TEST(BuiltResourcesArchive, PythonTestsItAndReadsTheStagedConfigurations) {
    if (missing("python3"))
        GTEST_SKIP() << "python3 is missing";
    // The script receives the archive and the password as arguments. It sends each entry as hex
    // because JSON text cannot carry arbitrary bytes, and it encodes the password because zipfile
    // wants bytes.
    const auto [read, json] =
        run(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, json, zipfile\n"
                            "z = zipfile.ZipFile(sys.argv[1])\n"
                            "z.setpassword(sys.argv[2].encode())\n"
                            "bad = z.testzip()\n"
                            "print(json.dumps({'bad': bad, 'entries': {i.filename: "
                            "z.read(i).hex() for i in z.infolist()}}))"),
             kArchive, kPassword},
            true);
    ASSERT_EQ(read, 0) << json.constData();
    const QJsonObject result = QJsonDocument::fromJson(json).object();
    // testzip() returns None when every entry reads well, which JSON turns into null, and
    // otherwise the name of the first bad entry. If the output were not valid JSON, the member
    // would be undefined and not null, so this fails then too.
    EXPECT_TRUE(result[QStringLiteral("bad")].isNull()) << json.constData();
    const QJsonObject entries = result[QStringLiteral("entries")].toObject();
    const QMap<QString, QByteArray> expected = staged();
    ASSERT_FALSE(expected.isEmpty());
    // Both key lists are sorted, so the order of entries in the archive does not matter; an extra
    // or a missing entry fails here.
    EXPECT_EQ(entries.keys(), expected.keys());
    for (auto entry = expected.begin(); entry != expected.end(); ++entry) {
        SCOPED_TRACE(entry.key().toStdString());
        EXPECT_TRUE(QByteArray::fromHex(entries[entry.key()].toString().toLatin1()) ==
                    entry.value())
            << "Python reads other bytes";
    }
}

TEST(BuiltResourcesArchive, ZipinfoListsTheEntriesAsTheComponentReadsThem) {
    if (missing("zipinfo"))
        GTEST_SKIP() << "zipinfo (the unzip package) is missing";
    // -v prints a long description of each entry, one labelled field per line; the labels used as
    // keys below are zipinfo's own wording.
    const auto [listedBy, listing] =
        run(QStringLiteral("zipinfo"), {QStringLiteral("-v"), kArchive}, true);
    ASSERT_EQ(listedBy, 0);
    const testing_support::ZipinfoListing listed =
        testing_support::parseZipinfo(QString::fromLocal8Bit(listing));

    WorkerArchiver zip;
    zip.SetZipFileName(kArchive);
    // Fatal, because the counts and entries below mean nothing if the component could not open the
    // archive.
    ASSERT_EQ(zip.ErrCode(), 0);
    EXPECT_EQ(zip.Count(), staged().size());
    ASSERT_EQ(listed.totalEntries, zip.Count());
    // The loop indexes the parsed listing by the component's entry numbers, so the sizes must
    // agree before it starts.
    ASSERT_EQ(listed.entries.size(), static_cast<size_t>(zip.Count()));
    for (int index = 0; index < zip.Count(); ++index) {
        const auto entry = zip.DirEntry(index);
        SCOPED_TRACE(entry->FileName().toStdString());
        // The line breaks and the indent are part of the search, so a name that is merely the end
        // or the beginning of a longer one does not match.
        EXPECT_TRUE(listing.contains("\n  " + entry->FileName().toUtf8() + "\n"))
            << "zipinfo names no such entry";
        // Entries are paired by position, so the component and zipinfo must also list them in the
        // same order.
        const QMap<QString, QString>& field = listed.entries.at(index).fields;
        // A label that zipinfo did not print yields an empty string, so it fails the comparison
        // and the key is shown.
        const auto is = [&](const char* key, const QString& value) {
            EXPECT_EQ(field.value(QString::fromLatin1(key)), value) << key;
        };
        is("offset of local header from start of archive",
           QString::number(entry->RelOffLocalHdr()));
        is("compression method", entry->CompressionMethod() == 0 ? QStringLiteral("none (stored)")
                                                                 : QStringLiteral("deflated"));
        is("file security status",
           entry->Encrypted() ? QStringLiteral("encrypted") : QStringLiteral("not encrypted"));
        // Bit 3 of the flags says that the sizes and CRC follow the data in a separate descriptor,
        // which zipinfo calls the extended local header.
        is("extended local header",
           entry->Flag() & 8 ? QStringLiteral("yes") : QStringLiteral("no"));
        is("file last modified on (DOS date/time)", zipinfoDate(entry->DateTime()));
        // Eight lowercase hex digits with leading zeros, so 0x1A2B is expected as "00001a2b".
        is("32-bit CRC value (hex)",
           QStringLiteral("%1").arg(entry->CRC32(), 8, 16, QLatin1Char('0')));
        is("compressed size", QStringLiteral("%1 bytes").arg(entry->CompressedSize()));
        is("uncompressed size", QStringLiteral("%1 bytes").arg(entry->UncompressedSize()));
        is("length of extra field", QStringLiteral("%1 bytes").arg(entry->ExtraFieldLength()));
        is("length of file comment", QStringLiteral("%1 characters").arg(entry->FileCommentLen()));
        // The security status above only shows that both readers agree; this requires that the
        // answer is "encrypted".
        EXPECT_TRUE(entry->Encrypted()) << "the configurations are packed with a password";
    }
}

}  // namespace
