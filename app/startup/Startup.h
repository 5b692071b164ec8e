#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "app/main/FormMain.h"

class TDataModuleEmuLiv;
class TSerialDataModule;
class TTranslator;

namespace scope {
class AcquisitionRecorder;
class SerialModuleRecording;
}  // namespace scope

namespace app {

class SerialConfigurationLoader;
class TFormVisualizza;

// What start-up creates, in creation order; destroyed in reverse order, so the window (which
// frees the personalisation library) goes first and the acquisition recorder after it.
struct StartedProgram {
    StartedProgram();
    StartedProgram(StartedProgram&&) noexcept;
    StartedProgram& operator=(StartedProgram&&) noexcept;
    ~StartedProgram();

    std::unique_ptr<TTranslator> translator;
    std::unique_ptr<TSerialDataModule> serialDataModule;
    // Records the serial module's polls: its acquisition hook while it lives.
    std::unique_ptr<scope::SerialModuleRecording> recordedModule;
    std::unique_ptr<scope::AcquisitionRecorder> acquisitionRecorder;
    std::unique_ptr<TDataModuleEmuLiv> dataModuleEmuLiv;
    // Loads the standard configuration when the window is first shown.
    std::unique_ptr<SerialConfigurationLoader> configurationLoader;
    std::unique_ptr<TFormMain> formMain;
    // The real-time panel: the main window shows it, the serial module writes into it.
    std::unique_ptr<TFormVisualizza> formVisualizza;
};

inline constexpr char kMissingFilesMessage[] =
    "It is not possible to start the program, very important files missing.\n"
    "Reinstall the program and try again.";

// Fixes the folders, requires the personalisation library of the data folder, and creates the
// translator, the serial data module with its acquisition recorder, the level-emulator data
// module, the main window and the live-value window, in this order. The application object must
// exist. `programFilePath` is the running program's file. Throws when the personalisation library
// is missing or incomplete.
StartedProgram startUp(const QString& programFilePath);

// startUp(), showing what it throws as the application shows every error; nothing when it threw
// or when the main window could not be built (its folders or settings file missing), after the
// window's own message.
std::optional<StartedProgram> startUpShowingErrors(const QString& programFilePath);

}  // namespace app
