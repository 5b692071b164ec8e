// The component with the real engine library, as the program extracts a standard configuration:
// the engine found in the data folder, one entry into the component's stream.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "tests/runtime/zipengine/TestArchive.h"
#include "tests/support/ScriptedZipDialogs.h"
#include "tests/support/TempDataFolder.h"
#include "zip/component/TZipArchiver.h"

namespace {

using namespace testing_support::zipengine;
using testing_support::ScriptedZipDialogs;
using testing_support::TempDataFolder;

const QString kPassword = QStringLiteral("_qorv@n");

QByteArray bytesOf(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Builds whole section-and-key chunks until the text reaches at least 20000 bytes. Section numbers
// repeat after 40 while key numbers keep rising, so i = 41 adds "[Section1]" with "Key=41". The
// result depends on nothing outside, so a test can call this again to get exactly the bytes that
// SetUp packed.
std::string standardBytes() {
    std::string text;
    for (int i = 0; text.size() < 20000; ++i)
        text += "[Section" + std::to_string(i % 40) + "]\nKey=" + std::to_string(i) + "\n";
    return text;
}

class TZipArchiverRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on without an
        // engine.
        ASSERT_TRUE(data_.addBuiltZipEngine());
        // The wanted entry comes second, behind another one under the same password, so an
        // extraction that merely took the first entry would return "other" and fail the
        // comparison.
        data_.writeFile(
            QStringLiteral("Resources.zip"),
            bytesOf(buildArchive({entry("Other.tap", "other", 8, "_qorv@n"),
                                  entry("Standard.tap", standardBytes(), 8, "_qorv@n")})));
    }
    QString archive() const { return data_.filePath(QStringLiteral("Resources.zip")); }

    // Members are destroyed in reverse order, so the component goes before the dialogs and the
    // folder it works with.
    TempDataFolder data_;
    ScriptedZipDialogs dialogs_;
    zip::TZipArchiver zip_;
};

