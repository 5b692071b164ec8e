// Every entry of the archives zip and Python write, read by the name the component lists for it:
// the bytes are Python's, the engine takes the entry under the same name, Unix names read as
// zipinfo shows them, and an extraction into a folder gives what unzip gives.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <ostream>
#include <vector>

#include "runtime/zipengine/archive/ArchiveSource.h"
#include "runtime/zipengine/archive/CentralDirectory.h"
#include "runtime/zipengine/archive/EntryNameText.h"
#include "tests/support/TempDataFolder.h"
#include "tests/zip/interop/InteropTools.h"
#include "zip/component/TZipArchiver.h"

namespace {

using testing_support::fixture;

struct ReadRow {
    const char* name;
    // Such rows are skipped when zip is missing, while those written by Python still run.
    bool byZip;  // made by Info-ZIP's zip, which may be missing
};

void PrintTo(const ReadRow& row, std::ostream* out) {
    *out << row.name;
}

// What the fixture script wrote beside the archive: Python's bytes of (some of) its entries.
QJsonObject pythonReads(const char* name) {
    QFile file(fixture(QString::fromLatin1(name) + QStringLiteral(".json")));
    // A missing file gives an empty object, which SetUp turns into a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString archivePath(const char* name) {
    return fixture(QString::fromLatin1(name) + QStringLiteral(".zip"));
}

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Picks names that are UTF-8 in fact but not declared so: the host in the high byte is 3 (Unix),
// the UTF-8 flag 0x800 is off and at least one byte is 0x80 or above. Invalid bytes are found by
// the round trip, because decoding replaces them: a lone E9 comes back as EF BF BD and no longer
// matches.
bool isUtf8FromUnix(const zip::TZADirEntry& entry) {
    const QByteArray stored = entry.HeaderName();
    const bool ascii = std::all_of(stored.begin(), stored.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return (entry.VersionMadeBy() >> 8) == 3 && (entry.Flag() & 0x800) == 0 && !ascii &&
           QString::fromUtf8(stored).toUtf8() == stored;
}

// Every file under `folder`, by its path from there, with its bytes.
std::map<QString, QByteArray> filesUnder(const QString& folder) {
    // The map sorts by path, so the order in which the walk meets the files does not matter when
    // two folders are compared. Folders themselves are not recorded, and so empty ones go
    // unnoticed.
    std::map<QString, QByteArray> files;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        QFile file(path);
        files[QDir(folder).relativeFilePath(path)] =
            file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    }
    return files;
}

class ListedNamesInterop : public ::testing::TestWithParam<ReadRow> {
protected:
    void SetUp() override {
        if (!testing_support::fixturesMade())
            GTEST_SKIP() << "python3 is missing: no fixtures were made";
        if (GetParam().byZip && !testing_support::haveZip())
            GTEST_SKIP() << "zip is missing";
        expected_ = pythonReads(GetParam().name);
        ASSERT_FALSE(expected_.isEmpty());
        ASSERT_TRUE(data_.addBuiltZipEngine());
        zip_.SetUnattended(true);
        zip_.SetUseDirOnlyEntries(true);
        // When the key is absent, toString gives an empty string, so one line serves encrypted and
        // plain archives.
        zip_.SetPassword(expected_["password"].toString());
        zip_.SetZipFileName(archivePath(GetParam().name));
    }

