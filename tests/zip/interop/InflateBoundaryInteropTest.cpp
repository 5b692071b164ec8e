// Deflated entries that end at, just before and just past the steps of inflate's 32 KiB window
// and 64 KiB buffers, as zip, Python's zipfile and the component's own add write them at three
// levels: every entry reads back byte for byte through a stream, into a folder and in test mode.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "tests/support/FileContent.h"
#include "tests/support/ScriptedZipDialogs.h"
#include "tests/zip/interop/InteropTools.h"
#include "zip/component/TZipArchiver.h"

namespace {

using namespace zip;
using testing_support::fileContent;
using testing_support::fixture;
using testing_support::fixturesMade;
using testing_support::haveZip;

enum class Writer { Zip, Python, Component };

struct Row {
    Writer writer;
    int level;
};

// Indexed by the value of Writer, so the order must follow the enumerators. Both the printed
// parameter and the test name are built from it.
const char* const kWriterNames[] = {"Zip", "Python", "Component"};

void PrintTo(const Row& row, std::ostream* out) {
    *out << kWriterNames[static_cast<int>(row.writer)] << " at level " << row.level;
}

// The entries' contents, one file each, named as their entries.
QString sources() {
    return fixture(QStringLiteral("boundary"));
}

class InflateBoundaryInterop : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        if (!fixturesMade())
            GTEST_SKIP() << "python3 is missing";
        if (GetParam().writer == Writer::Zip && !haveZip())
            GTEST_SKIP() << "zip is missing";
        zip_.SetDLLDirectory(qEnvironmentVariable("VELMOR_ZIPENGINE_MODULE"));
        zip_.SetUnattended(true);
        // Messages with a code other than 0 and all skipped files are gathered in errors_, which
        // the checks print on failure and which must still be empty at the end of the test.
        zip_.events.OnMessage = [this](TCustomZipArchiver*, int code, const QString& message) {
            if (code != 0)
                errors_ << QStringLiteral("%1 %2").arg(code).arg(message);
        };
        zip_.events.OnSkipped = [this](TCustomZipArchiver*, const QString& name, TZASkipTypes,
                                       int& code) {
            errors_ << QStringLiteral("%1 skipped: %2").arg(name).arg(code);
        };
        // Sorted by name, so that the list can be compared directly with the listing of the
        // extraction folder.
        names_ = QDir(sources()).entryList(QDir::Files, QDir::Name);
        // The fixed count keeps an empty or half-made folder from passing, as the loops over
        // names_ would then check little or nothing.
        ASSERT_EQ(names_.size(), 39);
    }

    // The archive of the row's writer and level; the component's own is added here.
    QString archive() {
        const int level = GetParam().level;
        if (GetParam().writer == Writer::Zip)
            return fixture(QStringLiteral("boundary_zip_%1.zip").arg(level));
        if (GetParam().writer == Writer::Python)
            return fixture(QStringLiteral("boundary_py_%1.zip").arg(level));
        const QString added = work_.filePath(QStringLiteral("added.zip"));
        // The same archiver that later reads the entries writes them here, so its file name, root
        // folder and file arguments are still set when the test body begins.
        zip_.SetZipFileName(added);
        zip_.SetRootDir(sources());
        zip_.SetFSpecArgs(names_);
        zip_.SetAddCompLevel(level);
        // An ASSERT cannot be used in a function that returns a value. A failed add is recorded
        // here, and the entry count checked by the caller then stops the test.
        EXPECT_EQ(zip_.Add(), 0) << errors_.join('\n').toStdString();
        EXPECT_EQ(zip_.SuccessCnt(), names_.size());
        return added;
    }
    QString errors() const { return errors_.join('\n'); }

    QTemporaryDir work_;
    testing_support::ScriptedZipDialogs dialogs_;
    TZipArchiver zip_;
    QStringList names_;
    QStringList errors_;
};

TEST_P(InflateBoundaryInterop, EveryEntryReadsBackThroughAStreamAFolderAndTestMode) {
    zip_.SetZipFileName(archive());
    ASSERT_EQ(zip_.Count(), names_.size()) << errors().toStdString();

    for (const QString& name : names_) {
        SCOPED_TRACE(name.toStdString());
        const QBuffer* stream = zip_.ExtractFileToStream(name);
        // A null stream counts as a failure before its data is touched. Comparing inside
        // EXPECT_TRUE keeps whole file contents out of the failure message.
        EXPECT_TRUE(stream && stream->data() == fileContent(QDir(sources()).filePath(name)))
            << errors().toStdString();
    }

    const QString folder = work_.filePath(QStringLiteral("extracted"));
    ASSERT_TRUE(QDir().mkpath(folder));
    zip_.SetExtrBaseDir(folder);
    // Replaces the name list that an add may have left. The pattern must reach every entry, which
    // the success count confirms.
    zip_.SetFSpecArgs({QStringLiteral("*.*")});
    EXPECT_EQ(zip_.Extract(), 0) << errors().toStdString();
    EXPECT_EQ(zip_.SuccessCnt(), names_.size());
    // Equal listings mean that no file is missing and that nothing else was left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), names_);
    for (const QString& name : names_) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(fileContent(QDir(folder).filePath(name)) ==
                    fileContent(QDir(sources()).filePath(name)));
    }

    // Test mode runs with the same pattern and folder as before. The success count starts again
    // with each call: 39 is expected here, not 78.
    zip_.SetExtrOptions({TZAExtrOptsEnum::ExtrTest});
    EXPECT_EQ(zip_.Extract(), 0) << errors().toStdString();
    EXPECT_EQ(zip_.SuccessCnt(), names_.size());
    // Nothing clears errors_ along the way, so a message from any step, the add included, fails
    // the test here.
    EXPECT_TRUE(errors_.isEmpty()) << errors().toStdString();
    EXPECT_TRUE(dialogs_.shown().empty());
}

std::vector<Row> rows() {
    // Three writers at three levels give nine rows.
    std::vector<Row> made;
    for (const Writer writer : {Writer::Zip, Writer::Python, Writer::Component})
        for (const int level : {1, 6, 9})
            made.push_back({writer, level});
    return made;
}

// GoogleTest wants a unique name without blanks for each row, so the text of PrintTo will not do;
// the first row becomes "ZipLevel1".
std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    return kWriterNames[static_cast<int>(info.param.writer)] + std::string("Level") +
           std::to_string(info.param.level);
}

INSTANTIATE_TEST_SUITE_P(WritersAndLevels, InflateBoundaryInterop, ::testing::ValuesIn(rows()),
                         rowName);

}  // namespace
