/*
 * Runs the settings object against the real settings file, inside a temporary data folder, to
 * check what reaches the disk and what comes back. Saving happens either through SaveData or when
 * the object is destroyed, so several tests use an inner scope to force the write before they look
 * at the file or load it with a second object. The last test makes that final write fail.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "device/files/settings/TZulRegistryData.h"
#include "platform/files/SettingsStore.h"
#include "tests/support/FileSizeBudget.h"
#include "tests/support/TempDataFolder.h"

namespace {

const QString kKey = QStringLiteral("software\\Zul\\Velmor");

// The settings in their real file, in a configuration folder of the test's own.
class RegistryDataFile : public testing::Test {
protected:
    // A file that cannot be opened reads as an empty string, so a test relying on unchanged
    // contents must first check that there were some.
    QString fileText() const {
        QFile file(platform::settingsFilePath(kKey));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    testing_support::TempDataFolder folders_;
};

TEST_F(RegistryDataFile, TextsRoundTripVerbatim) {
    const QString texts[] = {
        QStringLiteral("a,b, c"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("C:\\Users\\Zul\\Velmor\\"),
        QStringLiteral("@Variant(x)"),
        QStringLiteral("\"\""),
        QStringLiteral("Città ▲ Straße"),
        QStringLiteral(" padded ; not a comment # either "),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        {
            // The text is written when this object goes out of scope. The second object then has
            // only the file to read from.
            TZulRegistryData data;
            data.SetKeyName(kKey);
            data.SetStringData(QStringLiteral("PersData"), text);
        }
        TZulRegistryData data;
        data.SetKeyName(kKey);
        data.SetStringDataList({QStringLiteral("PersData=\"\"")});
        // True means that the listed value was found in the file. This matters for the text that
        // consists of two quotes, because it equals the placeholder and comparing the strings
        // alone would not show whether it was loaded.
        EXPECT_TRUE(data.LoadData());
        EXPECT_EQ(data.GetStringData(QStringLiteral("PersData")), text);
    }
}

TEST_F(RegistryDataFile, AHandWrittenNameOfAnotherCaseIsReadAndKept) {
    // Opening a QFile for writing does not create missing folders, so the path has to exist first.
    QDir().mkpath(QFileInfo(platform::settingsFilePath(kKey)).absolutePath());
    QFile file(platform::settingsFilePath(kKey));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nlanguage=2\nPersData=a,b\n");
    file.close();

    TZulRegistryData data;
    data.SetKeyName(kKey);
    data.SetStringDataList({QStringLiteral("PersData=\"\"")});
    data.SetIntegerDataList({QStringLiteral("Language=0")});
    EXPECT_TRUE(data.LoadData());
    EXPECT_EQ(data.GetIntData(QStringLiteral("Language")), 2);
    EXPECT_EQ(data.GetStringData(QStringLiteral("PersData")), QStringLiteral("a,b"));

    EXPECT_TRUE(data.SaveData());
    // The hand-written "language" and the object's "Language" are one setting. A save that added
    // its own spelling beside the old one would leave two lines and a count of 2.
    EXPECT_EQ(fileText().count(QRegularExpression(QStringLiteral("(?im)^language="))), 1);
}

TEST_F(RegistryDataFile, IntegersAreStoredInDecimal) {
    TZulRegistryData data;
    data.SetKeyName(kKey);
    data.SetIntData(QStringLiteral("Language"), 3);
    EXPECT_TRUE(data.SaveData());
    // The line breaks on both sides make this match the whole line, so quotes or a type mark
    // around the 3 would fail.
    EXPECT_TRUE(fileText().contains(QStringLiteral("\nLanguage=3\n"))) << fileText().toStdString();
}

TEST_F(RegistryDataFile, ADiskFullAtExitKeepsTheOldFileAndSaysSoOnStandardError) {
    {
        TZulRegistryData data;
        data.SetKeyName(kKey);
        data.SetIntData(QStringLiteral("Language"), 1);
    }
    // Taken after the first object has saved itself, and checked for content, because two empty
    // strings would also compare equal at the end.
    const QString before = fileText();
    ASSERT_FALSE(before.isEmpty());

    testing::internal::CaptureStderr();
    {
        // Room for the report on standard error, which goes to a file here, but not for the
        // settings.
        const testing_support::FileSizeBudget full{600};
        // The settings are written as the object goes, the way they are when the program ends.
        TZulRegistryData data;
        // `data` is declared after `full` and is therefore destroyed first, so its save runs while
        // the size limit still holds.
        data.SetKeyName(kKey);
        data.SetIntData(QStringLiteral("Language"), 2);
        // 1000 characters cannot fit into the limit of 600 bytes, so the write fails part way or
        // at once, and the old file must survive it.
        data.SetStringData(QStringLiteral("PersData"), QString(1000, u'x'));
    }
    const QString written = QString::fromStdString(testing::internal::GetCapturedStderr());

    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(written.count(u'\n'), 1) << written.toStdString();
    EXPECT_TRUE(written.contains(platform::settingsFilePath(kKey))) << written.toStdString();
}

}  // namespace
