#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "device/link/ConnectionLock.h"
#include "device/link/DeviceEventForwarder.h"
#include "device/link/ProtocolLibraryLoader.h"
#include "device/link/protocol/ProtocolInstance.h"

// The connection to the protocol library: it loads the library on first use, checks its
// version, owns the protocol instance the library creates, and owns the lock that serialises
// every use of that instance.
class TZulConnection : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool AutoLoadLibrary READ AutoLoadLibrary WRITE SetAutoLoadLibrary)
    Q_PROPERTY(QString DllName READ DllName WRITE SetDllName)

public:
    // Holds the connection's lock for its lifetime.
    class LockGuard {
    public:
        explicit LockGuard(TZulConnection& connection);
        ~LockGuard();
        LockGuard(const LockGuard&) = delete;
        LockGuard& operator=(const LockGuard&) = delete;

    private:
        device::ConnectionLock& lock_;
    };

    // For its lifetime a library that cannot be loaded is reported once, however many transfers
    // try it: one user action or bulk operation shows one message, and the values inside it fail
    // through their error path alone. Scopes nest; the outermost one starts a new report.
    class ReportOnce {
    public:
        explicit ReportOnce(TZulConnection& connection);
        ~ReportOnce();
        ReportOnce(const ReportOnce&) = delete;
        ReportOnce& operator=(const ReportOnce&) = delete;

    private:
        TZulConnection& connection_;
    };

    // For its lifetime a library that cannot be loaded is not reported at all: building the
    // window binds and re-reads values long before anything asks for the link, and the first
    // real use reports the library once.
    class Quiet {
    public:
        explicit Quiet(TZulConnection& connection);
        ~Quiet();
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        TZulConnection& connection_;
    };

    explicit TZulConnection(QObject* owner = nullptr);
    ~TZulConnection() override;

    // Makes sure the library is loaded and its instance created. Every transfer calls it first,
    // so outside a ReportOnce scope a missing or outdated library shows its message again at
    // each attempt.
    bool LoadDll();
    // Closes the link or port, destroys the instance and releases the library.
    void UnloadDll();
    // False when the library is not loaded or no record is given.
    bool GetDllVersion(FILE_VERSION_DATA* version);
    // Whether the library's major version is recent enough for DllName.
    bool ControllaVersioneDll();

    QString DllName() const { return FDllName; }
    // Ignored while the library is loaded.
    void SetDllName(const QString& name);
    // Stored with the component but never consulted: loading always happens on first use.
    bool AutoLoadLibrary() const { return FAutoLoadLibrary; }
    void SetAutoLoadLibrary(bool value) { FAutoLoadLibrary = value; }

    bool libLoaded() const { return FLibLoaded; }
    // The instance the library created; null while not loaded.
    ProtocolInstance* instance() const { return FInstance; }
    bool isLockHeld() const { return FLock.isHeldByCurrentThread(); }

    // The sink to give the instance's SetNotifyWindow so that its events reach `window`; null
    // for no window. There is one sink, so the last window named receives the events.
    DeviceNotifySink* notifySinkFor(QObject* window);

    // Where the library comes from; the platform's plugin loader unless replaced. `loader` must
    // outlive the connection. Ignored while the library is loaded.
    void setLibraryLoader(device::ProtocolLibraryLoader& loader);

private:
    void releaseLibrary();
    void reportMissingLibrary();

    ProtocolInstance* FInstance = nullptr;
    bool FAutoLoadLibrary = false;
    QString FDllName;
    bool FLibLoaded = false;
    std::function<ProtocolInstance*()> FCreateInstance;
    std::function<void(ProtocolInstance*)> FDestroyInstance;
    std::function<bool(FILE_VERSION_DATA*)> FGetVersion;
    std::unique_ptr<device::ProtocolLibrary> FLibHandle;
    device::ConnectionLock FLock;
    int reportScopes_ = 0;
    int quietScopes_ = 0;
    bool reported_ = false;

    device::ProtocolLibraryLoader* loader_;
    device::DeviceEventForwarder sink_;
};
