/*
 * Checks that the configuration maker turns a short list of changed keys into a complete encrypted
 * configuration, and that it does so without touching the user's settings. The results are read
 * back through decryption and the ini reader, so what counts is the content of the file and not
 * the maker's return value alone.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "device/files/ini/MemIniData.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/files/SettingsStore.h"
#include "tests/support/TempDataFolder.h"
#include "tools/mkconfig/ConfigurationMaker.h"

namespace {

const QString kAdvance = QStringLiteral("CONFIGURAZIONE_ANTICIPO");

class ConfigurationMaker : public testing::Test {
protected:
    QString target() const { return QDir(folder.path()).filePath(QStringLiteral("Made.tap")); }

    QTemporaryDir folder;
};

TEST_F(ConfigurationMaker, TheChangedKeysAndEveryDefaultAreWrittenForAnyCustomer) {
    QString error;
    ASSERT_TRUE(mkconfig::makeConfiguration(
        "; a comment\r\n[CONFIGURAZIONE_ANTICIPO]\r\nGradiTraModificaAnticipo1=151\r\n"
        "[Customer]\r\nCLIENTE=17\r\n",
        target(), error))
        << error.toStdString();

    DataBlock block;
    ASSERT_TRUE(DecryptFileToMemory(target(), block));
    TMemIniData ini(block);
    // The source asks for customer 17, yet 255 must be written. The fallback -1 keeps a missing
    // key from passing.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Customer"), QStringLiteral("CLIENTE"), -1), 255);
    EXPECT_EQ(ini.ReadString(kAdvance, QStringLiteral("GradiTraModificaAnticipo1"), QString()),
              QStringLiteral("151"));
    // Neither of these keys is in the source, so they can only come from the defaults.
    EXPECT_TRUE(ini.ValueExists(kAdvance, QStringLiteral("GradiTraModificaAnticipo0")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("EmuLivello"), QStringLiteral("RegistroFlag")));
}

TEST_F(ConfigurationMaker, AKeyThatFitsNoValueWritesNothing) {
    QString error;
    EXPECT_FALSE(mkconfig::makeConfiguration("[CONFIGURAZIONE_ANTICIPO]\r\nGradiNessuno=1\r\n",
                                             target(), error));
    // The message gives the key in lower case, although the source spells it with capitals.
    EXPECT_TRUE(error.contains(QLatin1String("gradinessuno"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(target()));
}

// The build runs the maker: whoever builds keeps the settings they had.
TEST_F(ConfigurationMaker, NeitherReadsNorWritesTheUsersSettings) {
    const QByteArray stored = "[General]\nLanguage=3\nPersData=x\n";
    for (bool hadSettings : {false, true}) {
        SCOPED_TRACE(hadSettings);
        testing_support::TempDataFolder folders;
        // The path must be asked for after the folders object has redirected the environment.
        const QString settings =
            platform::settingsFilePath(QLatin1String(TSerialDataModule::kRegistryKeyName));
        // Stops the test before it could write over real settings, should the redirection not take
        // effect.
        ASSERT_TRUE(settings.startsWith(folders.configPath()));
        if (hadSettings) {
            QDir().mkpath(QFileInfo(settings).absolutePath());
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(stored);
        }
        QString error;
        // An empty source is valid and gives a configuration of defaults alone. The second pass
        // writes over the first one's file, because the target folder belongs to the fixture.
        ASSERT_TRUE(mkconfig::makeConfiguration({}, target(), error)) << error.toStdString();

        const QStringList left =
            QDir(folders.configPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Without earlier settings the configuration folder must stay empty; even a new sub-folder
        // would fail here.
        if (!hadSettings) {
            EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
            continue;
        }
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compares the raw bytes, so a rewrite with the same values in another order or format
        // would fail too.
        EXPECT_EQ(file.readAll(), stored);
    }
}

}  // namespace
