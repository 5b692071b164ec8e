/*
 * Checks loading a configuration by its entry name from "Resources.zip" in the data folder, which
 * LoadConfiguration does when its last argument is true. An archive double serves the entries and
 * records the calls made to it, while the dialogs double keeps the messages shown. Bad archives
 * and entries must end in one message with nothing applied; good entries must load and set the
 * configuration's name.
 */
#include <gtest/gtest.h>
#include <QBuffer>
#include <QFile>

#include "device/files/encrypted/EncryptedFile.h"
#include "device/modules/TextNumbers.h"
#include "tests/device/ModulesOnSimulator.h"

namespace {

using platform::MessageAnswer;

const QString kNoArchive = QStringLiteral("Error: The file Resources.zip doesn't exist!");
const QString kNotPresent =
    QStringLiteral("Standard configuration not present into the Resources.zip file!");
const QString kCaption = QStringLiteral("Loading standard configuration");

// Produces what a saved file would hold, but in memory. The plain bytes are copied first because
// QBuffer works on a QByteArray that has to live as long as the buffer.
QByteArray encrypted(const DataBlock& plain) {
    QByteArray source = plain.plain().toByteArray();
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::WriteOnly);
    EXPECT_EQ(EncryptStream(&in, &target), kCryptOk);
    return out;
}

// The data folder holds "Resources.zip", whose entries the archive double serves.
void placeArchive(ModulesOnSimulator& on, QMap<QString, QByteArray> entries) {
    const QString path = on.modules.dataFolder() + QStringLiteral("Resources.zip");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file on disk stays empty and only has to exist; its entries and password are known to
    // the double under the same path.
    on.modules.zipArchiver->addArchive(path, std::move(entries), QStringLiteral("_qorv@n"));
}

struct ArchiveCase {
    const char* name;
    bool archive;
    std::optional<QByteArray> entry;  // nothing: no such entry
    // Makes the extraction fail although the entry is there.
    bool failing;
    QString text;
    QString caption;
};

// A missing archive has its own message, while a missing, empty or unextractable entry shares one.
// The 100 bytes do come out of the archive but aren't an encrypted configuration, so they end in
// the general file error with its own caption.
TEST(ConfigurationArchive, OnlyTheBytesOfAGoodEntryLoad) {
    const ArchiveCase cases[] = {
        {"no archive", false, std::nullopt, false, kNoArchive, kCaption},
        {"missing entry", true, std::nullopt, false, kNotPresent, kCaption},
        {"empty entry", true, QByteArray(), false, kNotPresent, kCaption},
        {"failing extraction", true, QByteArray(200, 'x'), true, kNotPresent, kCaption},
        {"100-byte entry", true, QByteArray(100, 'x'), false,
         QStringLiteral("T%1").arg(texts::dataModules::kFileNotWrittenOrRead),
         QStringLiteral("T%1").arg(texts::dataModules::kFileErrorTitle)},
    };
    for (const ArchiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModulesOnSimulator on(60, 1);
        if (c.archive) {
            // Another entry is present in each archive, so "missing entry" means a wrong name and
            // not an empty archive.
            QMap<QString, QByteArray> entries{{QStringLiteral("Other.tap"), "x"}};
            if (c.entry)
                entries.insert(QStringLiteral("Standard.tap"), *c.entry);
            placeArchive(on, entries);
        }
        on.modules.zipArchiver->failExtractions(c.failing);
        on.modules.dialogs.answerMessage(MessageAnswer::Ok);

        EXPECT_FALSE(on.serial().LoadConfiguration(nullptr, QStringLiteral("Standard.tap"), true));

        ASSERT_EQ(on.modules.dialogs.shown().size(), 1u);
        EXPECT_EQ(on.modules.dialogs.shown()[0].text, c.text);
        EXPECT_EQ(on.modules.dialogs.shown()[0].caption, c.caption);
        EXPECT_EQ(on.modules.dialogs.shown()[0].icon, platform::MessageIcon::Stop);
        // Taking values from a file pauses between them, so no pause means that no value was
        // taken.
        EXPECT_TRUE(on.modules.clock.sleeps().empty());
    }
}

TEST(ConfigurationArchive, AGoodEntryLoadsFromTheDataFoldersArchiveWithItsPassword) {
    ModulesOnSimulator on(60, 1);
    placeArchive(on, {{QStringLiteral("Standard.tap"), encrypted(savedText(on))}});

    EXPECT_TRUE(on.serial().LoadConfiguration(nullptr, QStringLiteral("Standard.tap"), true));

    const QString path = on.modules.dataFolder() + QStringLiteral("Resources.zip");
    // The order matters as well as the arguments: the archive is chosen and its password set
    // before the entry is extracted.
    EXPECT_EQ(on.modules.zipArchiver->calls(),
              QStringList({QStringLiteral("SetZipFileName(%1)").arg(path),
                           QStringLiteral("SetPassword(_qorv@n)"),
                           QStringLiteral("ExtractFileToStream(Standard.tap)")}));
    EXPECT_EQ(on.serial().ConfigurationName, QStringLiteral("Standard"));
}

TEST(ConfigurationArchive, TheBuiltStandardConfigurationLoadsOnAnyInstallation) {
    ModulesOnSimulator on(60, 1);
    // An installation with a customer code of its own must accept the built file without a warning
    // about another customer.
    on.customerCode = 17;
    QFile built(QStringLiteral(VELMOR_CONFIGURATION_ARCHIVE_DIR "/Standard.tap"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    placeArchive(on, {{QStringLiteral("Standard.tap"), built.readAll()}});

    EXPECT_TRUE(on.serial().LoadConfiguration(nullptr, QStringLiteral("Standard.tap"), true));
    EXPECT_TRUE(on.modules.dialogs.shown().empty());
}

// The component's stream still holds the entry extracted before: loading it instead of the
// missing one would write another configuration into the module.
TEST(ConfigurationArchive, AMissingEntryAfterAGoodOneWritesNothing) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing extraction" : "missing entry");
        ModulesOnSimulator on(60, 1);
        ASSERT_TRUE(on.openLink());
        placeArchive(on, {{QStringLiteral("Standard.tap"), encrypted(savedText(on))}});
        ASSERT_TRUE(on.serial().LoadConfiguration(nullptr, QStringLiteral("Standard.tap"), true));
        // Drops the calls of the good load, so that whatever the log holds later belongs to the
        // second one.
        on.library.log().clear();
        on.modules.zipArchiver->failExtractions(failing);
        on.modules.dialogs.answerMessage(MessageAnswer::Ok);

        EXPECT_FALSE(on.serial().LoadConfiguration(nullptr, QStringLiteral("Later.tap"), true));

        // The message is that of a missing entry in both rounds, so a failed extraction isn't told
        // apart.
        EXPECT_EQ(on.modules.dialogs.shown().back().text, kNotPresent);
        // The log must be empty, so the refused load may not even read from the module.
        EXPECT_TRUE(on.library.log().calls().empty());
    }
}

}  // namespace
