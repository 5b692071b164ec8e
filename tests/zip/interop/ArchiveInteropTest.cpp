// The component against the archives other tools write and read: the fixtures made by zip and
// Python, and an archive written here checked by unzip and Python.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/zip/RecordOwnerDouble.h"
#include "tests/zip/ZipBytes.h"
#include "tests/zip/interop/ZipinfoListing.h"
#include "zip/archive/EndOfCentral.h"
#include "zip/archive/HeaderRecord.h"

namespace {

using namespace zip;
using testing_support::RecordOwnerDouble;
using testing_support::zipbytes::crcOf;

// Gives an empty string when the variable is unset. Qt treats an empty directory path as the
// working directory, so callers must test for emptiness before building a path from this.
QString fixtures() {
    return qEnvironmentVariable("VELMOR_ZIP_FIXTURES");
}

// A file that can't be opened and text that isn't a JSON object both end as an empty object, with
// no error of its own. Numbers looked up in it then read as 0 and strings as empty, so a caller
// that needs real expectations has to check for emptiness first.
QJsonObject expectationsOf(const QString& name) {
    QFile file(QDir(fixtures()).filePath(name + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Names, extra fields and comments are raw bytes in any encoding, which JSON text can't hold
// directly, so they are kept as hex digits: "636166c3a9" becomes the five UTF-8 bytes of "café". A
// missing key gives an empty array, the same as an empty field.
QByteArray hex(const QJsonValue& value) {
    return QByteArray::fromHex(value.toString().toLatin1());
}

// Runs a tool; its exit code and output.
std::pair<int, QString> run(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Error text joins the normal output, so a failed check can print what the tool complained
    // about. It also means that a stray warning breaks a test which compares the whole output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The wait also fails when the program can't be started, not just after 60 seconds. The -1
    // returned then differs from the 0 the callers expect, and destroying the QProcess kills a
    // tool that is still running.
    if (!process.waitForFinished(60000))
        return {-1, QString()};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

struct Fixture {
    const char* name;
    // True for fixtures that exist only where the zip tool was present; those rows are passed over
    // without it.
    bool needsZip;
};

TEST(ArchiveInterop, ReadsWhatZipAndPythonWrite) {
    // The one JSON file stands for the whole set: without it the test is skipped rather than
    // failed.
    if (fixtures().isEmpty() || !QFile::exists(QDir(fixtures()).filePath("py_many.json")))
        GTEST_SKIP() << "python3 is missing: no fixtures were made";
    const bool haveZip = !QFile::exists(QDir(fixtures()).filePath("missing-tools.txt"));
    const Fixture rows[] = {
        {"zip_recursive", true}, {"zip_comment", true},   {"zip_forced64", true},
        {"zip_encrypted", true}, {"zip_non_ascii", true}, {"py_many", false},
        {"py_forced64", false},  {"py_utf8", false},      {"hand_unicode", false},
    };
    for (const Fixture& row : rows) {
        SCOPED_TRACE(row.name);
        // A plain continue, because GTEST_SKIP would leave the whole test and the rows made by
        // Python would go unchecked.
        if (row.needsZip && !haveZip) {
            std::printf("zip is missing: %s skipped\n", row.name);
            continue;
        }
        const QJsonObject expected = expectationsOf(QString::fromLatin1(row.name));
        // Stops here on a missing or broken JSON file; otherwise the archive would be compared
        // with zeros and empty strings, and the failures would point at the reader.
        ASSERT_FALSE(expected.isEmpty());
        RecordOwnerDouble owner;
        owner.file.SetFileName(QDir(fixtures()).filePath(QString::fromLatin1(row.name) + ".zip"));
        // Has to run before the totals, offset and comment below are looked at, since it is the
        // step that finds the end-of-central record. A negative result is a failure.
        ASSERT_GE(owner.file.CheckEOC(false), 0);
        // An assertion, because this count drives the loop below: a wrong one would read past the
        // central headers or stop short of them.
        ASSERT_EQ(owner.file.TotalEntries, expected["total"].toInt());
        EXPECT_EQ(owner.file.CentralOffset, expected["centralOffset"].toInteger());
        EXPECT_EQ(owner.file.ZipComment(), hex(expected["comment"]));

        // Records are read from wherever the file stands, so it must be placed on the first
        // central header. Seek returns the position reached, which is why the result is compared
        // with the offset asked for.
        ASSERT_EQ(owner.file.Seek(owner.file.CentralOffset, 0), owner.file.CentralOffset);
        const QJsonArray entries = expected["entries"].toArray();
        // Cursor into the described entries, which may be only some of the archive's and must be
        // in rising index order. If they had indexes 0 and 5, records 1 to 4 would be read and
        // passed over while the cursor waits at 1, and record 5 would move it to 2.
        qsizetype next = 0;
        for (int index = 0; index < owner.file.TotalEntries; ++index) {
            TZAIRec record(owner);
            // Undescribed entries are read too: headers vary in length, and only reading one
            // brings the file to the next.
            ASSERT_GE(record.Read(), 0) << index;
            // The bounds test comes first so that the array isn't indexed past its end once the
            // last described entry has been used.
            if (next >= entries.size() || entries[next]["index"].toInt() != index)
                continue;
            const QJsonObject entry = entries[next++].toObject();
            SCOPED_TRACE(index);
            EXPECT_EQ(record.HeaderName(), hex(entry["name"]));
            EXPECT_EQ(record.ExtraField(), hex(entry["extra"]));
            EXPECT_EQ(record.StoredComment(), hex(entry["comment"]));
            EXPECT_EQ(record.UncompressedSize(), entry["uncompressed"].toInteger());
            EXPECT_EQ(record.CompressedSize(), entry["compressed"].toInteger());
            // Read as a 64-bit integer because a CRC can reach 4294967295; toInt would give 0 for
            // a value beyond the int range.
            EXPECT_EQ(record.CRC32(), entry["crc"].toInteger());
            EXPECT_EQ(record.CompressionMethod(), entry["method"].toInt());
            EXPECT_EQ(record.Flag(), entry["flag"].toInt());
            EXPECT_EQ(record.VersionMadeBy(), entry["madeBy"].toInt());
            EXPECT_EQ(record.VersionNeeded(), entry["needed"].toInt());
            EXPECT_EQ(record.RelOffLocalHdr(), entry["offset"].toInteger());
            EXPECT_EQ(record.DateTime(), entry["date"].toInteger());
            EXPECT_EQ(record.IntFileAttrib(), entry["internal"].toInt());
            EXPECT_EQ(record.ExtFileAttrib(), entry["external"].toInteger());
            // The local header lies elsewhere in the same file, so the place after this central
            // header is kept before the check and restored after it. Without that the next Read
            // would start from the wrong bytes.
            const qint64 nextHeader = owner.file.Position();
            EXPECT_EQ(record.CheckLocalHeader(), 0);
            ASSERT_EQ(owner.file.Seek(nextHeader, 0), nextHeader);
        }
        // Proves that the cursor passed every described entry. One whose index is out of order or
        // beyond the total would otherwise go unnoticed, as the loop just skips what doesn't
        // match.
        EXPECT_EQ(next, entries.size());
    }
}

// The low byte holds the version as tens and units, the high byte the host system, which is masked
// off. For 0x031E the low byte is 30, giving "3.0"; 45 gives "4.5".
QString versionText(int version) {
    const int low = version & 0xFF;
    return QStringLiteral("%1.%2").arg(low / 10).arg(low % 10);
}

// The tags of the extra field's blocks, as a reader walks them.
QList<int> extraTags(const QByteArray& extra) {
    QList<int> tags;
    // Needs a whole four-byte block header, so a tail of one to three bytes is ignored. A block
    // whose length runs past the end still has its tag listed; the position then lies beyond the
    // size and the walk stops.
    for (qsizetype at = 0; at + 4 <= extra.size();) {
        // The cast keeps bytes above 0x7F from widening to negative numbers where char is signed.
        // Indexes count from the current block, as the position is captured by reference.
        const auto byte = [&](qsizetype i) { return static_cast<quint8>(extra[at + i]); };
        // Tags and lengths are little-endian: the bytes 75 70 give 0x75 | 0x70 << 8, which is
        // 0x7075.
        tags << (byte(0) | byte(1) << 8);
        // The stored length leaves out the four header bytes, so they are added. A block with
        // length 5 at position 0 puts the next one at 9.
        at += 4 + (byte(2) | byte(3) << 8);
    }
    return tags;
}

// Each fixture's central headers against what Info-ZIP's own reader lists. Of a big archive
// only the entries the fixture describes are listed.
TEST(ArchiveInterop, ReadsTheCentralHeadersAsZipinfoListsThem) {
    if (fixtures().isEmpty() || !QFile::exists(QDir(fixtures()).filePath("py_many.json")))
        GTEST_SKIP() << "python3 is missing: no fixtures were made";
    const QString zipinfo = QStandardPaths::findExecutable(QStringLiteral("zipinfo"));
    if (zipinfo.isEmpty())
        GTEST_SKIP() << "zipinfo (the unzip package) is missing";
    for (const char* name :
         {"zip_recursive", "zip_comment", "zip_forced64", "zip_encrypted", "zip_non_ascii",
          "py_many", "py_forced64", "py_utf8", "hand_unicode"}) {
        SCOPED_TRACE(name);
        const QString path = QDir(fixtures()).filePath(QString::fromLatin1(name) + ".zip");
        // Here the archive's own absence decides, in place of a flag for each row.
        if (!QFile::exists(path)) {
            std::printf("zip is missing: %s skipped\n", name);
            continue;
        }
        const QJsonObject expected = expectationsOf(QString::fromLatin1(name));
        QStringList arguments{QStringLiteral("-v"), path};
        // Names given after the archive limit zipinfo to those members, which keeps the listing of
        // the 70000-entry fixture small. With up to 100 entries no name is passed and everything
        // is listed.
        if (expected["total"].toInt() > 100) {
            for (const QJsonValue entry : expected["entries"].toArray())
                arguments << QString::fromLatin1(hex(entry["name"]));
        }
        const auto [status, output] = run(zipinfo, arguments);
        ASSERT_EQ(status, 0) << output.toStdString();
        const testing_support::ZipinfoListing listed = testing_support::parseZipinfo(output);
        // With nothing listed the loop below would compare nothing and the final count would match
        // at 0 == 0, so an empty listing has to fail here.
        ASSERT_FALSE(listed.entries.empty());

        RecordOwnerDouble owner;
        owner.file.SetFileName(path);
        ASSERT_GE(owner.file.CheckEOC(false), 0);
        EXPECT_EQ(owner.file.TotalEntries, listed.totalEntries);
        EXPECT_EQ(owner.file.CentralSize, listed.centralSize);
        EXPECT_EQ(owner.file.CentralOffset, listed.centralOffset);
        ASSERT_EQ(owner.file.Seek(owner.file.CentralOffset, 0), owner.file.CentralOffset);
        // Counts the listed entries that were met in the archive; the check after the loop then
        // fails if zipinfo listed an index the component never reached.
        std::size_t compared = 0;
        for (int index = 0; index < owner.file.TotalEntries; ++index) {
            TZAIRec record(owner);
            ASSERT_GE(record.Read(), 0) << index;
            const auto found = listed.entries.find(index);
            if (found == listed.entries.end())
                continue;
            ++compared;
            SCOPED_TRACE(index);
            const QMap<QString, QString>& field = found->second.fields;
            // Compares with zipinfo's wording for one label. A label absent from the listing gives
            // an empty string, which fails the comparison and names the key.
            const auto is = [&](const char* key, const QString& value) {
                EXPECT_EQ(field.value(QString::fromLatin1(key)), value) << key;
            };
            is("offset of local header from start of archive",
               QString::number(record.RelOffLocalHdr()));
            is("version of encoding software", versionText(record.VersionMadeBy()));
            is("minimum software version required to extract", versionText(record.VersionNeeded()));
            // Any method but 0 is expected to be listed as deflated, so a fixture using a third
            // method would need its own case here.
            is("compression method", record.CompressionMethod() == 0
                                         ? QStringLiteral("none (stored)")
                                         : QStringLiteral("deflated"));
            // Bit 0 of the flags marks encryption.
            is("file security status",
               record.Flag() & 1 ? QStringLiteral("encrypted") : QStringLiteral("not encrypted"));
            // Bit 3 says that CRC and sizes follow the data in a separate descriptor, which
            // zipinfo calls an extended local header.
            is("extended local header",
               record.Flag() & 8 ? QStringLiteral("yes") : QStringLiteral("no"));
            // Eight lower-case hex digits with leading zeros, as zipinfo prints them: 0xAB12CD
            // becomes "00ab12cd".
            is("32-bit CRC value (hex)",
               QStringLiteral("%1").arg(record.CRC32(), 8, 16, QLatin1Char('0')));
            is("compressed size", QStringLiteral("%1 bytes").arg(record.CompressedSize()));
            is("uncompressed size", QStringLiteral("%1 bytes").arg(record.UncompressedSize()));
            // zipinfo says characters but counts bytes, so the undecoded name is measured:
            // "café.txt" in UTF-8 counts as 9, not 8.
            is("length of filename",
               QStringLiteral("%1 characters").arg(record.HeaderName().size()));
            is("length of extra field", QStringLiteral("%1 bytes").arg(record.ExtraField().size()));
            is("length of file comment",
               QStringLiteral("%1 characters").arg(record.StoredComment().size()));
            // List equality also fixes the order of the blocks and any repeats.
            EXPECT_EQ(extraTags(record.ExtraField()), found->second.extraTags);
        }
        EXPECT_EQ(compared, listed.entries.size());
    }
}

// How each tool's names read, by the entry's own marks and under a forced encoding.
TEST(ArchiveInterop, DecodesNonAsciiNames) {
    if (fixtures().isEmpty() || !QFile::exists(QDir(fixtures()).filePath("py_many.json")))
        GTEST_SKIP() << "python3 is missing: no fixtures were made";
    const QString cafe = QString::fromUtf8("café.txt");
    // The two hand_unicode rows read one archive under different encodings: the name must come out
    // the same, while the comment must change with the encoding.
    const struct {
        const char* file;
        TZAEncodingOpts encoding;
        QString name;
        QString comment;
    } rows[] = {
        // Info-ZIP on a UTF-8 locale stores the UTF-8 bytes, with neither flag nor block: a
        // Unix host's bytes read as the system's text, UTF-8.
        {"zip_non_ascii", TZAEncodingOpts::zeoAuto, cafe, {}},
        {"zip_non_ascii", TZAEncodingOpts::zeoUTF8, cafe, {}},
        {"py_utf8", TZAEncodingOpts::zeoAuto, QString::fromUtf8("äöü\\日本.txt"), {}},
        {"hand_unicode", TZAEncodingOpts::zeoAuto, QString::fromUtf8("naïve.txt"),
         QString::fromUtf8("entry note ✓")},
        {"hand_unicode", TZAEncodingOpts::zeoOEM, QString::fromUtf8("naïve.txt"),
         QStringLiteral("entry note?")},
    };
    for (const auto& row : rows) {
        // The encoding is part of the trace because the same archive appears in more than one row.
        SCOPED_TRACE(QStringLiteral("%1 %2")
                         .arg(row.file)
                         .arg(static_cast<int>(row.encoding))
                         .toStdString());
        const QString path = QDir(fixtures()).filePath(QString::fromLatin1(row.file) + ".zip");
        if (!QFile::exists(path)) {
            std::printf("zip is missing: %s skipped\n", row.file);
            continue;
        }
        RecordOwnerDouble owner;
        // Set before the record exists, so that reading and decoding both happen under the row's
        // encoding.
        owner.encoding = row.encoding;
        owner.file.SetFileName(path);
        ASSERT_GE(owner.file.CheckEOC(false), 0);
        owner.file.Seek(owner.file.CentralOffset, 0);
        // Only the first entry of each archive is decoded, so the expected name and comment must
        // belong to that one.
        TZAIRec record(owner);
        ASSERT_GE(record.Read(), 0);
        EXPECT_EQ(record.FileName(), row.name);
        EXPECT_EQ(record.FileComment(), row.comment);
        // Puts the decoded name in the test report. Where a file has two rows, the second value
        // replaces the first under the same key.
        RecordProperty(row.file, record.FileName().toStdString());
    }
}

TEST(ArchiveInterop, WrittenArchivePassesUnzipAndPython) {
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    const QString zipinfo = QStandardPaths::findExecutable(QStringLiteral("zipinfo"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (unzip.isEmpty() || python.isEmpty() || zipinfo.isEmpty())
        GTEST_SKIP() << "unzip, zipinfo or python3 is missing";
    // Deletes the folder when the test ends, so it must outlive all three tool runs below.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("written.zip"));
    // Each entry marks its non-ASCII name in a different way, so the tools meet both in one
    // archive.
    const struct {
        TZAEncodingOpts encodeAs;
        QString name;
        QByteArray data;
    } entries[] = {
        {TZAEncodingOpts::zeoUTF8, QString::fromUtf8("café.txt"), "first entry"},
        {TZAEncodingOpts::zeoUPath, QString::fromUtf8("dir\\naïve.txt"), "second entry"},
    };
    {
        // The inner scope ends the records and their owner before any outside tool opens the
        // archive. The records refer to the owner, so they are declared after it and destroyed
        // first.
        RecordOwnerDouble owner;
        ASSERT_TRUE(owner.file.CreateNew(path));
        // Records are kept because the central headers come after all the local headers and data,
        // and repeat what was set for each entry here.
        std::vector<std::unique_ptr<TZAIRec>> records;
        for (const auto& entry : entries) {
            // The owner is shared, so this must be set before the name is given. By the time the
            // central headers are written it holds the second entry's choice, yet the first entry
            // must still carry its own flag.
            owner.encodeAs = entry.encodeAs;
            auto record = std::make_unique<TZAIRec>(owner);
            ASSERT_EQ(record->SetNameAndComment(entry.name, {}), 0);
            record->SetCRC32(crcOf(entry.data));
            // The data is stored as it is, so both sizes are its length.
            record->SetCompressedSize(entry.data.size());
            record->SetUncompressedSize(entry.data.size());
            // Taken before the local header is written, since writing moves the position. The
            // first entry gets 0.
            record->SetRelOffLocalHdr(owner.file.Position());
            ASSERT_GT(record->WriteLocal(0x50210000, crcOf(entry.data)), 0);
            ASSERT_EQ(owner.file.Write(entry.data.constData(), entry.data.size()).count,
                      entry.data.size());
            // The same value as went into the local header, so that the two headers agree.
            record->SetDosDateTime(0x50210000);
            records.push_back(std::move(record));
        }
        // The central directory starts right after the last entry's data. The position must be
        // noted before the first central header is written, and the size below is measured from
        // it.
        owner.file.CentralOffset = owner.file.Position();
        for (const auto& record : records)
            ASSERT_GT(record->WriteCentral(), 0);
        owner.file.CentralSize = owner.file.Position() - owner.file.CentralOffset;
        owner.file.TotalEntries = owner.file.CentralEntries = 2;
        owner.file.AssignComment("written by the component");
        // The end record is 22 fixed bytes plus the comment, and "written by the component" is 24
        // bytes long.
        ASSERT_EQ(owner.file.WriteEOC(), 22 + 24);
    }

    // unzip -t reads each entry and compares its CRC, so wrong offsets, sizes or checksums show up
    // as a non-zero exit code.
    const auto [tested, testOutput] = run(unzip, {QStringLiteral("-t"), path});
    EXPECT_EQ(tested, 0) << testOutput.toStdString();
    // testzip returns None when every entry reads back with the right CRC; otherwise the assert
    // ends Python with a non-zero code. The prints then give names, flags and comment, one line
    // each. The flags 2048 and 0 mean that bit 11 is set for the first entry only, and the
    // backslash given in the second name must come back as a slash.
    const auto [checked, names] =
        run(python, {QStringLiteral("-c"),
                     QStringLiteral("import sys, zipfile\n"
                                    "z = zipfile.ZipFile(sys.argv[1])\n"
                                    "assert z.testzip() is None\n"
                                    "print('|'.join(i.filename for i in z.infolist()))\n"
                                    "print([i.flag_bits for i in z.infolist()])\n"
                                    "print(z.comment.decode())"),
                     path});
    EXPECT_EQ(checked, 0) << names.toStdString();
    EXPECT_EQ(names,
              QString::fromUtf8("café.txt|dir/naïve.txt\n[2048, 0]\nwritten by the component\n"));
    const auto [listed, details] = run(zipinfo, {QStringLiteral("-v"), path});
    EXPECT_EQ(listed, 0);
    // Both entries by MS-DOS rules at version 1.0; only the second carries the Unicode Path
    // block, the first has flag bit 11 (Python's line above decodes it as UTF-8).
    const auto count = [&](const char* text) { return details.count(QLatin1String(text)); };
    // The spaces belong to the matched text, so these checks depend on zipinfo's column layout. A
    // count of 2 means both entries.
    EXPECT_EQ(count("file system or operating system of origin:      MS-DOS, OS/2 or NT FAT"), 2)
        << details.toStdString();
    EXPECT_EQ(count("minimum software version required to extract:   1.0"), 2);
    EXPECT_EQ(count("- A subfield with ID 0x7075 (UTF8 path name)"), 1);
    // Exactly one entry has no extra field: the flag alone marks the first name, so nothing else
    // may be added to it.
    EXPECT_EQ(count("length of extra field:                          0 bytes"), 1);
}

}  // namespace
