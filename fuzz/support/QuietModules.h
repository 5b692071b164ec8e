#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <memory>

#include "device/files/configuration/ZipArchiverService.h"
#include "device/modules/TextSource.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/Seam.h"
#include "platform/system/Clock.h"
#include "platform/system/Dialogs.h"
#include "tests/support/SimulatedProtocolLibrary.h"

namespace fuzzing {

struct ModuleType {
    std::uint8_t type;
    std::uint8_t subType;
};

// One module type of each parameter family.
inline constexpr std::array<ModuleType, 6> kModuleTypes = {
    {{34, 0}, {40, 0}, {60, 1}, {89, 1}, {95, 0}, {99, 0}}};

// The process around the data modules: an application object, a clock whose pauses cost
// nothing and dialogs that decline every question, so that an input runs as fast as the code it
// reaches. One per process, created before any module.
class QuietProcess {
public:
    QuietProcess();
    ~QuietProcess();
    QuietProcess(const QuietProcess&) = delete;
    QuietProcess& operator=(const QuietProcess&) = delete;

private:
    class NoPauses;
    class SilentDialogs;

    int argc_ = 1;
    char name_[7] = "velmor";
    char* argv_[1] = {name_};
    // The loads let pending messages run hundreds of times per input (once per value, then the
    // level emulator's settle rounds); Qt's own loop does less per pass than the GLib one.
    bool plainEventLoop_ = qputenv("QT_NO_GLIB", "1");
    QCoreApplication application_{argc_, argv_};
    std::unique_ptr<NoPauses> clock_;
    std::unique_ptr<platform::ScopedSeam<platform::Clock>> clockSeam_;
    std::unique_ptr<SilentDialogs> dialogs_;
    std::unique_ptr<platform::ScopedSeam<platform::Dialogs>> dialogsSeam_;
};

// Both data modules on the in-process simulated module of one type, as the tests connect them:
// loaded, identified, and with the link closed until openLink().
class QuietModules {
public:
    explicit QuietModules(ModuleType type);

    // Identifies the module and opens its link, as a connection does.
    bool openLink();

    // Drops the simulated module's record of calls, which no fuzz target reads: kept, it grows
    // with every input, and the leak check after each input then scans all of it.
    void forgetCalls() { library_.log().clear(); }

    TSerialDataModule& serial() { return *serial_; }
    TDataModuleEmuLiv& level() { return *level_; }
    QString folder() const { return folder_.path(); }

private:
    class NumberedTexts final : public TextSource {
    public:
        QString GetString(qint32 number, qint32) override { return QString::number(number); }
        QString DllName() const override { return {}; }
    };

    NumberedTexts texts_;
    QTemporaryDir folder_;
    testing_support::SimulatedProtocolLibrary library_;
    // Destroyed before the library their connection loaded.
    std::unique_ptr<TSerialDataModule> serial_;
    std::unique_ptr<TDataModuleEmuLiv> level_;
};

}  // namespace fuzzing
