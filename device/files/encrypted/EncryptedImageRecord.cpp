#include "device/files/encrypted/EncryptedImageRecord.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "device/files/encrypted/DataBlock.h"
#include "device/link/DeviceEventCodes.h"

namespace {

// The first line of an encrypted image: an S0 record of byte count 1D at address 0000 whose
// data spell "ENCRYPTED_ECU_FILE_V_" in hexadecimal.
constexpr std::string_view kEncryptedFirstLine =
    "S01D0000454E435259505445445F4543555F46494C455F565F";
// The same record without its byte count and address.
constexpr std::string_view kEncryptedRewrite = "S0454E435259505445445F4543555F46494C455F565F";

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

int rewriteEncryptedImageRecord(DataBlock& block) {
    if (block.plainSize() == 0)
        return deviceResult::kEmptyHighVariantImage;
    const std::span<char> text = block.mutablePlain();
    const std::string_view all(text.data(), text.size());
    if (!startsWithIgnoringCase(all.substr(0, all.find('\r')), kEncryptedFirstLine))
        return deviceResult::kBadHighVariantFirstLine;
    // The characters behind the rewrite stay where they were: the library reads past them.
    std::memcpy(text.data(), kEncryptedRewrite.data(), kEncryptedRewrite.size());
    return 0;
}
