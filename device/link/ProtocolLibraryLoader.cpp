/*
 * Loads a protocol library from a plugin file and resolves its three exports. The loader's open
 * gives back an object that owns the loaded code, and entryPoints looks the functions up in it
 * when called. A failure of either step goes to the log as a warning.
 */
#include "device/link/ProtocolLibraryLoader.h"

#include <QDebug>

#include "platform/files/CodeLibrary.h"
#include "platform/files/RuntimeLibraryNames.h"

namespace device {

namespace {

// The dialog's text is fixed, so the reason a library failed goes to the log.
template <class Function>
Function resolveOrWarn(platform::CodeLibrary& code, const char* name) {
    Function function = code.resolveAs<Function>(name);
    // A missing export yields a null pointer, which leaves its std::function in
    // ProtocolEntryPoints empty.
    if (!function)
        qWarning().noquote() << code.errorString();
    return function;
}

class PluginLibrary final : public ProtocolLibrary {
public:
    platform::CodeLibrary code;

    ProtocolEntryPoints entryPoints() override {
        using namespace protocol;
        // The order must follow the fields of ProtocolEntryPoints, which are filled by position.
        return {resolveOrWarn<TCreateClassInstance>(code, kCreateClassInstanceExport),
                resolveOrWarn<TDestroyClassInstance>(code, kDestroyClassInstanceExport),
                resolveOrWarn<TGetDLLVersion>(code, kGetDLLVersionExport)};
    }
};

class PluginLoader final : public ProtocolLibraryLoader {
public:
    std::unique_ptr<ProtocolLibrary> open(const QString& dllName) override {
        auto library = std::make_unique<PluginLibrary>();
        if (!library->code.load(platform::runtimeFilePath(dllName))) {
            qWarning().noquote() << library->code.errorString();
            return nullptr;
        }
        return library;
    }
};

}  // namespace

ProtocolLibraryLoader& ProtocolLibraryLoader::platform() {
    static PluginLoader loader;
    return loader;
}

}  // namespace device
