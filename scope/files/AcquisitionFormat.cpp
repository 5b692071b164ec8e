/*
 * Looks up a channel's element name in a fixed table of string literals, which callers must not
 * free.
 */
#include "scope/files/AcquisitionFormat.h"

#include <array>

namespace scope {

const char* ChannelName(int index) {
    static constexpr std::array<const char*, 12> kNames = {"P000", "P001", "P002", "P003",
                                                           "P004", "P005", "P006", "P007",
                                                           "P008", "P009", "P010", "P011"};
    // Checked before the cast, which would turn -1 into a huge offset.
    if (index < 0 || index >= int(kNames.size()))
        return kNames[0];
    return kNames[std::size_t(index)];
}

}  // namespace scope
