// A stub's settings block compressed by the engine and expanded again when the program is
// opened.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/SyntheticStub.h"
#include "tests/support/TempDataFolder.h"
#include "tests/zip/OperatorArchiver.h"
#include "tests/zip/sfx/StubRoundTrip.h"
#include "zip/archive/RecordBytes.h"
#include "zip/component/TZipArchiver.h"

namespace {

using namespace testing_support;
using zip::TZAOvrOpts;

class StubCompression : public ::testing::Test {
protected:
    void SetUp() override {
        // This is the engine as built and not a fake, because the block has to be truly deflated
        // and inflated.
        ASSERT_TRUE(data_.addBuiltZipEngine());
        QFile stub(folder_.filePath(QStringLiteral("ZASFX.BIN")));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write(syntheticStub());
    }

    // The prepared stub for `row`, and the settings a component reads from it behind entries.
    QByteArray roundTrip(const StubSettingsRow& row) {
        // The order matters: settings and stub path are in place before PrepareStub builds the
        // stub, and TakeStub then hands over the result.
        OperatorArchiver writer;
        writer.SetUnattended(true);
        applySettings(writer, row);
        writer.SetSFXPath(folder_.filePath(QStringLiteral("ZASFX.BIN")));
        EXPECT_EQ(writer.List(), 0);
        EXPECT_EQ(writer.worker().PrepareStub(), 0);
        const QByteArray stub = writer.worker().TakeStub();
        const QString exe = folder_.filePath(QStringLiteral("a.exe"));
        EXPECT_TRUE(writeProgram(exe, stub));
        // A separate component reads the program back, so the settings it reports can only come
        // from the file. The count of 2 shows that the entries behind the stub are found too.
        zip::TZipArchiver reader;
        reader.SetUnattended(true);
        reader.SetZipFileName(exe);
        EXPECT_EQ(reader.Count(), 2);
        expectSettings(reader, row);
        return stub;
    }

    TempDataFolder data_;
    QTemporaryDir folder_;
};

TEST_F(StubCompression, OnlyABlockAbove100BytesThatShrinksIsCompressed) {
    struct Row {
        StubSettingsRow settings;
        bool compressed;
    };
    const QString repeated(300, QLatin1Char('r'));
    // The limit is tested from both sides. The second row is 97 + 2 + 1 = 100 bytes and stays
    // plain. The third is (31 + 2) + (31 + 2) + (32 + 2) + 1 = 101 bytes, long enough to be tried,
    // but it does not shrink.
    const Row rows[] = {
        {{"300 repeated bytes",
          repeated,
          repeated.left(20),
          "",
          "",
          "1|go",
          {},
          TZAOvrOpts::ovrNever},
         true},
        // Record, text and zero, then the terminator: 100 bytes.
        {{"100 bytes", QString(97, QLatin1Char('r')), "", "", "", "", {}, TZAOvrOpts::ovrNever},
         false},
        {{"bytes that do not shrink",
          QStringLiteral("q7Zk2pW9xL4mB8vN1cR6tY3hJ5gF0dS"),
          "",
          QStringLiteral("uE8iO2aP7sD4fG1hK9lZ3xC6vB5nM0q"),
          "",
          QStringLiteral("2|wT4yU7iO1pA3sD6fG9hJ2kL5zX8cV0bN"),
          {},
          TZAOvrOpts::ovrAlways},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.settings.what);
        const QByteArray stub = roundTrip(row.settings);
        // Guards the fixed offsets read below: the option word at 6 and the block from 12 on.
        ASSERT_GT(stub.size(), kPreparedHeaderAt + 12);
        const quint32 options = zip::u16(stub, kPreparedHeaderAt + 6);
        EXPECT_EQ((options & 0x8000) != 0, row.compressed);
        if (row.compressed) {
            const QByteArray block = stub.mid(kPreparedHeaderAt + 12);
            // The second word holds the plain size. Three texts are not empty, each costing its
            // length plus 2, and a terminator follows: 302 + 22 + 4 + 1 = 329.
            EXPECT_EQ(zip::u16(block, 2), 300 + 2 + 20 + 2 + 2 + 2 + 1);
            // Being smaller is not enough, since 8 bytes are added on top: the first word may be
            // at most 320 here.
            EXPECT_LT(zip::u16(block, 0) + 8, zip::u16(block, 2));
        }
    }
}

}  // namespace
