// The service the data modules use, over the component and the real engine library.
#include <gtest/gtest.h>

#include <QFile>

#include "device/files/configuration/ZipArchiverAdapter.h"
#include "tests/runtime/zipengine/TestArchive.h"
#include "tests/support/ScriptedZipDialogs.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace testing_support::zipengine;

// Passes the size explicitly because archive bytes may contain zeros, at which a conversion from a
// C string would stop.
QByteArray bytesOf(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

TEST(ZipArchiverAdapterTest, AnArchiveReplacedOnDiskIsReadAgainAtTheNextLoad) {
    testing_support::TempDataFolder data;
    // The engine module is copied into the temporary data folder before the adapter is created;
    // without the copy the test stops here.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMOR_ZIPENGINE_MODULE),
                            data.filePath(QStringLiteral("ZipEngine190.so"))));
    const QString archive = data.filePath(QStringLiteral("Resources.zip"));
    testing_support::ScriptedZipDialogs dialogs;
    ZipArchiverAdapter adapter;
    // Repeats the full sequence on the same adapter, naming the archive again each time, as the
    // second load must notice the changed file under an unchanged path.
    const auto load = [&] {
        adapter.SetZipFileName(archive);
        adapter.SetPassword(QStringLiteral("_qorv@n"));
        return adapter.ExtractFileToStream(QStringLiteral("Standard.tap"));
    };
    data.writeFile(QStringLiteral("Resources.zip"),
                   bytesOf(buildArchive({entry("Standard.tap", "first", 8, "_qorv@n")})));
    EXPECT_EQ(load(), QByteArray("first"));
    // The new archive puts another entry in front and gives Standard.tap a longer text, so neither
    // remembered contents nor a remembered position from the first archive would produce "second
    // one".
    data.writeFile(QStringLiteral("Resources.zip"),
                   bytesOf(buildArchive({entry("Other.tap", "x", 0),
                                         entry("Standard.tap", "second one", 8, "_qorv@n")})));
    EXPECT_EQ(load(), QByteArray("second one"));
    EXPECT_EQ(adapter.GetZipStream(), QByteArray("second one"));
    // Replacing the archive between two loads must not bring up a dialog.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(ZipArchiverAdapterTest, OnlyAnEntryExtractedNowGivesBytes) {
    testing_support::TempDataFolder data;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMOR_ZIPENGINE_MODULE),
                            data.filePath(QStringLiteral("ZipEngine190.so"))));
    data.writeFile(QStringLiteral("Resources.zip"),
                   bytesOf(buildArchive({entry("Standard.tap", "bytes", 8, "_qorv@n")})));
    testing_support::ScriptedZipDialogs dialogs;
    ZipArchiverAdapter adapter;
    adapter.SetZipFileName(data.filePath(QStringLiteral("Resources.zip")));
    adapter.SetPassword(QStringLiteral("_qorv@n"));
    EXPECT_EQ(adapter.ExtractFileToStream(QStringLiteral("Standard.tap")), QByteArray("bytes"));
    // The failed extraction follows a successful one on purpose: the stream must drop the earlier
    // "bytes", or a caller reading it would take them for the missing entry.
    EXPECT_EQ(adapter.ExtractFileToStream(QStringLiteral("Missing.tap")), std::nullopt);
    EXPECT_TRUE(adapter.GetZipStream().isEmpty());
}

}  // namespace
