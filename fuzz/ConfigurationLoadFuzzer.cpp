// Arbitrary bytes as the decrypted text of a configuration file, through the half of the load
// that applies it: the customer check, the migrations, every value of both modules and the
// configuration's name. The modules are created once, on the in-process simulated module with
// its link closed; pauses and messages cost nothing.

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "device/DataBlock.h"
#include "device/TDataModuleEmuLiv.h"
#include "device/TSerialDataModule.h"
#include "device/TextSource.h"
#include "device/ZipArchiverService.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Seam.h"
#include "tests/support/SimulatedProtocolLibrary.h"

namespace {

class NoPauses final : public platform::Clock {
public:
    std::int64_t tickCount() const override { return 0; }
    QDateTime now() const override { return QDateTime(QDate(2000, 1, 1), QTime(12, 0)); }
    void sleep(std::chrono::milliseconds) override {}
};

class SilentDialogs final : public platform::Dialogs {
public:
    platform::MessageAnswer message(const platform::MessageRequest& request) override {
        return platform::decliningAnswer(request.buttons);
    }
    std::optional<platform::FileDialogResult> openFile(
        const platform::FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<platform::FileDialogResult> saveFile(
        const platform::FileDialogRequest&) override {
        return std::nullopt;
    }
    bool choosePrinter(QPrinter&) override { return false; }
    std::optional<platform::TColor> chooseColour(platform::TColor) override { return std::nullopt; }
};

class NumberedTexts final : public TextSource {
public:
    QString GetString(qint32 number, qint32) override { return QString::number(number); }
    QString DllName() const override { return {}; }
};

struct Modules {
    Modules() {
        TSerialDataModule::Setup setup;
        setup.dataFolder = folder.path() + QLatin1Char('/');
        setup.acquisitionsFolder = folder.path();
        setup.programFilePath = folder.filePath(QStringLiteral("velmor"));
        setup.getPersFromGuid = [](const char*, const char*) { return 0; };
        setup.translator = &texts;
        serial = std::make_unique<TSerialDataModule>(std::move(setup));
        level = std::make_unique<TDataModuleEmuLiv>(*serial);
        library.attachTo(serial->ZulConnection());
        serial->ZulConnection().LoadDll();
        serial->CustomerCodeSource = [] { return 17; };
        serial->Identity.DeviceType = 60;
        serial->Identity.DeviceSubType = 1;
        serial->Identity.ParameterFamily = 1;
    }

    int argc = 1;
    char name[5] = "fuzz";
    char* argv[1] = {name};
    QCoreApplication application{argc, argv};
    NoPauses clock;
    platform::ScopedSeam<platform::Clock> clockSeam{clock};
    SilentDialogs dialogs;
    platform::ScopedSeam<platform::Dialogs> dialogsSeam{dialogs};
    NumberedTexts texts;
    QTemporaryDir folder;
    testing_support::SimulatedProtocolLibrary library;
    std::unique_ptr<TSerialDataModule> serial;
    std::unique_ptr<TDataModuleEmuLiv> level;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Modules* modules = new Modules;
    DataBlock block =
        DataBlock::fromPlain(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    modules->serial->ApplyConfiguration(nullptr, block, QStringLiteral("fuzz.tap"));
    if (modules->serial->LoadingConfiguration || modules->serial->RefreshEnabled())
        std::abort();
    return 0;
}