    // Declared before zip_ and therefore destroyed after it, so the data folder outlasts the
    // archiver.
    testing_support::TempDataFolder data_;
    zip::TZipArchiver zip_;
    QJsonObject expected_;
};

TEST_P(ListedNamesInterop, EachEntryFetchedByItsListedNameGivesPythonsBytes) {
    ASSERT_EQ(zip_.Count(), expected_["total"].toInt());
    QSet<QString> taken;
    // Collects the item names reported while an entry is being extracted, to show which entry was
    // really taken for the requested name.
    zip_.events.OnProgress = [&](zip::TCustomZipArchiver*, const zip::TZAProgressDetails& d) {
        if (!d.ItemName().isEmpty())
            taken.insert(d.ItemName());
    };
    // The JSON may cover only some of the entries, so each one carries its index in the archive;
    // the total is checked separately above.
    for (const QJsonValue value : expected_["entries"].toArray()) {
        const QJsonObject entry = value.toObject();
        const QString name = zip_.DirEntry(entry["index"].toInt())->FileName();
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(entry["index"].toInt()).arg(name).toStdString());
        // Emptied before every fetch, so that the comparison below sees the names of this one
        // only.
        taken.clear();
        const QBuffer* stream = zip_.ExtractFileToStream(name);
        EXPECT_EQ(zip_.ErrCode(), 0);
        // A missing stream counts as no bytes. For an entry that is itself empty this would look
        // right, which is why the error code is checked as well.
        const QByteArray bytes = stream ? stream->data() : QByteArray();
        EXPECT_EQ(bytes.size(), entry["size"].toInteger());
        EXPECT_EQ(sha256(bytes), entry["sha256"].toString());
        // Exactly one name may have been reported, and it must be the listed one, so a second
        // entry touched on the way also fails.
        EXPECT_EQ(taken, QSet<QString>{name});
    }
}

TEST_P(ListedNamesInterop, TheEngineNamesEveryEntryAsTheComponentListsIt) {
    // The engine's own directory reader is called directly on the same file, without going through
    // the component.
    const zipengine::FileSource source(archivePath(GetParam().name).toStdString());
    zipengine::Directory directory;
    ASSERT_EQ(zipengine::readDirectory(source, directory), 0);
    // The engine never takes an entry whose name holds NUL, and the component does not list it.
    std::erase_if(directory.entries, zipengine::nameHoldsNul);
    // The names below are paired by index, which makes sense only if both sides hold the same
    // number of entries after the removal above.
    ASSERT_EQ(static_cast<std::size_t>(zip_.Count()), directory.entries.size());
    int differing = 0;
    for (int i = 0; i < zip_.Count(); ++i) {
        const std::u16string engine = zipengine::decodeEntryName(directory.entries[i], 0, 0);
        const QString listed = zip_.DirEntry(i)->FileName();
        // Every difference is counted, but only the first five are printed, which keeps the output
        // short for archives with very many entries. The total shows in the check after the loop.
        if (listed != QString::fromStdU16String(engine) && ++differing <= 5)
            ADD_FAILURE() << i << ": " << listed.toStdString();
    }
    EXPECT_EQ(differing, 0);
}

TEST_P(ListedNamesInterop, UnixUtf8NamesReadAsZipinfoShowsThem) {
    const QString zipinfo = QStandardPaths::findExecutable(QStringLiteral("zipinfo"));
    if (zipinfo.isEmpty())
        GTEST_SKIP() << "zipinfo (the unzip package) is missing";
    std::vector<int> fromUnix;
    for (int i = 0; i < zip_.Count(); ++i) {
        if (isUtf8FromUnix(*zip_.DirEntry(i)))
            fromUnix.push_back(i);
    }
    // An archive without such names passes with nothing to compare; it is not reported as skipped.
    if (fromUnix.empty())
        return;
    // With -1 zipinfo prints bare names, one to a line, so line i belongs to entry i. The UTF-8
    // locale lets it print the names as they are, and standard error is left out so as not to
    // shift the lines.
    const auto [status, output] =
        testing_support::run(zipinfo, {QStringLiteral("-1"), archivePath(GetParam().name)}, true,
                             QStringLiteral("C.UTF-8"));
    ASSERT_EQ(status, 0);
    const QStringList shown = QString::fromUtf8(output).split(u'\n');
    // The output ends in a line break, so splitting gives one empty piece more than there are
    // names: three entries make four pieces.
    ASSERT_GE(shown.size(), zip_.Count());
    for (const int i : fromUnix) {
        QString listed = zip_.DirEntry(i)->FileName();
        // The component lists paths with backslashes where zipinfo shows slashes, so the copy is
        // converted before comparing.
        EXPECT_EQ(listed.replace(u'\\', u'/'), shown[i]);
    }
}

