/*
 * Decides whether a firmware image may go into the connected module and returns a result code that
 * tells the caller how to proceed. Each of the three checks compares the stored Identity with a
 * different source: the image's own header, a model text, or the ImageModelIndex, ImageSubType and
 * ImageVersion members. The first test that fails sets the code, so the order of the tests decides
 * which reason is reported. Nothing is sent to the module here, but the header check may put a
 * question to the user.
 */
#include <string_view>

#include "device/files/encrypted/DataBlock.h"
#include "device/link/DeviceEventCodes.h"
#include "device/link/protocol/FirmwareImage.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/system/Dialogs.h"

using namespace deviceResult;

namespace {

bool isEmulatorOfRuleB(int type) {
    return type == 89 || type == 95 || type == 99;
}

// Type 60: sub-types 0 and 1 take each other's images; the others only their own.
bool subTypeRuleA(int deviceSubType, int imageSubType) {
    if (deviceSubType < 2)
        return imageSubType == 0 || imageSubType == 1;
    return imageSubType == deviceSubType;
}

// A loader type without a case of its own gives kBootLoader, the same code that CheckFirmwareImage
// returns when the loader type plays no part.
int bootLoaderResult(int bootLoaderType) {
    switch (bootLoaderType) {
        case 5:
            return kBootLoaderType5;
        case 3:
            return kBootLoaderType3;
        case 13:
            return kBootLoaderType13;
        case 21:
            return kBootLoaderType21;
        default:
            return kBootLoader;
    }
}

}  // namespace

// Both passing rules map to 0, and the callers test the result as a condition, so the refusal
// codes must stay nonzero.
int TSerialDataModule::refusalOf(SubTypeRule rule) {
    switch (rule) {
        case SubTypeRule::Declined:
            return kSubTypeChangeDeclined;
        case SubTypeRule::Unsuitable:
            return kOtherDeviceImage;
        default:
            return 0;
    }
}

// Applies to types 89, 95 and 99. Going from sub-type 1 to 2 needs the user's consent, while 2 to
// 1 is Unsuitable without a question. Because it can open a dialog, call it once per check and
// keep the result.
TSerialDataModule::SubTypeRule TSerialDataModule::subTypeRuleB(int imageSubType) const {
    if (imageSubType == Identity.DeviceSubType)
        return SubTypeRule::Pass;
    if (Identity.DeviceSubType == 1 && imageSubType == 2) {
        using namespace texts::dataModules;
        const platform::MessageAnswer answer = platform::showMessage(
            translator_->GetString(kFirmwareSubTypeQuestion, 0),
            translator_->GetString(kWarningTitle, 0), platform::MessageIcon::Exclamation,
            platform::MessageButtons::YesNo);
        return answer == platform::MessageAnswer::Yes ? SubTypeRule::PassWithoutVersions
                                                      : SubTypeRule::Declined;
    }
    return SubTypeRule::Unsuitable;
}

int TSerialDataModule::CheckFirmwareImage(const DataBlock& image, int) {
    const QByteArrayView plain = image.plain();
    const firmware::ImageHeader header =
        firmware::readHeader(std::string_view(plain.data(), std::size_t(plain.size())));
    if (!header.ok())
        return kImageHeaderMissing;
    const auto field = [&header](firmware::Field k) { return int(header.fields[k]); };
    const DeviceIdentity& id = Identity;
    const int type = id.DeviceType;
    const int subType = field(firmware::kSubType);

    // The customer is compared before the device type, so an image that differs in both is
    // reported as another customer's.
    if (field(firmware::kCustomer) != id.DeviceCustomerCode &&
        field(firmware::kCustomer) != firmware::kAnyCustomer)
        return kOtherCustomerImage;
    if (field(firmware::kDeviceType) != type)
        return kOtherDeviceImage;

    // The sub-version counts only when the versions are equal. With 5.3 in the module, an image
    // 5.2 is older, but 6.0 is not, although its sub-version is lower.
    const bool older = field(firmware::kVersion) < id.FirmwareVersion ||
                       (field(firmware::kVersion) == id.FirmwareVersion &&
                        field(firmware::kSubVersion) < id.FirmwareSubVersion);
    const bool sameVersion = field(firmware::kVersion) == id.FirmwareVersion &&
                             field(firmware::kSubVersion) == id.FirmwareSubVersion;
    bool bootLoaderDecides = false;
    // In boot loader mode neither older nor sameVersion is consulted, so an image that is older or
    // identical can still be programmed.
    if (id.BootloaderMode) {
        if (type == 60) {
            if (id.SubTypeBit6)
                return kNotUpdatable;
            if (!subTypeRuleA(id.DeviceSubType, subType))
                return kOtherDeviceImage;
        } else if (isEmulatorOfRuleB(type)) {
            if (const int refusal = refusalOf(subTypeRuleB(subType)))
                return refusal;
        } else {
            bootLoaderDecides = true;
        }
    } else if (isEmulatorOfRuleB(type)) {
        const SubTypeRule rule = subTypeRuleB(subType);
        if (const int refusal = refusalOf(rule))
            return refusal;
        // After the user has agreed to change from sub-type 1 to 2, the rule is
        // PassWithoutVersions and both version tests are skipped.
        if (rule == SubTypeRule::Pass) {
            if (older)
                return kOlderEmulatorImage;
            if (sameVersion && subType == id.DeviceSubType)
                return kSameImage;
        }
    } else if (type == 60) {
        if (id.SubTypeBit6)
            return kNotUpdatable;
        if (!subTypeRuleA(id.DeviceSubType, subType))
            return kOtherDeviceImage;
        // An older image for the same sub-type 0 or 1 gives kNothingToProgram. From 0 to 1, or
        // from 2 to 2, it gives kOlderImage.
        if (older) {
            const bool sameKind =
                (id.DeviceSubType == 0 && subType == 0) || (id.DeviceSubType == 1 && subType == 1);
            return sameKind ? kNothingToProgram : kOlderImage;
        }
        // An equal version alone does not make the image the same: another personalisation, or a
        // change between sub-types 0 and 1, still passes.
        if (sameVersion && field(firmware::kPersonalisation) == id.FirmwarePersonalisation &&
            subType == id.DeviceSubType)
            return kSameImage;
    } else if (subType == id.DeviceSubType || type == 34) {
        // Only the main version counts in this branch: with 5.1 in the module, an image 5.2 is
        // reported as the same.
        if (field(firmware::kVersion) < id.FirmwareVersion)
            return kOlderImage;
        if (field(firmware::kVersion) == id.FirmwareVersion)
            return kSameImage;
    }

    // The program must satisfy both minimums, the image's and the module's. Standing last, this
    // test reports kProgramTooOld only for an image that would otherwise be accepted.
    if (ProgramVersion < header.minimumProgramVersion() ||
        ProgramVersion < id.MinimumProgramVersion)
        return kProgramTooOld;
    return bootLoaderDecides ? bootLoaderResult(id.BootLoaderType) : kBootLoader;
}

