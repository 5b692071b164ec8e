/*
 * Reloads the values of the identified module's family behind a wait panel, tells the parameters'
 * clients to refresh after a change of language, and answers the program's version number.
 */
#include <QFileInfo>

#include "device/FamilyReload.h"
#include "device/RefreshPause.h"
#include "device/TSerialDataModule.h"
#include "device/TZulSerialData.h"
#include "device/TextNumbers.h"
#include "device/TextSource.h"
#include "device/WaitPanelScope.h"
#include "platform/ProgramVersion.h"
#include "platform/WindowMessages.h"

bool TSerialDataModule::ReadAllFromDevice(QObject* window) {
    const WaitPanelScope panel(
        WaitPanelCallback,
        translator_->GetString(texts::dataModules::kTransferringAllParameters, 0));
    // Destroyed before the panel, being declared after it: the refresh pause ends first.
    const RefreshPause pause(*this);
    reloadFamilyValues(components_, Identity, window);
    return true;
}

void TSerialDataModule::BroadcastToParameters() {
    for (int i = 0; i < components_.count(); ++i) {
        if (TZulSerialData* value = components_.valueAt(i))
            value->NotifyClients(platform::WM_DATACHANGED, 0, 0);
    }
}

void TSerialDataModule::UpdateLanguage() {
    // Without a language library the old language name stays and no client is notified.
    if (translator_->DllName().isEmpty())
        return;
    languageName_ = translator_->GetString(texts::dataModules::kLanguageName, 0);
    BroadcastToParameters();
}

QString TSerialDataModule::GetFileVersion(const QString& fileName) const {
    // An empty name means the program itself. Both paths are made absolute, so a relative name
    // matches too; any other file gets an empty string.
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