TEST_F(TZipArchiverRoadTest, ExtractsTheNamedEntrysExactBytesWithoutAnyDialog) {
    zip_.SetZipFileName(archive());
    zip_.SetPassword(kPassword);
    QBuffer* stream = zip_.ExtractFileToStream(QStringLiteral("Standard.tap"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->data(), bytesOf(standardBytes()));
    EXPECT_EQ(zip_.SuccessCnt(), 1);
    // The plain name passed in is expected back with "0:" in front.
    EXPECT_EQ(zip_.FSpecArgs(), QStringList{QStringLiteral("0:Standard.tap")});
    EXPECT_EQ(zip_.ErrCode(), 0);
    EXPECT_TRUE(dialogs_.shown().empty());
    // Residency was not requested, so the engine must not count as loaded once the run is over.
    EXPECT_FALSE(zip_.Dll_Load());
}

TEST_F(TZipArchiverRoadTest, ExtractsFromAMultiPartSetThroughAJoinThatGoesAfterwards) {
    QTemporaryDir scratch;
    zip_.SetTempDir(scratch.path());
    zip_.SetUnattended(true);
    zip_.SetMaxVolumeSize(256);
    zip_.SetMinFreeVolumeSize(128);
    const QString set = data_.filePath(QStringLiteral("Set.zip"));
    ASSERT_EQ(zip_.WriteSpan(archive(), set), 0);
    // Proves that the limits above really produced a second part; with a single file the join
    // would not be exercised.
    ASSERT_TRUE(QFile::exists(data_.filePath(QStringLiteral("Set002.zip"))));
    zip_.SetZipFileName(set);
    ASSERT_TRUE(zip_.IsSpanned());
    zip_.SetPassword(kPassword);
    QBuffer* stream = zip_.ExtractFileToStream(QStringLiteral("Standard.tap"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->data(), bytesOf(standardBytes()));
    // The stream still holds the entry while the scratch folder is already empty. Hidden files are
    // listed too, so a leftover dot file would also fail the test.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(TZipArchiverRoadTest, AMissingEntryGivesAnEmptyStreamAndNothingFoundWithoutADialog) {
    zip_.SetZipFileName(archive());
    zip_.SetPassword(kPassword);
    EXPECT_EQ(zip_.ExtractFileToStream(QStringLiteral("Missing.tap")), nullptr);
    EXPECT_TRUE(zip_.GetZipStream()->data().isEmpty());
    EXPECT_EQ(zip_.SuccessCnt(), 0);
    EXPECT_EQ(zip_.ErrCode(), 11676);
    EXPECT_TRUE(dialogs_.shown().empty());
}

TEST_F(TZipArchiverRoadTest, AWrongPasswordAnsweredCancelShowsTheDialogOnceAndGivesNothing) {
    zip_.SetZipFileName(archive());
    zip_.SetPassword(QStringLiteral("wrong"));
    // The answer is queued before the extraction, because the dialog comes up inside that call.
    dialogs_.answer(2);
    EXPECT_EQ(zip_.ExtractFileToStream(QStringLiteral("Standard.tap")), nullptr);
    EXPECT_TRUE(zip_.GetZipStream()->data().isEmpty());
    ASSERT_EQ(dialogs_.shown().size(), 1u);
    // Only the low 16 bits are compared, so higher bits in the context don't matter: 75539
    // (0x12713) would also reduce to 10003.
    EXPECT_EQ(dialogs_.shown()[0].context & 0xFFFF, 10003);
}

TEST_F(TZipArchiverRoadTest, AHandlerThrowingAnythingEndsTheRunAsACallbackException) {
    zip_.SetZipFileName(archive());
    zip_.SetPassword(kPassword);
    zip_.SetUnattended(true);
    // Thrown while the engine reports the entry, so that it would unwind through the engine.
    zip_.events.OnProgress = [](zip::TCustomZipArchiver*, const zip::TZAProgressDetails& d) {
        // An int is thrown because a handler for std::exception would not catch it; only a catch
        // for anything turns it into the error code below.
        if (d.ItemName() == QLatin1String("Standard.tap"))
            throw 7;
    };
    EXPECT_EQ(zip_.ExtractFileToStream(QStringLiteral("Standard.tap")), nullptr);
    EXPECT_EQ(zip_.ErrCode(), 11651);
}

TEST_F(TZipArchiverRoadTest, WithoutTheEngineOneErrorNamesTheDataFoldersLibrary) {
    // Removed before the first extraction, since SetUp has already placed the library in the
    // folder.
    ASSERT_TRUE(QFile::remove(data_.filePath(QStringLiteral("ZipEngine190.so"))));
    zip_.SetZipFileName(archive());
    zip_.SetPassword(kPassword);
    dialogs_.answer(1);
    EXPECT_EQ(zip_.ExtractFileToStream(QStringLiteral("Standard.tap")), nullptr);
    ASSERT_EQ(dialogs_.shown().size(), 1u);
    EXPECT_EQ(dialogs_.shown()[0].text, QStringLiteral("Failed to load ") +
                                            data_.filePath(QStringLiteral("ZipEngine190.so")));
}

TEST_F(TZipArchiverRoadTest, EngineResidencyLoadsOnceAndUnloadsOnce) {
    zip_.SetZipFileName(archive());
    zip_.SetPassword(kPassword);
    zip_.SetDll_Load(true);
    // Setting the flag loads the engine at once, before any extraction asks for it.
    EXPECT_TRUE(zip_.Dll_Load());
    ASSERT_NE(zip_.ExtractFileToStream(QStringLiteral("Standard.tap")), nullptr);
    // The path is still set after a run, so extraction leaves a resident engine loaded.
    EXPECT_FALSE(zip_.Dll_Path().isEmpty());
    zip_.SetDll_Load(false);
    EXPECT_FALSE(zip_.Dll_Load());
    EXPECT_TRUE(zip_.Dll_Path().isEmpty());
}

// Traced from both sides of the engine, a run never shows a password: neither the one set nor
// the one a handler gives after the first did not fit.
TEST_F(TZipArchiverRoadTest, TracingARunNeverShowsAPassword) {
    std::vector<QString> texts;
    zip_.events.OnMessage = [&texts](zip::TCustomZipArchiver*, int, const QString& text) {
        texts.push_back(text);
    };
    // The replacement goes back through the password reference, so the run can succeed on the
    // second attempt without a dialog.
    zip_.events.OnPasswordError = [](zip::TCustomZipArchiver*, bool, QString& password,
                                     const QString&, unsigned&,
                                     zip::TMsgDlgBtn&) { password = kPassword; };
    zip_.SetZipFileName(archive());
    zip_.SetPassword(QStringLiteral("first-Try"));
    zip_.SetTrace(true);
    ASSERT_NE(zip_.ExtractFileToStream(QStringLiteral("Standard.tap")), nullptr);
    EXPECT_EQ(zip_.GetZipStream()->data(), bytesOf(standardBytes()));
    // Shows that tracing delivered messages and that the first password was really refused; with
    // an empty list the loop below would pass without checking anything.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& text) {
        return text.contains(QLatin1String("Standard.tap: the password does not fit"));
    }));
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(kPassword)) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("first-Try"))) << text.toStdString();
    }
}

}  // namespace