// Matches on the first 7 characters as a name or the first 9 as a part number. What follows is
// ignored, except for the "-3H" test below. A fitting model gives 0.
int TSerialDataModule::CheckFirmwareModel(const QString& text) {
    const QStringView name = QStringView(text).left(7);
    const QStringView partNumber = QStringView(text).left(9);
    const DeviceIdentity& id = Identity;
    if (name == u"Zul313N" || name == u"Zul315N" || partNumber == u"741300005" ||
        partNumber == u"741300004") {
        if (id.DeviceType != 60)
            return kOtherDeviceImage;
        if (id.SubTypeBit6) {
            const int s = id.DeviceSubType;
            return s == 0 || s == 2 || s == 5 ? kNothingToProgram : kOtherDeviceImage;
        }
        // Sub-type 2 falls under both this test and the next. A text that begins with a part
        // number matches neither name and passes both.
        if (id.DeviceSubType >= 2 && id.DeviceSubType <= 5 && name == u"Zul313N")
            return kOtherDeviceImage;
        if (id.DeviceSubType <= 2 && QStringView(text).left(10) == u"Zul315N-3H")
            return kOtherDeviceImage;
        return 0;
    }
    if (name == u"Zul312N")
        return id.DeviceType == 34 ? 0 : kOtherDeviceImage;
    if (name == u"Zul307N" || name == u"Zul308N") {
        // Tested before the type lists, so type 40 with version 10 gets this code for either name,
        // even for Zul308N, whose list lacks type 40.
        if (id.DeviceType == 40 && id.FirmwareVersion == 10)
            return kModelOf307Or308;
        if (name == u"Zul307N" && id.DeviceType != 40 && id.DeviceType != 70)
            return kOtherDeviceImage;
        if (name == u"Zul308N" && id.DeviceType != 21 && id.DeviceType != 47 && id.DeviceType != 76)
            return kOtherDeviceImage;
        return 0;
    }
    return kOtherDeviceImage;
}

// With force set, the model, sub-type and version tests are skipped, but a module in boot loader
// mode still answers with its loader's code.
int TSerialDataModule::CheckFirmwareVersion(bool force) {
    const DeviceIdentity& id = Identity;
    if (!force) {
        static constexpr int kTypesOfModel[3][2] = {{13, 29}, {12, 28}, {11, 27}};
        const bool known = ImageModelIndex >= 0 && ImageModelIndex < 3;
        // The index is checked first because it selects the table row: index 0 accepts types 13
        // and 29.
        if (!known || (id.DeviceType != kTypesOfModel[ImageModelIndex][0] &&
                       id.DeviceType != kTypesOfModel[ImageModelIndex][1]))
            return kOtherDeviceImage;
    }
    if (id.BootloaderMode)
        return bootLoaderResult(id.BootLoaderType);
    // Type 84 is in no row of the table above, so it gets this far only with force.
    const int fresh = id.DeviceType == 84 ? kBootLoader : 0;
    if (force || ImageSubType != id.DeviceSubType)
        return fresh;
    // Bit 7 is masked out before comparing: a stored version of 133 counts as 5 and equals an
    // ImageVersion of 5.
    const int version = id.FirmwareVersion & ~0x80;
    if (version == ImageVersion)
        return kSameImage;
    if (version > ImageVersion)
        return kOlderImage;
    return fresh;
}
