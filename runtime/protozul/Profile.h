#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "device/link/protocol/ProtocolInstance.h"

namespace protozul {

// Who the simulated module says it is.
struct Identity {
    std::uint8_t customer = 0;
    std::uint8_t type = 0;
    std::uint8_t subType = 0;
    std::uint8_t firmware = 0;
    // Set when the module answers from its boot loader: that loader's own type.
    std::optional<std::uint8_t> bootLoader;

    DeviceIdentification bytes() const;
};

// One parameter of the module's memory, keyed by its parameter code. A linear parameter has one
// cell (a scalar) or several; a grid has rows of `columns` cells, stored row after row.
struct Parameter {
    enum class Shape { Linear, Grid };

    Shape shape = Shape::Linear;
    int width = 1;  // bytes per cell, 1 or 2
    int columns = 1;
    std::vector<std::int32_t> cells{0};
    bool defined = true;

    static Parameter scalar(int width, std::int32_t value);
    static Parameter linear(int width, std::vector<std::int32_t> cells);
    static Parameter grid(int width, int rows, int columns, std::vector<std::int32_t> cells);
    static Parameter notDefined();

    int rows() const { return shape == Shape::Grid ? int(cells.size()) / columns : 1; }
    std::int32_t mask() const { return width == 2 ? 0xFFFF : 0xFF; }
};

// Bytes of the module's memory that transfers by address reach through any of `codes`.
struct ByteImage {
    std::vector<std::uint8_t> codes;
    std::vector<std::uint8_t> bytes;
};

struct Profile {
    Identity identity;
    int portCount = 1;
    int modulePort = 0;   // zero-based, as the scanning events count ports
    std::set<int> bauds;  // the baud indexes the module answers at
    int protocolVersion = 1;
    bool wireless = false;
    std::map<int, Parameter> parameters;
    std::vector<ByteImage> images;
    // By code byte; 0 is the status packet.
    std::map<std::uint8_t, std::vector<std::uint8_t>> packets;
    // The status packet changes with each answered read (advanceStatusPacket).
    bool movingStatus = false;
    // Status packets that the first reads return in turn, in place of the moving packet.
    std::vector<std::vector<std::uint8_t>> statusScript;
    // A type-60 learning of the tooth wheel ends in failure instead of filling the tables.
    bool learningFails = false;
    // The status packet at which the running learning began.
    std::optional<std::uint64_t> learningSince;

    ByteImage* imageFor(std::uint8_t code);
    const ByteImage* imageFor(std::uint8_t code) const;
};

// The profile that a low-level scenario starts from, and the plain module of the simulator's own
// tests: a type-60 module of sub-type 1 on port 2 of 4 at baud index 5, with one parameter of
// each shape, a byte image, an undefined code and a fixed status packet. Its link settings are
// every profile's defaults; the module served without a scenario file is defaultProfile().
Profile builtInProfile();

// The codes of the built-in profile, for tests that reach into it.
namespace builtin {
inline constexpr int kScalarCode = 40;
inline constexpr int kLinearCode = 41;
inline constexpr int kGridCode = 42;
inline constexpr int kUndefinedCode = 43;
inline constexpr std::uint8_t kImageCode = 1;
inline constexpr std::size_t kImageSize = 256;
inline constexpr std::size_t kStatusPacketSize = 60;
}  // namespace builtin

}  // namespace protozul
