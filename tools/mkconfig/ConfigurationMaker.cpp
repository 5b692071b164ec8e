/*
 * Creates the data modules in a temporary surrounding, changes some of their values and saves the
 * result as an encrypted configuration. The changed keys are collected in one set that
 * applyChanges works through for the serial module and then for the level module, striking out
 * what a value owns. Keys left over after both passes are an error, so a misspelt key stops the
 * maker before the target is written.
 */
#include "tools/mkconfig/ConfigurationMaker.h"

#include <QTemporaryDir>
#include <memory>
#include <set>

#include "device/files/configuration/ZipArchiverService.h"
#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedFileWriter.h"
#include "device/files/ini/MemIniData.h"
#include "device/link/ZulConnection.h"
#include "device/modules/TextSource.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulPacketData.h"
#include "platform/Seam.h"
#include "platform/files/SettingsKey.h"

namespace mkconfig {

namespace {

// Stands in for the translated texts by answering with the number itself, 42 as "42", so no text
// library is needed.
class NumberedTexts final : public TextSource {
public:
    QString GetString(qint32 number, qint32) override { return QString::number(number); }
    QString DllName() const override { return {}; }
};

// The data modules load their settings when created and save them when destroyed. The build
// runs the maker: the settings of whoever builds neither shape the configurations nor change.
class NoSettings final : public platform::SettingsKeys {
public:
    std::unique_ptr<platform::SettingsKey> open(const QString&, platform::KeyOpening) override {
        return nullptr;
    }
};

using Key = std::pair<QString, QString>;

// Both parts are case-folded, so that a key matches whatever its case in the changes or in a
// value's own output.
std::set<Key> keysOf(const TCustomIniFile& ini) {
    std::set<Key> keys;
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString& section : sections) {
        QStringList names;
        ini.ReadSection(section, names);
        for (const QString& name : names)
            keys.emplace(section.toCaseFolded(), name.toCaseFolded());
    }
    return keys;
}

// Reads the changed keys into every value that owns one of them; what no value owns is named.
bool applyChanges(const ModuleComponents& components, TMemIniData& changes,
                  std::set<Key>& unclaimed, QString& error) {
    for (int i = 0; i < components.count(); ++i) {
        TZulSerialData* value = components.valueAt(i);
        if (!value || qobject_cast<TZulPacketData*>(value))
            continue;
        // A value's keys are found by letting it write itself into a scratch ini and listing what
        // appears there.
        DataBlock own;
        TMemIniData ownKeys(own);
        value->WriteToFile(ownKeys);
        bool claimed = false;
        for (const Key& key : keysOf(ownKeys))
            claimed |= unclaimed.erase(key) > 0;
        if (!claimed)
            continue;
        // Fills in the keys the changes do not mention with the value's present settings, so that
        // reading finds the full set: if a value owns three keys and one is changed, the other two
        // are copied.
        for (const Key& key : keysOf(ownKeys)) {
            if (!changes.ValueExists(key.first, key.second))
                changes.WriteString(key.first, key.second,
                                    ownKeys.ReadString(key.first, key.second, QString()));
        }
        if (!value->ReadFromFile(changes)) {
            error = QStringLiteral("%1: a changed key does not fit the value")
                        .arg(components.at(i).name);
            return false;
        }
    }
    return true;
}

}  // namespace

bool makeConfiguration(const QByteArray& changes, const QString& target, QString& error) {
    // Declared before the modules and so destroyed after them: the modules load settings when
    // created and save them when destroyed, and both must meet this replacement. The folder and
    // the texts outlive the modules in the same way.
    NoSettings noSettings;
    const platform::ScopedSeam<platform::SettingsKeys> settings(noSettings);
    QTemporaryDir folder;
    NumberedTexts texts;
    TSerialDataModule::Setup setup;
    setup.dataFolder = folder.path() + QLatin1Char('/');
    setup.acquisitionsFolder = folder.path();
    setup.programFilePath = folder.filePath(QStringLiteral("mkconfig"));
    setup.getPersFromGuid = [](const char*, const char*) { return 0; };
    setup.translator = &texts;
    // The setup is moved from here, so it has to be complete by now. `level` is built on `serial`
    // and is destroyed before it.
    TSerialDataModule serial(std::move(setup));
    TDataModuleEmuLiv level(serial);
    // No protocol library: values take what they are given and reach for no module.
    serial.ZulConnection().SetDllName(QString());
    serial.CustomerCodeSource = [] { return kAnyCustomer; };

    DataBlock changesBlock = DataBlock::fromPlain(changes);
    TMemIniData changed(changesBlock);
    // Taken before applyChanges adds the filled-in keys to `changed`, so only keys from the caller
    // can be reported as unknown.
    std::set<Key> unclaimed = keysOf(changed);
    if (!applyChanges(serial.Components(), changed, unclaimed, error) ||
        !applyChanges(level.Components(), changed, unclaimed, error))
        return false;
    if (!unclaimed.empty()) {
        // Only the first leftover key in sorted order is named, in its case-folded form.
        error = QStringLiteral("[%1] %2: no value has this key")
                    .arg(unclaimed.begin()->first, unclaimed.begin()->second);
        return false;
    }

    DataBlock block;
    TMemIniData ini(block);
    QString failures;
    if (!serial.WriteConfiguration(ini, failures, nullptr)) {
        error = QStringLiteral("values not written: ") + failures;
        return false;
    }
    // Puts the entries into `block`, which is read on the next line, so the order matters.
    ini.UpdateFile();
    const platform::FileWriteResult written = saveEncryptedFile(block.plain(), target);
    error = written.error;
    return written.ok;
}

}  // namespace mkconfig
