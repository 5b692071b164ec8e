/*
 * Translates raw identification bytes into the shared DeviceIdentity. decodeIdentification stores
 * the bytes, then applyDeviceType fills in the rest from the type table and lets a sub-type rule
 * override parts of it. decodeIdentification sets BootloaderMode but does not clear it;
 * resetIdentity does.
 */
#include "device/modules/identity/IdentityDecoding.h"

#include "device/modules/dictionary/DeviceTypes.h"
#include "device/modules/identity/DeviceIdentity.h"

namespace {

// The module answered from its boot loader when the type byte says so.
constexpr std::uint8_t kBootLoaderMark = 3;
constexpr int kType313 = 60;

void applyDeviceType(DeviceIdentity& identity) {
    identity.SubTypeBit6 = false;
    identity.FamilyHighVariant = false;

    const dictionary::DeviceType& row = dictionary::deviceType(identity.DeviceType);
    identity.ParameterFamily = row.ParameterFamily;
    identity.DeviceCatalogKind = row.DeviceCatalogKind;
    identity.DeviceModelIndex = row.DeviceModelIndex;
    identity.ProgrammingType = row.ProgrammingType;
    identity.ProgrammingParameter = row.ProgrammingParameter;
    identity.LoaderResource = row.LoaderResource;
    identity.ProgramOperationSelector = row.ProgramOperationSelector;

    // The flag is stripped before the rule lookup, which expects the bare sub-type: byte 69 (64 +
    // 5) sets SubTypeBit6 and leaves sub-type 5.
    if (identity.DeviceType == kType313 && (identity.DeviceSubType & dictionary::kSubTypeBit6)) {
        identity.SubTypeBit6 = true;
        identity.ProgrammingParameter = dictionary::kBit6ProgrammingParameter;
        identity.DeviceSubType &= dictionary::kSubTypeMask;
    }
    const dictionary::SubTypeRule* rule =
        dictionary::subTypeRule(identity.DeviceType, identity.DeviceSubType);
    // Without a rule the table row stands as copied, and the high variant stays off.
    if (!rule)
        return;
    identity.DeviceModelIndex =
        identity.SubTypeBit6 ? rule->bit6DeviceVariant : rule->DeviceModelIndex;
    // A zero in the rule means it has no programming type of its own, so the row's is kept.
    if (rule->ProgrammingType != 0)
        identity.ProgrammingType = rule->ProgrammingType;
    identity.FamilyHighVariant = rule->FamilyHighVariant;
}

}  // namespace

// ParameterFamily, FamilyHighVariant and SubTypeBit6 keep their old values until applyDeviceType
// rewrites them.
void resetIdentity(DeviceIdentity& identity) {
    identity.DeviceType = 0;
    identity.DeviceSubType = 0;
    identity.FirmwareVersion = -1;
    identity.BootloaderMode = false;
    identity.DeviceModelIndex = -1;
    identity.ProgramOperationSelector = false;
    identity.ProgrammingType = 4;
    identity.ProgrammingParameter = 2;
    identity.LoaderResource = 0;
    identity.DeviceCatalogKind = 0;
}

void decodeIdentification(DeviceIdentity& identity, const std::array<std::uint8_t, 6>& bytes) {
    identity.DeviceCustomerCode = bytes[0];
    // The boot loader shifts the layout: {0, 3, 7, 0, 60, 69} gives loader type 7, device type 60
    // and sub-type 69, which applyDeviceType then reduces to 5.
    if (bytes[1] == kBootLoaderMark) {
        identity.DeviceType = bytes[4];
        identity.BootLoaderType = bytes[2];
        identity.DeviceSubType = bytes[5];
        identity.FirmwareVersion = -1;
        identity.BootloaderMode = true;
    } else {
        identity.DeviceType = bytes[1];
        identity.DeviceSubType = bytes[2];
        identity.FirmwareVersion = bytes[3];
    }
    applyDeviceType(identity);
}
