// The two exports of the personalisation library: the edition of an installation identifier,
// and the pictures the main window shows for languages and catalogue brands.

#include <algorithm>
#include <cstring>
#include <string_view>

#include "device/modules/personalisation/PersonalisationEntryPoints.h"
#include "runtime/personalisation/Editions.h"
#include "runtime/personalisation/EmbeddedBitmaps.h"

#define RODODIRI_EXPORT extern "C" __attribute__((visibility("default")))

RODODIRI_EXPORT int _GetPersFromGuid(const char* maskedIdentifier, const char* reserved) noexcept;
RODODIRI_EXPORT const unsigned char* _GetBitmapPng(const char* name, std::size_t* size) noexcept;

int _GetPersFromGuid(const char* maskedIdentifier, const char*) noexcept {
    using namespace personalisation;
    // The caller promises 37 bytes; a 0 inside the first 36 is a short, hence unknown, value.
    if (!maskedIdentifier || strnlen(maskedIdentifier, kIdentifierLength) != kIdentifierLength)
        return 0;
    const MaskedIdentifier plain =
        maskIdentifier(std::string_view(maskedIdentifier, kIdentifierLength));
    const std::string_view identifier(plain.data(), kIdentifierLength);
    const auto* found =
        std::find(kEditionIdentifiers.begin(), kEditionIdentifiers.end(), identifier);
    return found == kEditionIdentifiers.end()
               ? 0
               : static_cast<int>(found - kEditionIdentifiers.begin());
}

const unsigned char* _GetBitmapPng(const char* name, std::size_t* size) noexcept {
    if (!name || !size)
        return nullptr;
    for (const personalisation::NamedBitmap& bitmap : personalisation::embeddedBitmaps()) {
        if (bitmap.name == name) {
            *size = bitmap.size;
            return bitmap.png;
        }
    }
    return nullptr;
}
