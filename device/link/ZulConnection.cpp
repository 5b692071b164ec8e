/*
 * Loads the protocol library on demand and keeps the single instance it creates until unloading.
 * LoadDll opens the library, takes over its exports, checks the version and creates the instance;
 * a failure after the name check goes back through releaseLibrary to the unloaded state. UnloadDll
 * ends the link and destroys the instance before the same release. The scope classes only move
 * counters, which reportMissingLibrary consults before it shows a message.
 */
#include "device/link/ZulConnection.h"

#include "platform/system/Dialogs.h"

namespace {

// Only the protocol library by this exact name needs the newer major version.
const QString kSerialLibraryName = QStringLiteral("SerZulDL.dll");
constexpr std::uint32_t kSerialLibraryMajor = 5;
constexpr std::uint32_t kProtocolLibraryMajor = 1;

}  // namespace

TZulConnection::LockGuard::LockGuard(TZulConnection& connection) : lock_(connection.FLock) {
    lock_.lock();
}

TZulConnection::LockGuard::~LockGuard() {
    lock_.unlock();
}

TZulConnection::ReportOnce::ReportOnce(TZulConnection& connection) : connection_(connection) {
    // A nested scope finds the count above zero and leaves the flag alone, so a message already
    // shown in the outer scope is not repeated.
    if (connection_.reportScopes_++ == 0)
        connection_.reported_ = false;
}

TZulConnection::ReportOnce::~ReportOnce() {
    --connection_.reportScopes_;
}

TZulConnection::Quiet::Quiet(TZulConnection& connection) : connection_(connection) {
    ++connection_.quietScopes_;
}

TZulConnection::Quiet::~Quiet() {
    --connection_.quietScopes_;
}

TZulConnection::TZulConnection(QObject* owner)
    : QObject(owner), loader_(&device::ProtocolLibraryLoader::platform()) {}

TZulConnection::~TZulConnection() {
    // Runs in the destructor body because the lock and the sink, being members, are destroyed only
    // after it.
    UnloadDll();
}

bool TZulConnection::LoadDll() {
    if (FLibLoaded)
        return true;
    // An unset name fails without any message.
    if (FDllName.isEmpty())
        return false;

    FLibHandle = loader_->open(FDllName);
    if (FLibHandle) {
        device::ProtocolEntryPoints entries = FLibHandle->entryPoints();
        FCreateInstance = std::move(entries.createClassInstance);
        FDestroyInstance = std::move(entries.destroyClassInstance);
        FGetVersion = std::move(entries.getDllVersion);
        // A library that answers with no instance would leave every transfer without a target,
        // so it counts as a failed load.
        if (FCreateInstance && FDestroyInstance && FGetVersion && ControllaVersioneDll())
            FInstance = FCreateInstance();
        if (FInstance) {
            FLibLoaded = true;
            return true;
        }
    }

    // Exports may already be filled in here, so they are dropped and the next attempt starts
    // afresh.
    releaseLibrary();
    reportMissingLibrary();
    return false;
}

void TZulConnection::reportMissingLibrary() {
    // Returning before reported_ is set keeps the message available for the first failure after
    // the quiet scope ends.
    if (quietScopes_ > 0)
        return;
    if (reportScopes_ > 0) {
        if (reported_)
            return;
        reported_ = true;
    }
    platform::showMessage(QStringLiteral("SER dll not found or out of date!"),
                          QStringLiteral("Connection"), platform::MessageIcon::Stop);
}

void TZulConnection::UnloadDll() {
    if (!FLibLoaded)
        return;
    LockGuard hold(*this);
    if (FInstance->IsLinkOpen())
        FInstance->CloseLink();
    else
        FInstance->ClosePort();
    // The instance must go while the export that deletes it is still held; releaseLibrary clears
    // both.
    FDestroyInstance(FInstance);
    releaseLibrary();
}

void TZulConnection::releaseLibrary() {
    FInstance = nullptr;
    FLibLoaded = false;
    FCreateInstance = nullptr;
    FDestroyInstance = nullptr;
    FGetVersion = nullptr;
    // The handle goes last, after the functions obtained from it have been cleared.
    FLibHandle.reset();
}

bool TZulConnection::GetDllVersion(FILE_VERSION_DATA* version) {
    if (!FLibLoaded || !version)
        return false;
    return FGetVersion(version);
}

bool TZulConnection::ControllaVersioneDll() {
    // Called while loading, before the library counts as loaded, so it asks the resolved
    // export itself rather than GetDllVersion.
    if (!FGetVersion)
        return false;
    // The name comparison is case-sensitive. Under the exact name a major version of 4 is refused
    // and 5 passes; under any other name 1 is enough.
    const std::uint32_t required =
        FDllName == kSerialLibraryName ? kSerialLibraryMajor : kProtocolLibraryMajor;
    FILE_VERSION_DATA version;
    if (!FGetVersion(&version))
        return false;
    return version.Major >= required;
}

void TZulConnection::SetDllName(const QString& name) {
    if (!FLibLoaded)
        FDllName = name;
}

DeviceNotifySink* TZulConnection::notifySinkFor(QObject* window) {
    sink_.setWindow(window);
    return window ? &sink_ : nullptr;
}

void TZulConnection::setLibraryLoader(device::ProtocolLibraryLoader& loader) {
    if (!FLibLoaded)
        loader_ = &loader;
}
