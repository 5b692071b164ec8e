#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "device/link/ProtocolLibraryLoader.h"
#include "device/link/ZulConnection.h"
#include "runtime/protozul/CallLog.h"
#include "runtime/protozul/Profile.h"
#include "runtime/protozul/SimulatedModule.h"

namespace testing_support {

// What a simulated module of `type` holds wherever one is wanted without a profile of its own:
// the entries the dictionary gives the type, customer 5, firmware 9.
protozul::Profile profileOfType(std::uint8_t type, std::uint8_t subType);

// The in-process simulated module as a protocol library: a connection loads it through its
// usual loading steps, and the test reaches the module it created through the control API.
class SimulatedProtocolLibrary final : public device::ProtocolLibraryLoader {
public:
    explicit SimulatedProtocolLibrary(protozul::Profile profile = protozul::builtInProfile());

    // Makes `connection` load this library, and gives the modules it creates the connection's
    // lock as their lock probe. The library must outlive the connection.
    void attachTo(TZulConnection& connection);

    std::unique_ptr<device::ProtocolLibrary> open(const QString& dllName) override;

    // What the modules it creates start from.
    const protozul::Profile& profile() const { return profile_; }
    // The module the next connection meets, as when another module is plugged in.
    void setProfile(protozul::Profile profile) { profile_ = std::move(profile); }

    // What _GetDLLVersion reports.
    void setVersion(FILE_VERSION_DATA version) { version_ = version; }
    // Makes _GetDLLVersion answer false, as a broken library would.
    void refuseVersion() { versionAnswered_ = false; }

    // The live instance; null when none has been created or it was destroyed.
    protozul::SimulatedModule* module() const { return module_; }
    // The calls of every instance, creation and destruction included, in order.
    protozul::CallLog& log() { return *log_; }

private:
    class Library;

    protozul::Profile profile_;
    FILE_VERSION_DATA version_{1, 0, 0, 0};
    bool versionAnswered_ = true;
    std::shared_ptr<protozul::CallLog> log_ = std::make_shared<protozul::CallLog>();
    std::function<bool()> lockProbe_;
    protozul::SimulatedModule* module_ = nullptr;
};

}  // namespace testing_support
