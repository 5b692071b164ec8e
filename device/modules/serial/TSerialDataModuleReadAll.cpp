/*
 * Refreshes what the program shows of the module, either by reading the family's values again or
 * by making each value notify its clients after a language change. It also supplies the program's
 * own version as text.
 */
#include <QFileInfo>
#include <memory>
#include <vector>

#include "device/link/ZulConnection.h"
#include "device/modules/BulkOperation.h"
#include "device/modules/RefreshPause.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "device/modules/WaitPanelScope.h"
#include "device/modules/identity/FamilyReload.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulSerialData.h"
#include "platform/ProgramVersion.h"
#include "platform/system/WindowMessages.h"

// The scopes end in reverse order, so the refresh pause ends before the panel's scope does. True
// means that the reload was run, not that each value was read.
bool TSerialDataModule::ReadAllFromDevice(QObject* window) {
    const BulkOperationScope bulk;
    const TZulConnection::ReportOnce report(*zulConnection_);
    if (!zulConnection_->LoadDll())
        return false;
    const WaitPanelScope panel(
        WaitPanelCallback,
        translator_->GetString(texts::dataModules::kTransferringAllParameters, 0));
    const RefreshPause pause(*this);
    reloadFamilyValues(components_, Identity, window);
    return true;
}

void TSerialDataModule::BroadcastToParameters() {
    // A value that takes a coefficient from another passes that one's notices on; silencing
    // all but the value that speaks gives each client one notice.
    std::vector<TZulSerialData*> values;
    std::vector<std::unique_ptr<TZulSerialData::SilentScope>> silenced;
    for (int i = 0; i < components_.count(); ++i) {
        if (TZulSerialData* value = components_.valueAt(i)) {
            values.push_back(value);
            silenced.push_back(std::make_unique<TZulSerialData::SilentScope>(*value));
        }
    }
    // The index runs over the collected values, not over components_, because empty entries were
    // skipped. Each value is silenced again before the next one speaks.
    for (std::size_t i = 0; i < values.size(); ++i) {
        silenced[i].reset();
        values[i]->NotifyClients(platform::WM_DATACHANGED, 0, 0);
        silenced[i] = std::make_unique<TZulSerialData::SilentScope>(*values[i]);
    }
}

void TSerialDataModule::UpdateLanguage() {
    // Without a language library the previous language name stays and no client is notified.
    if (translator_->DllName().isEmpty())
        return;
    languageName_ = translator_->GetString(texts::dataModules::kLanguageName, 0);
    BroadcastToParameters();
}

QString TSerialDataModule::GetFileVersion(const QString& fileName) const {
    // Absolute paths are compared, so a relative name is resolved against the current directory.
    // Any other file gives an empty string.
    const bool programFile =
        fileName.isEmpty() ||
        QFileInfo(fileName).absoluteFilePath() == QFileInfo(programFilePath_).absoluteFilePath();
    if (!programFile)
        return QString();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(platform::kProgramVersionMajor)
        .arg(platform::kProgramVersionMinor)
        .arg(platform::kProgramVersionPatch)
        .arg(platform::kProgramVersionBuild);
}
