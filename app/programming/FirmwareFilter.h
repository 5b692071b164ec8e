#pragma once

namespace app {

// The firmware dialog's filter, "description|pattern" six times, in the order the index counts.
extern const char kFirmwareFilter[];

// The 1-based filter the firmware dialog opens on for a module of that type and sub-type.
int firmwareFilterIndex(int deviceType, int deviceSubType);

}  // namespace app
