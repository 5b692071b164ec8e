/*
 * Lets a connection run against an in-process simulated module instead of a loaded library.
 * attachTo registers the object as the connection's loader, open returns a Library, and its entry
 * points create and destroy modules and report a version. All of them work on the one owner's
 * profile, log, lock probe and module pointer, so a test sees what the connection did.
 */
#include "tests/support/SimulatedProtocolLibrary.h"

#include "runtime/protozul/parameters/DictionaryProfile.h"

namespace testing_support {

protozul::Profile profileOfType(std::uint8_t type, std::uint8_t subType) {
    protozul::Identity identity;
    identity.customer = 5;
    identity.type = type;
    identity.subType = subType;
    identity.firmware = 9;
    return protozul::dictionaryProfile(identity);
}

class SimulatedProtocolLibrary::Library final : public device::ProtocolLibrary {
public:
    explicit Library(SimulatedProtocolLibrary& owner) : owner_(owner) {}

    device::ProtocolEntryPoints entryPoints() override {
        SimulatedProtocolLibrary& o = owner_;
        // The lambdas refer to the owner and not to this Library, so they need only the owner to
        // stay alive.
        return {[&o]() -> ProtocolInstance* {
                    o.module_ = new protozul::SimulatedModule(o.profile_, o.log_, o.lockProbe_);
                    return o.module_;
                },
                [&o](ProtocolInstance* instance) {
                    auto* module = static_cast<protozul::SimulatedModule*>(instance);
                    // An older instance may be destroyed after a newer one was created; the
                    // pointer to the newer one must survive that.
                    if (module == o.module_)
                        o.module_ = nullptr;
                    delete module;
                },
                [&o](FILE_VERSION_DATA* version) {
                    if (!version || !o.versionAnswered_)
                        return false;
                    *version = o.version_;
                    return true;
                }};
    }

private:
    SimulatedProtocolLibrary& owner_;
};

SimulatedProtocolLibrary::SimulatedProtocolLibrary(protozul::Profile profile)
    : profile_(std::move(profile)) {}

void SimulatedProtocolLibrary::attachTo(TZulConnection& connection) {
    connection.setLibraryLoader(*this);
    // Asks the connection at each call, so the probe gives the lock state of that moment.
    lockProbe_ = [&connection] { return connection.isLockHeld(); };
}

std::unique_ptr<device::ProtocolLibrary> SimulatedProtocolLibrary::open(const QString&) {
    return std::make_unique<Library>(*this);
}

}  // namespace testing_support
