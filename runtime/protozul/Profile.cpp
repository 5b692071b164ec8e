/*
 * Builds the data of a simulated module: its identity bytes, parameters, images and packets. The
 * parameter factories build on one another, scalar and grid through linear, so cell values are cut
 * to their width in one place. builtInProfile uses them to fill a complete profile.
 */
#include "runtime/protozul/Profile.h"

#include <algorithm>
#include <utility>

namespace protozul {

namespace {

// The identity byte that marks a boot loader.
constexpr std::uint8_t kBootLoaderKind = 3;

}  // namespace

// In the boot loader form the marker takes the second byte, the type moves to the fifth, and the
// firmware number is left out.
DeviceIdentification Identity::bytes() const {
    if (bootLoader)
        return {customer, kBootLoaderKind, *bootLoader, 0, type, subType};
    return {customer, type, subType, firmware, 0, 0};
}

Parameter Parameter::scalar(int width, std::int32_t value) {
    return linear(width, {value});
}

Parameter Parameter::linear(int width, std::vector<std::int32_t> cells) {
    Parameter p;
    p.width = width;
    p.cells = std::move(cells);
    // mask() depends on the width, which must be set before this loop. At width 1 a cell of -1
    // becomes 255.
    for (std::int32_t& cell : p.cells)
        cell &= p.mask();
    return p;
}

Parameter Parameter::grid(int width, int rows, int columns, std::vector<std::int32_t> cells) {
    Parameter p = linear(width, std::move(cells));
    p.shape = Shape::Grid;
    p.columns = columns;
    // Missing cells become 0 and surplus ones are dropped. `columns` must not be 0, since rows()
    // divides by it.
    p.cells.resize(std::size_t(rows) * std::size_t(columns));
    return p;
}

Parameter Parameter::notDefined() {
    Parameter p;
    p.defined = false;
    return p;
}

ByteImage* Profile::imageFor(std::uint8_t code) {
    // as_const selects the const overload; without it this method would call itself forever.
    return const_cast<ByteImage*>(std::as_const(*this).imageFor(code));
}

const ByteImage* Profile::imageFor(std::uint8_t code) const {
    // The first image listing the code wins. The pointer refers into `images` and becomes invalid
    // when that vector reallocates.
    for (const ByteImage& image : images) {
        if (std::ranges::find(image.codes, code) != image.codes.end())
            return &image;
    }
    return nullptr;
}

Profile builtInProfile() {
    Profile p;
    p.identity = {.customer = 0, .type = 60, .subType = 1, .firmware = 12, .bootLoader = {}};
    p.portCount = 4;
    p.modulePort = 2;
    p.bauds = {5};
    p.protocolVersion = 1;
    p.parameters[builtin::kScalarCode] = Parameter::scalar(1, 12);
    p.parameters[builtin::kLinearCode] =
        Parameter::linear(2, {500, 1000, 1500, 2000, 3000, 4000, 5000, 6000});
    std::vector<std::int32_t> advance;
    for (int row = 0; row < 4; ++row) {
        // Row 0 holds 10 to 14 and row 3 holds 22 to 26.
        for (int column = 0; column < 5; ++column)
            advance.push_back(10 + 4 * row + column);
    }
    p.parameters[builtin::kGridCode] = Parameter::grid(1, 4, 5, std::move(advance));
    p.parameters[builtin::kUndefinedCode] = Parameter::notDefined();

    ByteImage image{{builtin::kImageCode}, std::vector<std::uint8_t>(builtin::kImageSize)};
    for (std::size_t i = 0; i < image.bytes.size(); ++i)
        image.bytes[i] = std::uint8_t(i);
    p.images.push_back(std::move(image));

    // Engine speed 800 rpm, advance 12, throttle and trimmer half way, synchronised.
    std::vector<std::uint8_t> status(builtin::kStatusPacketSize);
    // Low byte first: 0x03 * 256 + 0x20 = 800.
    status[0] = 0x20;
    status[1] = 0x03;
    status[2] = 12;
    status[3] = 12;
    status[4] = 128;
    status[5] = 128;
    status[8] = 0x04;
    p.packets[0] = std::move(status);
    return p;
}

}  // namespace protozul
