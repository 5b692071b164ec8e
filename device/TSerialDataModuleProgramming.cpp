/*
 * Sends firmware images to the connected module and switches its programming mode. An image comes
 * either from a numbered library resource, decrypted into a DataBlock, or from a block the caller
 * has already filled; both roads end in programBlock, which hands the bytes to the protocol
 * instance. Refusals found here are returned as firmwareResult codes, while the protocol's own
 * results pass through unchanged.
 */
#include <cstring>

#include "device/DataBlock.h"
#include "device/EncryptedFile.h"
#include "device/FirmwareResults.h"
#include "device/TSerialDataModule.h"
#include "device/TextNumbers.h"
#include "device/TextSource.h"
#include "device/ZulConnection.h"
#include "platform/Dialogs.h"
#include "platform/ResourceLibrary.h"
#include "platform/RuntimeLibraryNames.h"

namespace {

// The first line of an encrypted image: an S0 record of byte count 1D at address 0000 whose
// data spell "ENCRYPTED_ECU_FILE_V_" in hexadecimal.
constexpr std::string_view kEncryptedFirstLine =
    "S01D0000454E435259505445445F4543555F46494C455F565F";
// The same record without its byte count and address, as the protocol library expects it.
constexpr std::string_view kEncryptedRewrite = "S0454E435259505445445F4543555F46494C455F565F";

// Only `text` is folded to upper case, so `prefix` must already be upper case: "s01d" matches
// "S01D", but not the other way round.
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

bool TSerialDataModule::LoadEncryptedResource(int n, DataBlock* block, const QString& libraryName) {
    if (!block)
        return false;
    platform::ResourceLibrary library;
    if (!library.load(platform::runtimeFilePath(dataFolder_ + libraryName))) {
        using namespace texts::dataModules;
        platform::showMessage(translator_->GetString(kResourceLibraryNotLoaded, 0),
                              translator_->GetString(kWarningTitle, 0),
                              platform::MessageIcon::Stop);
        return false;
    }
    // A missing resource and a failed decryption both give a plain false; only the library that
    // did not load is reported in a message here.
    const std::optional<QByteArray> data = library.resource(n);
    return data && DecryptBuffer(*data, *block);
}

int TSerialDataModule::SetProgrammingMode(bool flag) {
    ProtocolInstance* protocol = zulConnection_->instance();
    if (!protocol)
        return firmwareResult::kLibraryNotLoaded;
    return flag ? protocol->EnterProgrammingMode() : protocol->EnterNormalMode();
}

int TSerialDataModule::programBlock(const DataBlock& block) {
    ProtocolInstance* protocol = zulConnection_->instance();
    if (!protocol)
        return firmwareResult::kLibraryNotLoaded;
    protocol->SetProgrammingType(Identity.ProgrammingType);
    const QByteArray& whole = block.whole();
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(whole.constData()), std::size_t(whole.size()));
    return Identity.ProgramOperationSelector
               ? protocol->ProgramFirmware(bytes, Identity.ProgrammingParameter, 0, 0)
               : protocol->ProgramFirmwareAlt(bytes, Identity.ProgrammingParameter, 0, 0);
}

int TSerialDataModule::ProgramFromResources(int n) {
    DataBlock block;
    // Every failure of the load ends in this one code, the library that did not load included.
    if (!LoadEncryptedResource(n, &block, QStringLiteral("Resources.dll")))
        return firmwareResult::kResourceUnreadable;
    return programBlock(block);
}

int TSerialDataModule::ProgramImage(DataBlock& block) {
    // Only the high variant has its image checked and rewritten; for other modules the block goes
    // to programBlock as it is.
    if (Identity.FamilyHighVariant) {
        if (block.plainSize() == 0)
            return firmwareResult::kEmptyImage;
        const std::span<char> text = block.mutablePlain();
        const std::string_view all(text.data(), text.size());
        // Without a CR, find() gives npos and the whole text counts as the first line.
        const std::string_view firstLine = all.substr(0, all.find('\r'));
        // This match also proves the room for the copy below: the prefix has 50 characters and the
        // rewrite 44. The text is changed in place and no longer begins with the prefix
        // afterwards, so each call needs a freshly loaded block.
        if (!startsWithIgnoringCase(firstLine, kEncryptedFirstLine))
            return firmwareResult::kNotEncryptedImage;
        // The characters behind the rewrite stay where they were: the library reads past them.
        std::memcpy(text.data(), kEncryptedRewrite.data(), kEncryptedRewrite.size());
    }
    return programBlock(block);
}
