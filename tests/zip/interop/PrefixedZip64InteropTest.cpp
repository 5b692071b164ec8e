// Archives that unzip or Python read and the component once refused: Zip64 archives with 100
// bytes put in front of them and their offsets left as written, one whose locator names no Zip64
// end record while the record stands directly before it, and a 65535-entry archive (its counts at
// the escape value, no Zip64 records) whose last entry comment ends in bytes that look like a
// Zip64 locator. Each lists as Python lists it, every entry passes the engine's test, and
// an entry taken through the stream gives the bytes Python reads.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <utility>
#include <vector>

#include "tests/support/TempDataFolder.h"
#include "tests/zip/ZipBytes.h"
#include "tests/zip/interop/InteropTools.h"
#include "zip/component/TZipArchiver.h"

namespace {

using testing_support::fixture;
using testing_support::TempDataFolder;
using testing_support::zipbytes::crcOf;

// Stored name and content of each entry, as zipfile reads them.
std::vector<std::pair<QByteArray, QByteArray>> pythonReads(const QString& name) {
    QFile file(fixture(name + QStringLiteral(".read.json")));
    std::vector<std::pair<QByteArray, QByteArray>> entries;
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    for (const QJsonValue entry : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonArray pair = entry.toArray();
        entries.emplace_back(QByteArray::fromHex(pair[0].toString().toLatin1()),
                             QByteArray::fromHex(pair[1].toString().toLatin1()));
    }
    return entries;
}

// The component testing every entry: each is read and inflated and its CRC checked.
class TestingArchiver : public zip::TZipArchiver {
public:
    TestingArchiver() {
        SetUnattended(true);
        events.OnMessage = [this](zip::TCustomZipArchiver*, int code, const QString&) {
            if (code == 10203)
                ++structureWarnings;
        };
    }
    int TestAll() {
        SetExtrOptions(zip::TZAExtrOpts{zip::TZAExtrOptsEnum::ExtrTest});
        SetFSpecArgs({QStringLiteral("*")});
        return Extract();
    }

    int structureWarnings = 0;
};

struct Row {
    const char* name;
    bool needsZip;
    int structureWarnings;
};

TEST(PrefixedZip64Interop, EveryEntryListsAndReadsAsPythonReadsIt) {
    if (!testing_support::fixturesMade())
        GTEST_SKIP() << "python3 is missing: no fixtures were made";
    TempDataFolder data;
    ASSERT_TRUE(data.addBuiltZipEngine());
    const Row rows[] = {
        {"zip_fz_stdin_prefixed", true, 1},
        {"py_many_prefixed", false, 1},
        {"py_65535_lookalike", false, 0},
        {"py_zip64_locator_miscounted", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsZip && !testing_support::haveZip()) {
            std::printf("zip is missing: %s skipped\n", row.name);
            continue;
        }
        const QString name = QString::fromLatin1(row.name);
        const std::vector<std::pair<QByteArray, QByteArray>> expected = pythonReads(name);
        ASSERT_FALSE(expected.empty());
        TestingArchiver zip;
        zip.SetZipFileName(fixture(name + QStringLiteral(".zip")));
        EXPECT_EQ(zip.structureWarnings, row.structureWarnings);
        ASSERT_EQ(zip.Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < zip.Count(); ++i) {
            ASSERT_EQ(zip.DirEntry(i)->FileName().toLatin1(), expected[i].first) << i;
            ASSERT_EQ(zip.DirEntry(i)->CRC32(), crcOf(expected[i].second)) << i;
        }

        const auto& [lastName, lastData] = expected.back();
        const QBuffer* stream = zip.ExtractFileToStream(QString::fromLatin1(lastName));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->data(), lastData);

        EXPECT_EQ(zip.TestAll(), 0);
        EXPECT_EQ(zip.SuccessCnt(), zip.Count());
    }
}

}  // namespace
