/*
 * Reads a module's status packet into a fixed buffer, then hands the fields a copy prefixed with
 * its length.
 */
#include "device/modules/StatusPacket.h"

#include <algorithm>

#include "device/link/protocol/ProtocolInstance.h"
#include "device/values/TZulPacketData.h"

bool StatusPacket::read(ProtocolInstance& protocol) {
    PacketLength = kSize;
    return protocol.ReadPacket(0, PacketBuffer, PacketLength);
}

void StatusPacket::decode(std::span<TZulPacketData* const> fields) const {
    std::array<std::uint8_t, sizeof(PacketLength) + kSize> counted{};
    const auto length = std::uint32_t(kSize);
    // Writes the length low byte first on any host: 60 becomes 3C 00 00 00, and the packet starts
    // at offset 4.
    for (std::size_t i = 0; i < sizeof(PacketLength); ++i)
        counted[i] = std::uint8_t(length >> (8 * i));
    std::ranges::copy(PacketBuffer, counted.begin() + sizeof(PacketLength));
    for (TZulPacketData* field : fields)
        field->UpdateData(counted);
}
