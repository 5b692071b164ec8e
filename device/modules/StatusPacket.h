#pragma once

#include <array>
#include <cstdint>
#include <span>

class ProtocolInstance;
class TZulPacketData;

// A data module's live status packet: the in/out length of the last read and its 60 bytes.
// The fields decode from a length word followed by the bytes, the layout the library fills.
struct StatusPacket {
    static constexpr int kSize = 60;

    std::int32_t PacketLength = kSize;
    std::array<std::uint8_t, kSize> PacketBuffer{};

    // Reads the module's status packet (command word 0) into the whole buffer and keeps the
    // length the read returned; false when the read failed. The capacity is always the whole
    // buffer: handing back the last returned length would shrink it after one short packet.
    bool read(ProtocolInstance& protocol);
    // Every field, in order, takes its bytes from the buffer as it stands. The length word is
    // the buffer's size whatever the read returned: the bytes of a short packet's missing tail
    // are what the buffer still holds there, and no field of the poll is dropped.
    void decode(std::span<TZulPacketData* const> fields) const;
};
