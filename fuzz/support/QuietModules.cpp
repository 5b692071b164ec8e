/*
 * Sets up data modules that run with no user, no real pauses and no hardware. QuietProcess puts a
 * fixed clock and declining dialogs in place through scoped seams. QuietModules then joins a
 * serial module to a simulated library picked by module type and fills in its identity by hand,
 * leaving openLink to identify the module and open the link.
 */
#include "fuzz/support/QuietModules.h"

#include <optional>

#include "device/link/ZulConnection.h"
#include "device/modules/dictionary/DeviceTypes.h"

namespace fuzzing {

// A sleep does not advance the tick count, so a loop that waits only for ticks to pass would not
// end under this clock.
class QuietProcess::NoPauses final : public platform::Clock {
public:
    std::int64_t tickCount() const override { return 0; }
    QDateTime now() const override { return QDateTime(QDate(2000, 1, 1), QTime(12, 0)); }
    void sleep(std::chrono::milliseconds) override {}
};

class QuietProcess::SilentDialogs final : public platform::Dialogs {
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

// Each seam refers to its object, so the object is made first; members are destroyed in reverse,
// which removes the seam before its object.
QuietProcess::QuietProcess()
    : clock_(std::make_unique<NoPauses>()),
      clockSeam_(std::make_unique<platform::ScopedSeam<platform::Clock>>(*clock_)),
      dialogs_(std::make_unique<SilentDialogs>()),
      dialogsSeam_(std::make_unique<platform::ScopedSeam<platform::Dialogs>>(*dialogs_)) {}

// Defined here because unique_ptr needs the complete nested classes to delete them.
QuietProcess::~QuietProcess() = default;

QuietModules::QuietModules(ModuleType type)
    : library_(testing_support::profileOfType(type.type, type.subType)) {
    TSerialDataModule::Setup setup;
    setup.dataFolder = folder_.path() + QLatin1Char('/');
    setup.acquisitionsFolder = folder_.path();
    setup.programFilePath = folder_.filePath(QStringLiteral("velmor"));
    setup.getPersFromGuid = [](const char*, const char*) { return 0; };
    setup.translator = &texts_;
    serial_ = std::make_unique<TSerialDataModule>(std::move(setup));
    level_ = std::make_unique<TDataModuleEmuLiv>(*serial_);
    library_.attachTo(serial_->ZulConnection());
    serial_->ZulConnection().LoadDll();
    serial_->CustomerCodeSource = [] { return 17; };
    DeviceIdentity& identity = serial_->Identity;
    identity.DeviceType = type.type;
    identity.DeviceSubType = type.subType & dictionary::kSubTypeMask;
    identity.ParameterFamily = dictionary::deviceType(type.type).ParameterFamily;
    // Tests the unmasked sub-type: {60, 6} gives true, {60, 1} gives false.
    identity.FamilyHighVariant = type.type == 60 && (type.subType == 6 || type.subType == 7);
}

bool QuietModules::openLink() {
    ProtocolInstance* protocol = serial_->ZulConnection().instance();
    if (!protocol)
        return false;
    // Takes the first rate of the profile, whose list must not be empty.
    protocol->SetBaudRate(*library_.profile().bauds.begin());
    DeviceIdentification identification{};
    // A failed identification stops here, and the link is not opened.
    return protocol->Identify(identification) && protocol->OpenLink();
}

}  // namespace fuzzing
