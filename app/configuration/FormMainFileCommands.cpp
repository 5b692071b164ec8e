#include <QDir>

#include "app/configuration/ConfigurationSaveName.h"
#include "app/main/FormMain.h"
#include "app/main/StatusBarPanels.h"
#include "app/pages/PageHandlers.h"
#include "controls/text/Translator.h"
#include "device/files/encrypted/DataBlock.h"
#include "device/link/ZulConnection.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/serial/TSerialDataModule.h"

namespace app {

namespace {

constexpr int kTimingModule = 60;
constexpr int kLevelEmulator = 99;
constexpr char kConfigurationFilter[] = "File: |*.tap";
constexpr char kTooLongQuestion[] =
    "Attenzione: il nome del file è troppo lungo e verrà troncato, procedere?";

QString configurationFolder(const TSerialDataModule& serial) {
    return serial.DataFolder() + QStringLiteral("Configuration");
}

}  // namespace

void TFormMain::ActionSalvaFileExecute(QObject*) {
    const QString folder = configurationFolder(serial_);
    if (!QDir().mkpath(folder)) {
        showStop(translator_.GetString(texts::mainWindow::kConfigurationFolderNotCreated, 0));
        return;
    }
    SaveDialogFile.filter = QString::fromLatin1(kConfigurationFilter);
    SaveDialogFile.defaultExtension = QStringLiteral("tap");
    SaveDialogFile.initialFolder = folder;
    SaveDialogFile.fileName = proposedSaveName(serial_.ConfigurationName);
    const std::optional<platform::FileDialogResult> chosen =
        platform::Seam<platform::Dialogs>::get().saveFile(SaveDialogFile);
    if (!chosen)
        return;
    const ConfigurationSaveName name(chosen->fileName);
    if (name.tooLong() && platform::Seam<platform::Dialogs>::get().message(
                              {QString::fromUtf8(kTooLongQuestion), windowTitle(),
                               platform::MessageIcon::Exclamation, platform::MessageButtons::YesNo,
                               platform::MessageAnswer::No}) != platform::MessageAnswer::Yes)
        return;
    SaveDialogFile.fileName = name.path(name.tooLong());
    serial_.SaveConfigurationFile(SaveDialogFile.fileName, this);
}

void TFormMain::ActionCaricaFileExecute(QObject*) {
    // What follows the load reads the module too; a missing library is told once.
    const TZulConnection::ReportOnce report(serial_.ZulConnection());
    OpenDialogFile.filter = QString::fromLatin1(kConfigurationFilter);
    OpenDialogFile.initialFolder = configurationFolder(serial_);
    const std::optional<platform::FileDialogResult> chosen =
        platform::Seam<platform::Dialogs>::get().openFile(OpenDialogFile);
    if (!chosen)
        return;
    OpenDialogFile.fileName = chosen->fileName;
    // A file refused before it changed anything leaves nothing to show or to store.
    std::optional<DataBlock> block = serial_.ObtainConfigurationBlock(chosen->fileName, false);
    if (!block)
        return;
    // The module reports a failed load itself; what the file may have changed is shown all the
    // same, since part of it may have reached the module.
    serial_.ApplyConfiguration(this, *block, chosen->fileName);
    RefreshSubTypeLine();
    statusBarMain_->SetPanelText(3, QString());
    const int type = serial_.Identity.DeviceType;
    if (type == kTimingModule || !serial_.Identity.DeviceOnline) {
        if (pageHandlers_)
            pageHandlers_->PlotLearnedTeeth();
        // A module that stopped taking the file's values holds no configuration to store.
        if (!serial_.LoadWriteFailed)
            ButtonSaveInMemoryClick(nullptr);
    }
    if (type == kLevelEmulator && pageHandlers_)
        pageHandlers_->UpdateRelayControls();
}

}  // namespace app
