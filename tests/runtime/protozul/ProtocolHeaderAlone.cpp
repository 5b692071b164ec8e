// Compiled with the protocol interface's include path only: a Qt or platform include in the
// header breaks the build here.
#include "device/protocol/ProtocolInstance.h"

static_assert(sizeof(FILE_VERSION_DATA) == 4 * sizeof(std::uint32_t));
static_assert(std::tuple_size_v<DeviceIdentification> == 6);
