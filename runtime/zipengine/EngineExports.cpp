// The engine library's entry points. Each catches everything: nothing may unwind into the
// caller, which may not even be C++.
#include <dlfcn.h>

#include <cstring>
#include <string>

#include <zlib.h>

#include "runtime/zipengine/EngineExec.h"
#include "runtime/zipengine/EngineVersion.h"
#include "runtime/zipengine/RunHandles.h"
#include "zip/engine/Utf8.h"

namespace abi = zip::engine::abi;

extern "C" {

__attribute__((visibility("default"))) std::int32_t ZE_Exec(abi::CommandBlock* block) noexcept {
    return zipengine::execute(block);
}

__attribute__((visibility("default"))) std::int32_t ZE_Version() noexcept {
    return abi::EngineInterfaceVersion;
}

__attribute__((visibility("default"))) std::int32_t ZE_PrivVersion() noexcept {
    return zipengine::kPrivateVersion;
}

// Returns 0 when the request was accepted for this handle and -1 when it was not.
__attribute__((visibility("default"))) std::int32_t ZE_Abort(std::int32_t handle) noexcept {
    try {
        return zipengine::requestAbort(handle) ? 0 : -1;
    } catch (...) {
        return -abi::kFatal;
    }
}

// The library's own path, as far as `size` characters and a NUL allow.
__attribute__((visibility("default"))) std::int32_t ZE_Name(char16_t* buffer, std::int32_t* size,
                                                            std::int32_t wide) noexcept {
    try {
        // `size` is read as the capacity and later overwritten with the length. The buffer must
        // hold that many characters plus one for the NUL.
        if (buffer == nullptr || size == nullptr || *size <= 0)
            return -1;
        Dl_info info{};
        std::string path;
        // Looking up the address of a function in this library yields the library's path, not that
        // of the program that loaded it.
        if (dladdr(reinterpret_cast<void*>(&ZE_Name), &info) != 0 && info.dli_fname != nullptr)
            path = info.dli_fname;
        const auto limit = static_cast<std::size_t>(*size);
        // In the narrow form the buffer is treated as bytes and the limit counts bytes. With a
        // size of 5, "/a/b.so" becomes "/a/b.", the NUL goes to index 5 and the size is set to 5.
        if (wide == 0) {
            auto* bytes = reinterpret_cast<char*>(buffer);
            const std::size_t length = std::min(path.size(), limit);
            std::memcpy(bytes, path.data(), length);
            bytes[length] = 0;
            *size = static_cast<std::int32_t>(length);
            return 0;
        }
        // Here the limit counts UTF-16 units. A path that is not valid UTF-8 gives an empty text
        // and still returns 0.
        const std::u16string text = zip::engine::decodeUtf8(path).value_or(std::u16string());
        const std::size_t length = std::min(text.size(), limit);
        std::memcpy(buffer, text.data(), length * sizeof(char16_t));
        buffer[length] = 0;
        *size = static_cast<std::int32_t>(length);
        return 0;
    } catch (...) {
        return -abi::kFatal;
    }
}

__attribute__((visibility("default"))) const char* ZE_Banner() noexcept {
    // Built on the first call and kept, so the returned pointer stays valid after the call and
    // must not be freed. If building fails, the banner is empty, not null.
    static const std::string banner = [] {
        try {
            return "Velmor zip engine " + std::to_string(zipengine::kPrivateVersion) + ", zlib " +
                   zlibVersion();
        } catch (...) {
            return std::string();
        }
    }();
    return banner.c_str();
}
}
