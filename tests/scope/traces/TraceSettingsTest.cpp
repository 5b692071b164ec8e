/*
 * Checks the encrypted trace settings file from its creation with defaults through renaming,
 * replacement of an unusable file, and saving, down to how single values are read. File tests
 * build a path in a temporary data folder, open or load it, then look at the decrypted bytes or at
 * what a TraceSettings object reads. Tests of single values leave the file out and write straight
 * into the ini object. The last two check the helpers for factors and pen styles.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

#include "device/files/encrypted/EncryptedFile.h"
#include "platform/text/FormatSettings.h"
#include "scope/traces/TraceSettings.h"
#include "tests/support/FakeTextSource.h"
#include "tests/support/FileContent.h"
#include "tests/support/TempDataFolder.h"

namespace {

using scope::TraceParameters;
using scope::TraceSettings;

// Returns the plain text of the file, or an empty array when it cannot be opened or decrypted, so
// that such a failure shows up as a mismatch with the expected text.
QByteArray decrypted(const QString& path) {
    QFile file(path);
    QByteArray plain;
    QBuffer target(&plain);
    if (!file.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly) ||
        DecryptStream(&file, &target) != kCryptOk)
        return {};
    return plain;
}

// Texts of another language: text n reads "E<n>".
class EnglishTexts final : public TextSource {
public:
    // Ignores the second argument. The "E" prefix sets these names apart from the "T" names that
    // FakeTextSource gives.
    QString GetString(qint32 number, qint32) override { return QStringLiteral("E%1").arg(number); }
    QString DllName() const override { return {}; }
};

class TraceSettingsTest : public testing::Test {
protected:
    // A data folder whose name has capitals, as the user's documents folder has.
    QString dataFolder() const {
        // mkpath also succeeds when the folder is already there, so repeated calls are fine. The
        // trailing slash below has to stay, because tests append a file name directly to the
        // result.
        QDir(data.path()).mkpath(QStringLiteral("Velmor Data"));
        return data.filePath(QStringLiteral("Velmor Data/"));
    }

    testing_support::TempDataFolder data;
    testing_support::FakeTextSource texts;
};

TEST_F(TraceSettingsTest, AFirstOpenWritesTheElevenDefaultSectionsInTheDataFolderAsNamed) {
    const QString path = TraceSettings::PathIn(dataFolder());
    TraceSettings settings(path);
    EXPECT_EQ(settings.Open(texts), TraceSettings::Opened::Ready);
    EXPECT_EQ(path, dataFolder() + QStringLiteral("OscConfig.osc"));
    // Compares the whole decrypted content with a stored sample, so a change to a default, to the
    // key order or to the line endings needs the sample changed too.
    EXPECT_EQ(decrypted(path), testing_support::fileContent(QStringLiteral(
                                   VELMOR_SCOPE_FIXTURES "/trace-settings-defaults.ini")));
    // Catches a path that was lowercased as a whole, which is a different file on a file system
    // that tells case apart.
    EXPECT_FALSE(QFile::exists(dataFolder().toLower() + QStringLiteral("oscconfig.osc")));
}

TEST_F(TraceSettingsTest, EveryOpenRenamesTheTracesInTheCurrentLanguageAndKeepsTheirLook) {
    const QString path = TraceSettings::PathIn(dataFolder());
    {
        TraceSettings first(path);
        first.Open(texts);
        first.Ini().WriteInteger(QStringLiteral("P002"), QStringLiteral("Color"), 0x123456);
        ASSERT_TRUE(first.SaveEncryptedIni().ok);
    }
    // Opens the file saved above again with other texts. The names have to follow, so channel 4
    // becomes "E269", while channel 2 keeps its colour 0x123456.
    EnglishTexts english;
    TraceSettings second(path);
    second.Open(english);
    // A third object reads the file, which shows that Open wrote the new names to disk and did not
    // just hold them in memory.
    TraceSettings reread(path);
    ASSERT_TRUE(reread.LoadEncryptedIni());
    for (const auto& [channel, name] : {std::pair{1, "E266"}, {4, "E269"}, {7, "E273"}})
        EXPECT_EQ(reread.Read(channel).name, QString::fromLatin1(name)) << channel;
    EXPECT_EQ(reread.Read(2).colour, 0x123456u);
}

TEST_F(TraceSettingsTest, AFileThatDoesNotDecryptIsReplacedByTheDefaults) {
    const QString path = TraceSettings::PathIn(dataFolder());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Plain ini text does not decrypt, so its Color=1 must not show up in the defaults written
    // over it.
    file.write("[P001]\r\nColor=1\r\n");
    file.close();
    TraceSettings settings(path);
    EXPECT_EQ(settings.Open(texts), TraceSettings::Opened::Ready);
    EXPECT_EQ(decrypted(path), testing_support::fileContent(QStringLiteral(
                                   VELMOR_SCOPE_FIXTURES "/trace-settings-defaults.ini")));
}

TEST_F(TraceSettingsTest, AFileLargerThanItsCapIsRefusedUnreadAndReplacedByTheDefaults) {
    const QString path = TraceSettings::PathIn(dataFolder());
    // The cap itself is still accepted; one byte more is refused.
    for (const qint64 size : {TraceSettings::kMaxFileSize, TraceSettings::kMaxFileSize + 1}) {
        SCOPED_TRACE(size);
        {
            TraceSettings saved(path);
            saved.Open(texts);
            saved.Ini().WriteInteger(QStringLiteral("P002"), QStringLiteral("Color"), 0x123456);
            ASSERT_TRUE(saved.SaveEncryptedIni().ok);
        }
        // Growing the file adds bytes after the encrypted content. At exactly the cap the load
        // must still succeed and give the saved colour, so this padding does not count as damage.
        ASSERT_TRUE(QFile::resize(path, size));
        TraceSettings settings(path);
        EXPECT_EQ(settings.LoadEncryptedIni(), size == TraceSettings::kMaxFileSize);
        EXPECT_EQ(settings.Read(2).colour == 0x123456u, size == TraceSettings::kMaxFileSize);
        EXPECT_EQ(settings.Open(texts), TraceSettings::Opened::Ready);
        // After either size Open leaves a file below the cap, so the padding is gone.
        EXPECT_LT(QFileInfo(path).size(), TraceSettings::kMaxFileSize);
    }
}

TEST_F(TraceSettingsTest, ASettingsFileThatCannotBeCreatedLeavesTheDefaultsInMemory) {
    const QString path = TraceSettings::PathIn(dataFolder());
    // A folder at the file's own path makes it impossible to create the file.
    ASSERT_TRUE(QDir().mkpath(path));
    TraceSettings settings(path);
    EXPECT_EQ(settings.Open(texts), TraceSettings::Opened::NotCreated);
    const TraceParameters speed = settings.Read(1);
    EXPECT_EQ(speed.name, QStringLiteral("T266"));
    EXPECT_EQ(speed.colour, 0x678FC7u);
    EXPECT_EQ(speed.graphFactor, 1000.0f);
    EXPECT_FALSE(settings.Read(4).visible);
}

TEST_F(TraceSettingsTest, AFailedSaveLeavesTheOldFileAsItWas) {
    // Root is not held back by folder permissions, so the save would succeed and the test would
    // fail for no good reason.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const QString folder = dataFolder();
    const QString path = TraceSettings::PathIn(folder);
    TraceSettings settings(path);
    settings.Open(texts);
    const QByteArray old = testing_support::fileContent(path);
    settings.Ini().WriteInteger(QStringLiteral("P001"), QStringLiteral("Width"), 4);
    // The folder loses its write permission, the file does not. Overwriting the file in place
    // would therefore still work; the save is expected to fail because it needs a new entry in the
    // folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const bool saved = settings.SaveEncryptedIni().ok;
    // Write permission has to come back, or the temporary folder could not be emptied at the end.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(saved);
    EXPECT_EQ(testing_support::fileContent(path), old);
}

TEST_F(TraceSettingsTest, ValuesOutsideTheirRangeReadAsUsable) {
    // Each row sets one key; keys not set read as style 0, width 2 and factor 1. A style outside 0
    // to 4 becomes 0, and a width is clamped to 1 to 5, so 9 gives 5. A factor that is unreadable
    // or too large for a float becomes 1, while a comma and a point both work as the decimal
    // separator.
    const struct {
        const char* key;
        const char* text;
        int style;
        int width;
        float graphFactor;
    } rows[] = {
        {"Style", "4", 4, 2, 1.0f},           {"Style", "5", 0, 2, 1.0f},
        {"Style", "-1", 0, 2, 1.0f},          {"Width", "0", 0, 1, 1.0f},
        {"Width", "9", 0, 5, 1.0f},           {"GraphFactor", "0,25", 0, 2, 0.25f},
        {"GraphFactor", "0.5", 0, 2, 0.5f},   {"GraphFactor", "abc", 0, 2, 1.0f},
        {"GraphFactor", "1e300", 0, 2, 1.0f},
    };
    for (const auto& row : rows) {
        TraceSettings settings(QString{});
        settings.Ini().WriteString(QStringLiteral("P001"), QString::fromLatin1(row.key),
                                   QString::fromLatin1(row.text));
        const TraceParameters read = settings.Read(1);
        EXPECT_EQ(read.style, row.style) << row.key << "=" << row.text;
        EXPECT_EQ(read.width, row.width) << row.key << "=" << row.text;
        EXPECT_EQ(read.graphFactor, row.graphFactor) << row.key << "=" << row.text;
    }
}

TEST_F(TraceSettingsTest, TheGraphFactorIsStoredWithAPointUnderEitherSeparator) {
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        // Lives for one round, so the separator set here does not carry over into other tests.
        platform::ScopedFormatSettings format({separator, u' '});
        TraceSettings settings(QString{});
        settings.WriteGraphFactor(QStringLiteral("P003"), 0.25f);
        EXPECT_EQ(settings.Ini().ReadString(QStringLiteral("P003"), QStringLiteral("GraphFactor"),
                                            QString()),
                  QStringLiteral("0.25"));
        EXPECT_EQ(settings.Read(3).graphFactor, 0.25f);
    }
}

// The result serves as a divisor, so zero, negative, infinite and NaN factors all count as 1,
// while a fraction such as 0.5 is kept.
TEST(TraceFactors, FactorsOfZeroOrBelowDivideAsOne) {
    const struct {
        double factor;
        double effective;
    } rows[] = {
        {1000, 1000},     {0.5, 0.5}, {0, 1}, {-3, 1}, {std::numeric_limits<double>::infinity(), 1},
        {std::nan(""), 1}};
    for (const auto& row : rows)
        EXPECT_EQ(scope::EffectiveFactor(row.factor), row.effective) << row.factor;
}

TEST(TraceStyles, EachStyleIndexNamesItsPen) {
    // The order is not that of Qt::PenStyle: index 2 is DashDotLine and index 4 is DotLine, so a
    // style index cannot simply be cast to the enum. An index past the end gives a solid line.
    const Qt::PenStyle pens[] = {Qt::SolidLine, Qt::DashLine, Qt::DashDotLine, Qt::DashDotDotLine,
                                 Qt::DotLine};
    for (int style = 0; style < 5; ++style)
        EXPECT_EQ(scope::PenStyleOf(style), pens[style]) << style;
    EXPECT_EQ(scope::PenStyleOf(5), Qt::SolidLine);
}

}  // namespace
