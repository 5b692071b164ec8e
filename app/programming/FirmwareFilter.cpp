/*
 * Maps a module's type and sub-type to the file filter that the firmware dialog opens on; unlisted
 * types get the TAP filter.
 */
#include "app/programming/FirmwareFilter.h"

namespace app {

namespace {

enum FilterIndex { kTap = 1, kObd = 2, kPressure = 3, kGauge = 4, kLevel = 5, kEmuLevel = 6 };

bool isObdEmulator(int type) {
    return (type >= 11 && type <= 13) || (type >= 27 && type <= 29) || (type >= 81 && type <= 84);
}

}  // namespace

// The order must match FilterIndex, which counts description and pattern pairs from 1: "*.lev" is
// the fifth pair, so kLevel is 5.
const char kFirmwareFilter[] =
    "Firmware TAP (*.ktp)|*.ktp|Firmware EmuOBD (*.obd)|*.obd|Firmware EmuPress (*.pre)|*.pre|"
    "Firmware EmuGall (*.gal)|*.gal|Firmware Level (*.lev)|*.lev|"
    "Firmware Emu Level (*.liv)|*.liv";

int firmwareFilterIndex(int deviceType, int deviceSubType) {
    if (isObdEmulator(deviceType))
        return kObd;
    // Type 89 gives 4 for sub-type 10, 6 for sub-type 11 and 3 otherwise.
    switch (deviceType) {
        case 89:
            // Sub-type 11 is a level emulator on the pressure emulator's board.
            if (deviceSubType == 10)
                return kGauge;
            return deviceSubType == 11 ? kEmuLevel : kPressure;
        case 95:
            return kLevel;
        case 99:
            return kEmuLevel;
        default:
            return kTap;
    }
}

}  // namespace app
