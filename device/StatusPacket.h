#pragma once

#include <array>
#include <cstdint>
#include <span>

class ProtocolInstance;
class TZulPacketData;

// A data module's live status packet: the in/out length of the last read and its 60 bytes.
// The fields decode from the length followed by the bytes, the layout the library fills.
struct StatusPacket {
    static constexpr int kSize = 60;

    std::int32_t PacketLength = kSize;
    std::array<std::uint8_t, kSize> PacketBuffer{};

    // Reads the module's status packet (command word 0); false when the read failed.
    bool read(ProtocolInstance& protocol);
    // Every field, in order, takes its bytes from the packet as it stands.
    void decode(std::span<TZulPacketData* const> fields) const;
};
