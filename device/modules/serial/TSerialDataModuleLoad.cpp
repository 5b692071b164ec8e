#include <QFileInfo>
#include <array>

#include "device/files/configuration/ConfigurationMigrations.h"
#include "device/files/configuration/WholeConfiguration.h"
#include "device/files/configuration/ZipArchiverService.h"
#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "device/files/ini/MemIniData.h"
#include "device/link/ZulConnection.h"
#include "device/modules/BulkOperation.h"
#include "device/modules/OnExit.h"
#include "device/modules/PendingMessages.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "device/modules/WriteFailureWatch.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/identity/FamilyReload.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulPacketData.h"
#include "platform/system/Clock.h"
#include "platform/system/Dialogs.h"

namespace {

constexpr char kStandardArchive[] = "Resources.zip";
constexpr char kStandardArchivePassword[] = "_qorv@n";
constexpr std::chrono::milliseconds kOfflinePause{10};

// The learning values that a module measures: read-only while connected, yet a file's recorded
// ones are shown while the link is closed.
constexpr std::array<const char16_t*, 3> kLearningValues = {
    u"RisoluzioneTimer", u"PeriodoDentiAppresi", u"PeriodoFrontiAppresi"};

void showArchiveError(const char* text) {
    platform::showMessage(QLatin1String(text), QStringLiteral("Loading standard configuration"),
                          platform::MessageIcon::Stop);
}

// Whose limits stay active while a file's values are read.
bool keepsLimits(const QString& name) {
    return name == QLatin1String("NumeroDentiFase1") || name == QLatin1String("NumeroDentiFase2");
}

}  // namespace

std::optional<DataBlock> TSerialDataModule::ObtainConfigurationBlock(const QString& name,
                                                                     bool fromArchive) {
    if (!zulConnection_->LoadDll())
        return std::nullopt;
    DataBlock block;
    bool decrypted = false;
    if (fromArchive) {
        const QString archive = dataFolder_ + QLatin1String(kStandardArchive);
        if (!QFileInfo::exists(archive)) {
            showArchiveError("Error: The file Resources.zip doesn't exist!");
            return std::nullopt;
        }
        // Only what this extraction returned counts: the component's stream may still hold the
        // entry extracted before.
        std::optional<QByteArray> bytes;
        if (zipArchiver1_) {
            zipArchiver1_->SetZipFileName(archive);
            zipArchiver1_->SetPassword(QLatin1String(kStandardArchivePassword));
            bytes = zipArchiver1_->ExtractFileToStream(name);
        }
        if (!bytes || bytes->isEmpty()) {
            showArchiveError("Standard configuration not present into the Resources.zip file!");
            return std::nullopt;
        }
        decrypted = HasEncryptedFileMagic(*bytes) && DecryptBuffer(*bytes, block);
    } else {
        // Decryption takes any bytes behind any first 22: the magic tells a data file of ours.
        decrypted = FileHasEncryptedFileMagic(name) && DecryptFileToMemory(name, block);
    }
    using namespace texts::dataModules;
    if (!decrypted || !isWhole(block)) {
        platform::showMessage(translator_->GetString(kFileNotWrittenOrRead, 0),
                              translator_->GetString(kFileErrorTitle, 0),
                              platform::MessageIcon::Stop);
        return std::nullopt;
    }
    const TMemIniData ini(block);
    const int customer =
        ini.ReadInteger(QStringLiteral("Customer"), QStringLiteral("CLIENTE"), 255);
    if (customer != CustomerCode() && customer != 255) {
        platform::showMessage(translator_->GetString(kOtherCustomersFile, 0),
                              translator_->GetString(kWarningTitle, 0),
                              platform::MessageIcon::Stop);
        return std::nullopt;
    }
    return block;
}

bool TSerialDataModule::isWhole(DataBlock& block) const {
    const TMemIniData ini(block);
    const TDataModuleEmuLiv* level = LevelEmulator();
    return isWholeConfiguration(block.plain(), ini, components_,
                                level ? &level->Components() : nullptr);
}

