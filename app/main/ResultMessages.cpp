/*
 * Maps a device operation's result code to the way the window reports it. Codes with a reaction or
 * a wording of their own are settled in the switch, then the table of plain texts is searched, and
 * what remains gets a general failure text with its number. No box is shown here; the caller acts
 * on the returned kind.
 */
#include "app/main/ResultMessages.h"

#include <array>
#include <utility>

#include "device/link/DeviceEventCodes.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"

namespace app {

namespace {

using Kind = ResultReaction::Kind;
using namespace texts::mainWindow;
namespace result = deviceResult;

// The codes whose box is one text alone.
constexpr std::array<std::pair<int, qint32>, 9> kPlainBoxes{{
    {result::kCommunicationRefused, kCommunicationRefused},
    {-202, kModuleError202},
    {result::kResourceImageUnreadable, kFirmwareFileUnreadable},
    {result::kProtocolLibraryMissing, kCommunicationLibraryNotLoaded},
    {-220, kModuleError220},
    {-221, kModuleError221},
    {-225, kModuleError225},
    {-227, kNoSuitableFirmware},
    {result::kNoModuleAnswers, kNoModuleAnswered},
}};

}  // namespace

ResultReaction resultReaction(int code, TextSource& texts) {
    const auto text = [&texts](qint32 number) { return texts.GetString(number, 0); };
    switch (code) {
        case result::kOk:
            return {};
        case -203:
            return {Kind::EmuObdLine, {}};
        case result::kBootLoader:
            return {Kind::UnknownModule, {}};
        case result::kOtherCustomerImage:
        case result::kOtherDeviceImage:
        case result::kImageHeaderMissing:
            // These three share one text, so the number tells them apart.
            return {Kind::Box, text(kOperationFailed) + QLatin1Char(' ') + QString::number(code)};
        default:
            break;
    }
    // Codes settled in the switch never get here, so a row for one of them would have no effect.
    for (const auto& [boxCode, number] : kPlainBoxes) {
        if (boxCode == code)
            return {code == result::kNoModuleAnswers ? Kind::NoModuleAnswers : Kind::Box,
                    text(number)};
    }
    // The number is kept so that a code without a text can still be identified.
    return {Kind::Box, text(kOperationFailed) + QStringLiteral(" , code (") +
                           QString::number(code) + QLatin1Char(')')};
}

}  // namespace app