// Each name serves twice: as the base name of the .zip and .json fixtures and as the test's name,
// so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ZipAndPython, ListedNamesInterop,
    ::testing::Values(ReadRow{"read_zip_stored", true}, ReadRow{"read_zip_default", true},
                      ReadRow{"read_zip_best", true}, ReadRow{"read_zip_forced64", true},
                      ReadRow{"read_zip_stdin", true}, ReadRow{"read_zip_stdin64", true},
                      ReadRow{"read_zip_encrypted", true}, ReadRow{"read_zip_many", true},
                      ReadRow{"read_zip_utf8", true}, ReadRow{"read_zip_odd_bytes", true},
                      ReadRow{"read_zip_stdin64_prefixed", true}, ReadRow{"read_py_stored", false},
                      ReadRow{"read_py_deflated", false}, ReadRow{"read_py_forced64", false},
                      ReadRow{"read_py_utf8", false}, ReadRow{"read_py_prefixed", false},
                      ReadRow{"read_py_case", false}, ReadRow{"read_py_blanks", false},
                      ReadRow{"read_py_65535", false}, ReadRow{"read_py_many_prefixed", false},
                      ReadRow{"read_nul_name", false}),
    [](const ::testing::TestParamInfo<ReadRow>& info) { return std::string(info.param.name); });

// The paths and bytes an extraction into a folder leaves, against unzip's.
TEST(ListedNamesInteropFolders, AnExtractionIntoAFolderGivesWhatUnzipGives) {
    if (!testing_support::fixturesMade())
        GTEST_SKIP() << "python3 is missing: no fixtures were made";
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        GTEST_SKIP() << "unzip is missing";
    for (const ReadRow row : {ReadRow{"read_zip_default", true}, ReadRow{"read_zip_utf8", true},
                              ReadRow{"read_py_utf8", false}, ReadRow{"read_py_deflated", false}}) {
        SCOPED_TRACE(row.name);
        // Passes over this row alone; a skip would end the test before the archives written by
        // Python had their turn.
        if (row.byZip && !testing_support::haveZip())
            continue;
        QTemporaryDir ours;
        QTemporaryDir theirs;
        // unzip creates its files under the UTF-8 locale, so that the names on disk can be
        // compared with those the component writes. Its messages are merged in to explain a
        // failure.
        const auto [status, output] = testing_support::run(
            unzip,
            {QStringLiteral("-qq"), archivePath(row.name), QStringLiteral("-d"), theirs.path()},
            false, QStringLiteral("C.UTF-8"));
        ASSERT_EQ(status, 0) << output.toStdString();
        testing_support::TempDataFolder data;
        ASSERT_TRUE(data.addBuiltZipEngine());
        zip::TZipArchiver zip;
        zip.SetUnattended(true);
        zip.SetZipFileName(archivePath(row.name));
        zip.SetFSpecArgs({QStringLiteral("*.*")});
        zip.SetExtrBaseDir(ours.path());
        // Entries keep their folders, as they do with unzip; without this the relative paths of
        // the two sides would differ.
        zip.SetExtrOptions({zip::TZAExtrOptsEnum::ExtrDirNames});
        EXPECT_EQ(zip.Extract(), 0);
        const std::map<QString, QByteArray> extracted = filesUnder(ours.path());
        // Two empty maps would be equal, so an extraction that wrote nothing has to be caught
        // first.
        EXPECT_FALSE(extracted.empty());
        EXPECT_EQ(extracted, filesUnder(theirs.path()));
    }
}

}  // namespace
