// Compiled with the protocol interface's include path only: a Qt or platform include in the
// header breaks the build here.
#include "device/link/protocol/ProtocolInstance.h"

static_assert(sizeof(FILE_VERSION_DATA) == 4 * sizeof(std::uint32_t));
static_assert(std::tuple_size_v<DeviceIdentification> == 6);

// The image format crosses the same boundary.
#include "device/link/protocol/FirmwareImage.h"

static_assert(firmware::decodeFields(firmware::encodeFields({0, 1, 2, 3, 4, 5, 6, 7, 8}, 9)) ==
              firmware::HeaderFields{0, 1, 2, 3, 4, 5, 6, 7, 8});
static_assert(firmware::readHeader("S00C000056454C4D4F5220465761\r\n"
                                   "S00D00002512D574D9F31561DD5DF6\r\nS9030000FC\r\n")
                  .fields[firmware::kVersion] == 13);
