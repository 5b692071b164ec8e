/*
 * Hands firmware images to the protocol library, either from a numbered resource or from a block
 * that the caller supplies. Both ways end in programBlock, which takes its settings from Identity.
 * Switching the module into and out of programming mode is a separate call that the programming
 * methods do not make themselves.
 */
#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "device/files/encrypted/EncryptedImageRecord.h"
#include "device/link/DeviceEventCodes.h"
#include "device/link/ZulConnection.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/files/ResourceLibrary.h"
#include "platform/files/RuntimeLibraryNames.h"
#include "platform/system/Dialogs.h"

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
    // A resource that is absent or does not decrypt gives false without a message; only a library
    // that fails to load is reported to the user.
    const std::optional<QByteArray> data = library.resource(n);
    return data && DecryptBuffer(*data, *block);
}

int TSerialDataModule::SetProgrammingMode(bool flag) {
    ProtocolInstance* protocol = zulConnection_->instance();
    if (!protocol)
        return deviceResult::kProtocolLibraryMissing;
    return flag ? protocol->EnterProgrammingMode() : protocol->EnterNormalMode();
}

int TSerialDataModule::programBlock(const DataBlock& block) {
    ProtocolInstance* protocol = zulConnection_->instance();
    if (!protocol)
        return deviceResult::kProtocolLibraryMissing;
    // The type is set before either programming call below.
    protocol->SetProgrammingType(Identity.ProgrammingType);
    const QByteArray& whole = block.whole();
    // The span only borrows the block's bytes, so the block must stay alive and unchanged until
    // the call returns.
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(whole.constData()), std::size_t(whole.size()));
    return Identity.ProgramOperationSelector
               ? protocol->ProgramFirmware(bytes, Identity.ProgrammingParameter, 0, 0)
               : protocol->ProgramFirmwareAlt(bytes, Identity.ProgrammingParameter, 0, 0);
}

int TSerialDataModule::ProgramFromResources(int n) {
    DataBlock block;
    if (!LoadEncryptedResource(n, &block, QStringLiteral("Resources.dll")))
        return deviceResult::kResourceImageUnreadable;
    return programBlock(block);
}

// For the high variant the record is rewritten inside the caller's block, which therefore differs
// afterwards. A nonzero result ends the operation before anything is programmed.
int TSerialDataModule::ProgramImage(DataBlock& block) {
    if (Identity.FamilyHighVariant) {
        if (const int refusal = rewriteEncryptedImageRecord(block))
            return refusal;
    }
    return programBlock(block);
}
