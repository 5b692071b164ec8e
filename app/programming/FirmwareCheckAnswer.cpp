#include "app/programming/FirmwareCheckAnswer.h"

#include "device/link/DeviceEventCodes.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"

namespace app {

namespace {

using Kind = FirmwareCheckAnswer::Kind;
using platform::MessageIcon;
using namespace texts::mainWindow;
namespace result = deviceResult;

}  // namespace

QString operationFailedText(int code, TextSource& texts) {
    return texts.GetString(kOperationFailed, 0) + QLatin1Char(' ') + QString::number(code);
}

QString programmingFailedText(int code, TextSource& texts) {
    return texts.GetString(kOperationFailed, 0) + QStringLiteral(" , code (") +
           QString::number(code) + QLatin1Char(')');
}

FirmwareCheckAnswer firmwareCheckAnswer(int code, TextSource& texts) {
    const auto text = [&texts](qint32 number) { return texts.GetString(number, 0); };
    switch (code) {
        case result::kOlderEmulatorImage:
            return {Kind::Ask, text(kOlderFirmwareQuestion), text(kWarningTitle),
                    MessageIcon::Exclamation};
        case result::kSameImage:
            return {Kind::Ask, text(kSameFirmwareQuestion), text(kWarningTitle),
                    MessageIcon::Exclamation};
        case result::kSubTypeChangeDeclined:
            return {Kind::Skip, {}, {}, MessageIcon::None};
        case result::kNotUpdatable:
        case -230:
        case result::kModelOf307Or308:
            return {Kind::Refuse, QString::fromLatin1(kContactZul), {}, MessageIcon::Stop};
        case -218:
        case result::kImageHeaderMissing:
        case result::kOtherCustomerImage:
        case result::kResourceImageUnreadable:
            return {Kind::Refuse, operationFailedText(code, texts), {}, MessageIcon::Stop};
        case result::kOlderImage:
        // An older image of the module's own kind: the check spares a catalogue entry's
        // configuration from the refusal, but a file has nothing else to offer.
        case result::kNothingToProgram:
            return {Kind::Refuse, text(kOlderFirmwareRefused), text(kWarningTitle),
                    MessageIcon::Exclamation};
        case result::kOtherDeviceImage:
            return {Kind::Refuse, text(kNoSuitableFirmware), {}, MessageIcon::Stop};
        case result::kProgramTooOld:
            // The image or the module needs a newer program: writing it anyway would leave a
            // module this program cannot serve.
            return {Kind::Refuse, programmingFailedText(code, texts), {}, MessageIcon::Stop};
        default:
            return {};
    }
}

}  // namespace app