bool TSerialDataModule::LoadConfiguration(QObject* mainWindow, const QString& name,
                                          bool fromArchive) {
    const TZulConnection::ReportOnce report(*zulConnection_);
    std::optional<DataBlock> block = ObtainConfigurationBlock(name, fromArchive);
    return block && ApplyConfiguration(mainWindow, *block, name);
}

bool TSerialDataModule::ApplyConfiguration(QObject* mainWindow, DataBlock& block,
                                           const QString& name) {
    const BulkOperationScope bulk;
    using namespace texts::dataModules;
    TMemIniData ini(block);
    migrateConfigurationKeys(ini);

    // The panel is shown while the poll still runs and hidden before it runs again.
    if (WaitPanelCallback)
        WaitPanelCallback(translator_->GetString(kTransferringAllParameters, 0), false, true);
    const bool refresh = RefreshEnabled();
    EnableRefresh(false);
    device::OnExit finish([this, refresh] {
        if (WaitPanelCallback)
            WaitPanelCallback(QString(), false, false);
        EnableRefresh(refresh);
    });

    bool ok = true;
    bool emulatorOk = true;
    LoadWriteFailed = false;
    {
        LoadingConfiguration = true;
        device::OnExit endLoading([this] { LoadingConfiguration = false; });
        const bool open = LinkIsOpen();
        std::vector<TZulSerialData*> lifted;
        if (!open) {
            for (const char16_t* learning : kLearningValues) {
                TZulSerialData* value = Value(QStringView(learning));
                if (value && value->ReadOnly()) {
                    value->SetReadOnly(false);
                    lifted.push_back(value);
                }
            }
        }
        device::OnExit restoreReadOnly([&lifted] {
            for (TZulSerialData* value : lifted)
                value->SetReadOnly(true);
        });

        std::vector<TZulSerialData*> taken;
        for (int i = 0; i < components_.count() && !LoadWriteFailed; ++i) {
            reportBulkProgress(mainWindow, qint64(i) * 100 / components_.count());
            TZulSerialData* value = components_.valueAt(i);
            if (!value || value->ReadOnly())
                continue;
            if (open) {
                if (IsPacketData(value) || !belongsToFamily(value->Tag(), Identity))
                    continue;
            } else {
                platform::currentClock().sleep(kOfflinePause);
            }
            const bool limits = value->DisableLimits();
            device::OnExit restoreLimits([value, limits] { value->SetDisableLimits(limits); });
            if (!keepsLimits(components_.at(i).name))
                value->SetDisableLimits(true);
            taken.push_back(value);
            const WriteFailureWatch watch(*value);
            const bool read = value->ReadFromFile(ini);
            // A module that stopped answering takes none of what follows either: the load
            // ends, rather than counting each later write as a key the file lacks.
            LoadWriteFailed = open && watch.failed();
            if (!read && !LoadWriteFailed) {
                // Files for type 60 may lack keys of its other sub-types.
                if (Identity.DeviceType != 60)
                    ok = false;
                value->ResetDefault(false);
            }
        }
        if (LoadWriteFailed) {
            // The values show what the module holds, not the file's values it never took. A
            // module that has fallen silent answers no read either: each would wait out the
            // library's timeout behind the busy panel, so the first failed read ends the pass.
            for (TZulSerialData* value : taken) {
                if (!value->ForceReload())
                    break;
            }
        } else if (TDataModuleEmuLiv* level = LevelEmulator()) {
            emulatorOk = level->LoadFromIni(mainWindow, ini);
        }
    }
    if (LoadWriteFailed) {
        platform::showMessage(translator_->GetString(kFileNotWrittenOrRead, 0),
                              translator_->GetString(kFileErrorTitle, 0),
                              platform::MessageIcon::Stop);
        return false;
    }
    SetConfigurazione(name);
    return ok && emulatorOk;
}
