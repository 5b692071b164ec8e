#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "app/FormMain.h"

class TDataModuleEmuLiv;
class TSerialDataModule;
class TTranslator;

namespace app {

// What start-up creates, in creation order; destroyed in reverse order, so the window (which
// frees the personalisation library) goes first.
struct StartedProgram {
    StartedProgram();
    StartedProgram(StartedProgram&&) noexcept;
    StartedProgram& operator=(StartedProgram&&) noexcept;
    ~StartedProgram();

    std::unique_ptr<TTranslator> translator;
    std::unique_ptr<TSerialDataModule> serialDataModule;
    std::unique_ptr<TDataModuleEmuLiv> dataModuleEmuLiv;
    std::unique_ptr<TFormMain> formMain;
};

inline constexpr char kMissingFilesMessage[] =
    "It is not possible to start the program, very important files missing.\n"
    "Reinstall the program and try again.";

// Fixes the folders, requires the personalisation library of the data folder, and creates the
// translator, both data modules and the main window, in this order. The application object must
// exist. `programFilePath` is the running program's file. Throws when the personalisation
// library is missing or incomplete.
StartedProgram startUp(const QString& programFilePath);

// startUp(), showing what it throws as the application shows every error; nothing when it threw.
std::optional<StartedProgram> startUpShowingErrors(const QString& programFilePath);

}  // namespace app
