#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "device/link/protocol/ProtocolInstance.h"

namespace device {

// The exports of a protocol library; one that the library lacks stays empty.
struct ProtocolEntryPoints {
    std::function<ProtocolInstance*()> createClassInstance;
    std::function<void(ProtocolInstance*)> destroyClassInstance;
    std::function<bool(FILE_VERSION_DATA*)> getDllVersion;
};

// One loaded protocol library; destroying it releases the library.
class ProtocolLibrary {
public:
    virtual ~ProtocolLibrary() = default;
    virtual ProtocolEntryPoints entryPoints() = 0;
};

// How the connection obtains its protocol library. The program loads the plugin file; tests
// hand over the in-process simulator instead, through the same loading steps.
class ProtocolLibraryLoader {
public:
    virtual ~ProtocolLibraryLoader() = default;
    // Null when the library named `dllName` (as the program names it) cannot be loaded.
    virtual std::unique_ptr<ProtocolLibrary> open(const QString& dllName) = 0;

    // The loader of plugin files from the data folder or a given path.
    static ProtocolLibraryLoader& platform();
};

}  // namespace device
