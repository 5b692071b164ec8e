#pragma once

#include <array>
#include <cstdint>

struct DeviceIdentity;

// Forgets what the last identification learnt of the module's kind and programming. The
// sub-versions read after opening, the port and the link state stay.
void resetIdentity(DeviceIdentity& identity);

// What the module's six identification bytes say: its customer, type, sub-type and firmware (or
// the boot loader's), then its family, kind, variant and programming from the device-type table
// and the sub-type rules.
void decodeIdentification(DeviceIdentity& identity, const std::array<std::uint8_t, 6>& bytes);
