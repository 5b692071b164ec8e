/*
 * Builds the program's long-lived objects, connects them and takes them apart again. startUp loads
 * the personalisation library first, then creates translator, serial module, recorder, level
 * emulator module, configuration loader and windows, each after the objects it refers to.
 * StartedProgram owns them, and its destructor cuts the plain pointers between them before
 * releasing their targets. startUpShowingErrors wraps this so that a failed start gives an empty
 * result instead of an exception.
 */
#include "app/startup/Startup.h"

#include <stdexcept>

#include "app/configuration/SerialConfigurationLoader.h"
#include "app/live/FormVisualizza.h"
#include "controls/text/Translator.h"
#include "device/files/configuration/ZipArchiverAdapter.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/personalisation/PersonalisationLibrary.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/files/Folders.h"
#include "platform/gui/Application.h"
#include "scope/recording/AcquisitionRecorder.h"
#include "scope/recording/SerialModuleRecording.h"

namespace app {

StartedProgram::StartedProgram() = default;
StartedProgram::StartedProgram(StartedProgram&&) noexcept = default;
StartedProgram& StartedProgram::operator=(StartedProgram&&) noexcept = default;

// Also runs for a moved-from or half-built program, hence the null tests. The live value window is
// created last, so if it exists, the serial module and main window exist too; both must drop their
// pointer to it before it goes. The acquisition hook is likewise cleared before the recorder is
// released, and the recorder goes before the recorded module it refers to.
StartedProgram::~StartedProgram() {
    if (formVisualizza) {
        serialDataModule->setLiveValueWindow(nullptr);
        formMain->setLiveValueWindow(nullptr);
        formVisualizza.reset();
    }
    formMain.reset();
    configurationLoader.reset();
    dataModuleEmuLiv.reset();
    if (serialDataModule)
        serialDataModule->setAcquisitionHook(nullptr);
    acquisitionRecorder.reset();
    recordedModule.reset();
    serialDataModule.reset();
    translator.reset();
}

StartedProgram startUp(const QString& programFilePath) {
    const QString dataFolder = platform::dataFolder();
    const QString acquisitionsFolder = platform::acquisitionsFolder();
    QString error;
    std::unique_ptr<PersonalisationLibrary> personalisation =
        PersonalisationLibrary::load(QString::fromLatin1(PersonalisationLibrary::kDllName), error);
    if (!personalisation) {
        // The box's text is fixed; the reason is for whoever looks at the log.
        qWarning().noquote() << error;
        throw std::runtime_error(kMissingFilesMessage);
    }

    // If a later step throws, this object's destructor releases whatever has been created so far.
    StartedProgram program;
    program.translator = std::make_unique<TTranslator>();
    program.translator->setObjectName(QStringLiteral("Translator"));
    TSerialDataModule::Setup setup;
    setup.dataFolder = dataFolder;
    setup.acquisitionsFolder = acquisitionsFolder;
    setup.programFilePath = programFilePath;
    // Fetched now because the library object itself moves into the main window further down.
    setup.getPersFromGuid = personalisation->getPersFromGuid();
    setup.translator = program.translator.get();
    setup.zipArchiver = std::make_unique<ZipArchiverAdapter>();
    program.serialDataModule = std::make_unique<TSerialDataModule>(std::move(setup));
    TSerialDataModule& serial = *program.serialDataModule;
    program.recordedModule = std::make_unique<scope::SerialModuleRecording>(serial);
    program.acquisitionRecorder =
        std::make_unique<scope::AcquisitionRecorder>(*program.recordedModule);
    serial.setAcquisitionHook(program.acquisitionRecorder.get());
    program.dataModuleEmuLiv = std::make_unique<TDataModuleEmuLiv>(serial);
    program.configurationLoader = std::make_unique<SerialConfigurationLoader>(serial);
    program.formMain = std::make_unique<TFormMain>(
        TFormMain::Context{serial, *program.dataModuleEmuLiv, *program.translator,
                           std::move(personalisation), programFilePath});
    program.formMain->setConfigurationLoader(program.configurationLoader.get());
    program.formMain->setAcquisitionRecorder(*program.acquisitionRecorder);
    // Needs the finished main window, so both users of the live value window learn of it only
    // afterwards, through their setters.
    program.formVisualizza = std::make_unique<TFormVisualizza>(serial, *program.formMain);
    serial.setLiveValueWindow(program.formVisualizza.get());
    program.formMain->setLiveValueWindow(program.formVisualizza.get());
    return program;
}

std::optional<StartedProgram> startUpShowingErrors(const QString& programFilePath) {
    try {
        StartedProgram program = startUp(programFilePath);
        // The window has shown why it could not be built; a window without its settings,
        // menus and languages cannot work, so the program ends as a failed start does.
        if (!program.formMain->ConstructionComplete())
            return std::nullopt;
        return program;
    } catch (const std::exception& error) {
        platform::gui::Application::showException(error);
    } catch (...) {
        platform::gui::Application::showException(QString());
    }
    return std::nullopt;
}

}  // namespace app
