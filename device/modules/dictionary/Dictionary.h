#pragma once

// The parameter dictionary shared by the data modules and the simulated module: the device values
// of both modules and the device types that decide which of them a module holds.

#include "device/modules/dictionary/DeviceTypes.h"
#include "device/modules/dictionary/LevelEmulatorEntries.h"
#include "device/modules/dictionary/SerialModuleEntries.h"
