/*
 * Turns a catalogue entry and the connected module's type into what a programming run needs: a
 * resource number, a choice among firmware files, a verdict on a decrypted image, or an answer to
 * a check code. The functions keep no results between calls and report through their return
 * values. For file images, obdFilesOf narrows a folder's names to one code and chooseObdFile then
 * splits them into the one to use and those to delete.
 */
#include "app/catalogue/CatalogueRoads.h"

#include <algorithm>

#include "device/files/catalogue/CatalogValue.h"
#include "device/files/encrypted/DataBlock.h"
#include "device/link/DeviceEventCodes.h"
#include "device/link/protocol/FirmwareImage.h"
#include "device/modules/identity/DeviceIdentity.h"

namespace app {

namespace {

using Kind = FirmwareCheckAnswer::Kind;
namespace result = deviceResult;

constexpr int kVersionDigits = 3;
constexpr QStringView kObdExtension = u".obd";

// Sub-type images of the 313 and 315 families, also run by the part-number models.
int subTypeResource(const QString& key, int deviceSubType) {
    // The key matters only for sub-types 0 and 1: with "[HALL]" in it they take 20001, else 20000.
    switch (deviceSubType) {
        case 0:
        case 1:
            return key.contains(QStringLiteral("[HALL]")) ? 20001 : 20000;
        case 5:
            return 20005;
        default:
            return 20002;
    }
}

// "TipoAB_014.obd" gives 14. The size check ensures that three characters stand before the
// extension, and three digits cannot pass 999, so the sum never overflows.
std::optional<int> versionOf(const QString& name) {
    if (!name.endsWith(kObdExtension, Qt::CaseInsensitive) ||
        name.size() < kObdExtension.size() + kVersionDigits)
        return std::nullopt;
    const QStringView digits =
        QStringView(name).chopped(kObdExtension.size()).right(kVersionDigits);
    int version = 0;
    for (const QChar digit : digits) {
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        version = version * 10 + (digit.unicode() - u'0');
    }
    return version;
}

}  // namespace

std::optional<int> tapCatalogueResource(const CatalogValue& value, const QString& key,
                                        int deviceType, int deviceSubType) {
    const QStringView model = QStringView(value.firmware).left(7);
    const QStringView partNumber = QStringView(value.firmware).left(9);
    if (model == u"Zul313N" || model == u"Zul315N" || partNumber == u"741300005" ||
        partNumber == u"741300004")
        return subTypeResource(key, deviceSubType);
    if (model != u"Zul307N" && model != u"Zul308N")
        return 0;
    // Unlike the 0 above, which means no image to load, the empty result makes the TAP road stop
    // with an unreadable-image code.
    if (!value.dashNumber)
        return std::nullopt;
    // Entry number 5 of a Zul307N gives 21005, or 21305 for module type 70 and 21605 for type 76.
    int resource = (model == u"Zul307N" ? 21000 : 21600) + *value.dashNumber;
    if (deviceType == 70 || deviceType == 47)
        resource += 300;
    else if (deviceType == 76)
        resource += 600;
    return resource;
}

std::optional<int> obdCatalogueResource(const CatalogValue& value, int deviceType) {
    int base = 0;
    switch (deviceType) {
        case 81:
            base = 22900;
            break;
        case 82:
            base = 22800;
            break;
        case 83:
            base = 22700;
            break;
        case 84:
            base = 23000;
            break;
        default:
            return 0;
    }
    // Type 82 with number 14 gives 22814.
    if (!value.dashNumber)
        return std::nullopt;
    return base + *value.dashNumber;
}

QStringList obdFilesOf(const QStringList& names, const QString& stem) {
    static const QString kTail = QStringLiteral("_???.obd");
    QStringList files;
    for (const QString& name : names) {
        // The length test comes first, so at() stays inside the name; it also keeps stem "TipoA"
        // from matching "TipoAB_014.obd".
        if (name.size() == stem.size() + kTail.size() &&
            name.startsWith(stem, Qt::CaseInsensitive) && name.at(stem.size()) == u'_' &&
            name.endsWith(QStringLiteral(".obd"), Qt::CaseInsensitive))
            files << name;
    }
    return files;
}

ObdFileChoice chooseObdFile(QStringList names) {
    std::sort(names.begin(), names.end());
    ObdFileChoice choice;
    std::optional<int> newest;
    for (const QString& name : names) {
        const std::optional<int> version = versionOf(name);
        if (!version)
            continue;
        // Sorting is by exact case, so "TIPOA_007.obd" comes before "TipoA_003.obd" and a lower
        // version can still follow a higher one.
        if (newest && *version < *newest) {
            choice.toDelete.append(name);
            continue;
        }
        // An equal version also lands here: the earlier name goes to the delete list before kept
        // is overwritten.
        if (newest)
            choice.toDelete.append(choice.kept);
        newest = version;
        choice.kept = name;
        choice.version = *version;
    }
    return choice;
}

int obdFileHeaderCode(const DataBlock& image, const DeviceIdentity& id) {
    const QByteArrayView plain = image.plain();
    const firmware::ImageHeader header =
        firmware::readHeader(std::string_view(plain.data(), std::size_t(plain.size())));
    if (!header.ok())
        return result::kImageHeaderMissing;
    const int customer = header.fields[firmware::kCustomer];
    // The customer is judged before the type, so an image wrong in both gives the customer code;
    // kAnyCustomer fits every module.
    if (customer != firmware::kAnyCustomer && customer != id.DeviceCustomerCode)
        return result::kOtherCustomerImage;
    if (header.fields[firmware::kDeviceType] != id.DeviceType)
        return result::kOtherDeviceImage;
    return result::kOk;
}

FirmwareCheckAnswer catalogueCheckAnswer(int code, bool obdRoad, TextSource& texts) {
    // The roads skip or ask about their own codes before this: whatever else the file road
    // refuses, a catalogue run refuses alike, except that an OBD emulator's run programs the
    // modules that only their maker may update otherwise.
    const FirmwareCheckAnswer answer = firmwareCheckAnswer(code, texts);
    const bool makersOnly =
        code == result::kNotUpdatable || code == -230 || code == result::kModelOf307Or308;
    if (answer.kind == Kind::Ask || code == result::kNothingToProgram || (obdRoad && makersOnly))
        return {};
    return answer;
}

}  // namespace app
