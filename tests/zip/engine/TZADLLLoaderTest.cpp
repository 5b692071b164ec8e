// Which engine libraries the loader takes, from where, and how long it keeps them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "platform/files/Folders.h"
#include "tests/runtime/zipengine/TestArchive.h"
#include "tests/support/ScriptedZipDialogs.h"
#include "tests/support/TempDataFolder.h"
#include "tests/zip/OperatorArchiver.h"
#include "zip/component/TZADLLLoader.h"

namespace {

using testing_support::ScriptedZipDialogs;
using testing_support::TempDataFolder;

class TZADLLLoaderTest : public ::testing::Test {
protected:
    // Messages are collected so that a test can also prove silence. The handler captures the
    // fixture, which owns the component and therefore outlives it.
    void SetUp() override {
        zip_.events.OnMessage = [this](zip::TCustomZipArchiver*, int code, const QString& text) {
            messages_.push_back({code, text});
        };
    }
    void place(const char* engine, const QString& path) {
        // Creates missing folders and removes an older file first, because QFile::copy refuses to
        // overwrite and a later row would then fail.
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(engine), path));
    }
    // The loader is one instance for the whole process, so each successful acquire must be paired
    // with a release or the engine stays loaded for the next test.
    int acquire() { return zip::TZADLLLoader::instance().Acquire(zip_.worker()); }
    void release() { zip::TZADLLLoader::instance().Release(zip_.worker()); }

    TempDataFolder data_;
    ScriptedZipDialogs dialogs_;
    testing_support::OperatorArchiver zip_;
    std::vector<std::pair<int, QString>> messages_;
};

TEST_F(TZADLLLoaderTest, OnlyEnginesOfTheAcceptedVersionsWithEveryEntryPointLoad) {
    // V190 and V300 are taken, their neighbours V189 and V301 refused, which pins both ends of the
    // accepted range. The library without a banner is refused as well.
    const std::pair<const char*, bool> rows[] = {
        {VELMOR_FAKE_ENGINE_V189, false},     {VELMOR_FAKE_ENGINE_V190, true},
        {VELMOR_FAKE_ENGINE_V300, true},      {VELMOR_FAKE_ENGINE_V301, false},
        {VELMOR_FAKE_ENGINE_NOBANNER, false},
    };
    for (const auto& [engine, accepted] : rows) {
        SCOPED_TRACE(engine);
        // All rows use the same path, so the loader has to judge the library itself and cannot go
        // by its name.
        place(engine, data_.filePath(QStringLiteral("ZipEngine190.so")));
        zip_.worker().SetUnattended(true);
        const int count = acquire();
        EXPECT_EQ(count > 0, accepted);
        EXPECT_EQ(zip::TZADLLLoader::instance().IsLoaded(), accepted);
        // A refused engine was not acquired and must not be released. Either way nothing may
        // remain loaded at the end of the row.
        if (accepted)
            release();
        EXPECT_FALSE(zip::TZADLLLoader::instance().IsLoaded());
    }
}

TEST_F(TZADLLLoaderTest, ALowPrivateBuildNumberStaysLoaded) {
    place(VELMOR_FAKE_ENGINE_PRIV1, data_.filePath(QStringLiteral("ZipEngine190.so")));
    ASSERT_EQ(acquire(), 1);
    // A build number of 1 must not be taken for a failed load. The path reported is the text "fake
    // engine" and not the file's real location.
    EXPECT_EQ(zip::TZADLLLoader::instance().LoadedPrivVersion(), 1);
    EXPECT_EQ(zip::TZADLLLoader::instance().LoadedPath(), QStringLiteral("fake engine"));
    release();
}

TEST_F(TZADLLLoaderTest, TheEngineDirectoryNamesAFolderAFileOrNothing) {
    const QString absolute = data_.filePath(QStringLiteral("engines/abs"));
    place(VELMOR_FAKE_ENGINE_V190, absolute + QStringLiteral("/ZipEngine190.so"));
    const QString named = data_.filePath(QStringLiteral("engines/Named.SO"));
    place(VELMOR_FAKE_ENGINE_V190, named);
    // This copy in the data folder serves the last two rows, the empty directory and the missing
    // one, which have no engine of their own.
    place(VELMOR_FAKE_ENGINE_V190, data_.filePath(QStringLiteral("ZipEngine190.so")));
    const QString program = platform::programFolder();
    // The process id keeps the folder apart from that of a test running at the same time, since
    // the program folder is shared.
    const QString relative =
        QStringLiteral("./zip-loader-test-") + QString::number(QCoreApplication::applicationPid());
    // The relative row is resolved against the program's folder, so the engine is placed there and
    // not in the working directory.
    place(VELMOR_FAKE_ENGINE_V190, program + u'/' + relative + QStringLiteral("/ZipEngine190.so"));
    const QString rows[] = {absolute,  absolute + u'/',
                            named,     relative,
                            QString(), data_.filePath(QStringLiteral("missing/folder"))};
    for (const QString& directory : rows) {
        SCOPED_TRACE(directory.toStdString());
        zip_.worker().SetDllDirectory(directory);
        EXPECT_EQ(acquire(), 1);
        release();
    }
    // The program folder is not temporary, so the test removes what it placed there itself.
    QDir(program + u'/' + relative).removeRecursively();
}

TEST_F(TZADLLLoaderTest, TheResourceCopyMarkLoadsNothingAndSaysNothing) {
    place(VELMOR_FAKE_ENGINE_V190, data_.filePath(QStringLiteral("ZipEngine190.so")));
    // A loadable engine lies in the data folder, so the -1 comes from this mark and not from a
    // failed search.
    zip_.worker().SetDllDirectory(QStringLiteral("><"));
    EXPECT_EQ(acquire(), -1);
    EXPECT_FALSE(zip::TZADLLLoader::instance().IsLoaded());
    EXPECT_TRUE(dialogs_.shown().empty());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(TZADLLLoaderTest, TheStreamCallbackAcceptsOnlyItsOwnHandlesAndStaysInsideTheStream) {
    place(VELMOR_FAKE_ENGINE_PROBE, data_.filePath(QStringLiteral("ZipEngine190.so")));
    // A real archive holding entry "a" is needed, because the engine is reached through an
    // ordinary extraction of that entry.
    const std::string archive =
        testing_support::zipengine::buildArchive({testing_support::zipengine::entry("a", "x")});
    data_.writeFile(QStringLiteral("a.zip"),
                    QByteArray(archive.data(), static_cast<qsizetype>(archive.size())));
    zip_.SetZipFileName(data_.filePath(QStringLiteral("a.zip")));
    QString answers;
    // The probe engine reports through the comment event: it passes its findings as the file name,
    // and the handler joins them in order into one string.
    zip_.events.OnFileComment = [&](zip::TCustomZipArchiver*, const QString& forFile, QString&,
                                    bool&) { answers += forFile; };
    zip_.ExtractFileToStream(QStringLiteral("a"));
    // Written; a foreign handle refused; a seek past the end refused, the position left at the
    // end; the read from there gives its whole (clamped) count: 0 bytes.
    EXPECT_EQ(answers, QStringLiteral("10010"));
    // The refused write left no trace, so the stream holds just the bytes of the accepted one.
    EXPECT_EQ(zip_.GetZipStream()->data(), QByteArray("abc"));
}

}  // namespace
