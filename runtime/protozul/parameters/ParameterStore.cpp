/*
 * Carries out reads and writes on the profile's parameters and byte images, turning bad requests
 * into an Answer instead of an exception. The operations by code look the parameter up through
 * defined, check width, shape and bounds, and touch cells only after that; those by address do the
 * same with an image. A refused request therefore leaves the memory, the output span and the
 * returned log as they were. Something not defined reads as zeros with a true result, but fails
 * when written.
 */
#include "runtime/protozul/parameters/ParameterStore.h"

#include <algorithm>

#include "device/link/protocol/CommandWord.h"

namespace protozul {

namespace {

using namespace protocol;

constexpr Answer kDone{true, kStatusClean};
constexpr Answer kRefused{false, kStatusRefused};
// A read of something the module does not hold answers with zeros; a write of it fails.
constexpr Answer kReadNotDefined{true, kStatusNotDefined};
constexpr Answer kWriteNotDefined{false, kStatusNotDefined};

// The width in the command word must equal the parameter's own; a 2-byte read of a 1-byte
// parameter is refused, not converted.
bool widthMatches(const Parameter& p, std::uint32_t cmd) {
    return widthOf(cmd) == p.width;
}

bool isLinear(const Parameter& p) {
    return p.shape == Parameter::Shape::Linear;
}

// Negative values are turned away here, before callers cast the index to an unsigned size, where
// -1 would become huge.
bool inRange(std::int64_t value, std::int64_t size) {
    return value >= 0 && value < size;
}

// The zeros are logged as well, so the call log shows what the caller received.
void returnZeros(std::span<std::int32_t> out, std::vector<std::int32_t>& returned) {
    std::ranges::fill(out, 0);
    returned.insert(returned.end(), out.begin(), out.end());
}

// Cells lie row by row: with 3 columns, row 2, column 1 is cell 2 x 3 + 1 = 7. Row and column must
// already be in range.
std::size_t cellIndex(const Parameter& p, std::int32_t row, std::int32_t col) {
    return std::size_t(row) * std::size_t(p.columns) + std::size_t(col);
}

}  // namespace

// A parameter present in the profile but marked as not defined is treated like one that is absent.
Parameter* ParameterStore::defined(int code) {
    auto it = profile_.parameters.find(code);
    if (it == profile_.parameters.end() || !it->second.defined)
        return nullptr;
    return &it->second;
}

Answer ParameterStore::readSingle(int code, std::uint32_t cmd, std::span<std::int32_t> out,
                                  std::vector<std::int32_t>& returned) {
    // Without the multi-element bit one value is read, whatever the count field says. With the bit
    // and a count of 0, a defined parameter refuses.
    const std::size_t wanted = (cmd & kMultiElementBit) ? std::size_t(countField(cmd)) : 1;
    Parameter* p = defined(code);
    if (!p) {
        returnZeros(out.first(std::min(wanted, out.size())), returned);
        return kReadNotDefined;
    }
    if (!widthMatches(*p, cmd) || wanted < 1 || wanted > p->cells.size() || wanted > out.size())
        return kRefused;
    std::copy_n(p->cells.begin(), wanted, out.begin());
    returned.insert(returned.end(), out.begin(), out.begin() + std::ptrdiff_t(wanted));
    return kDone;
}

Answer ParameterStore::readElement(int code, std::uint32_t cmd, std::span<std::int32_t> out,
                                   std::int32_t index, std::vector<std::int32_t>& returned) {
    // No count or shape is known for an undefined parameter, so the whole output span is zeroed,
    // unlike in readSingle, which stops at the requested count.
    Parameter* p = defined(code);
    if (!p) {
        returnZeros(out, returned);
        return kReadNotDefined;
    }
    if (!widthMatches(*p, cmd))
        return kRefused;
    // The index means a cell in a linear parameter but a row in a grid, where the whole row is
    // returned.
    if (isLinear(*p)) {
        if (!inRange(index, std::int64_t(p->cells.size())) || out.empty())
            return kRefused;
        out[0] = p->cells[std::size_t(index)];
        returned.push_back(out[0]);
        return kDone;
    }
    // The span must have room for a full row; a shorter one is refused, not filled in part.
    const auto columns = std::size_t(p->columns);
    if (!inRange(index, p->rows()) || out.size() < columns)
        return kRefused;
    std::copy_n(p->cells.begin() + std::ptrdiff_t(cellIndex(*p, index, 0)), columns, out.begin());
    returned.insert(returned.end(), out.begin(), out.begin() + std::ptrdiff_t(columns));
    return kDone;
}

Answer ParameterStore::readMatrixElement(int code, std::uint32_t cmd, std::int32_t& out,
                                         std::int32_t row, std::int32_t col,
                                         std::vector<std::int32_t>& returned) {
    Parameter* p = defined(code);
    if (!p) {
        out = 0;
        returned.push_back(out);
        return kReadNotDefined;
    }
    if (!widthMatches(*p, cmd) || isLinear(*p) || !inRange(row, p->rows()) ||
        !inRange(col, p->columns))
        return kRefused;
    out = p->cells[cellIndex(*p, row, col)];
    returned.push_back(out);
    return kDone;
}

Answer ParameterStore::readByAddress(std::uint32_t cmd, std::int32_t address, std::int32_t& out,
                                     std::vector<std::int32_t>& returned) {
    // The image is chosen by the code byte of the command word, since this operation takes no
    // separate code.
    const ByteImage* image = profile_.imageFor(codeByte(cmd));
    if (!image) {
        out = 0;
        returned.push_back(out);
        return kReadNotDefined;
    }
    const int width = widthOf(cmd);
    // The sum is made in 64 bits so that an address near the 32-bit maximum cannot wrap. In a
    // 256-byte image a 2-byte read may start at 254 but not at 255.
    if (address < 0 || std::int64_t(address) + width > std::int64_t(image->bytes.size()))
        return kRefused;
    const auto at = std::size_t(address);
    // Low byte first: 0x34 followed by 0x12 gives 0x1234.
    out = image->bytes[at];
    if (width == 2)
        out |= image->bytes[at + 1] << 8;
    returned.push_back(out);
    return kDone;
}

Answer ParameterStore::writeSingle(int code, std::uint32_t cmd, std::int32_t raw) {
    Parameter* p = defined(code);
    if (!p)
        return kWriteNotDefined;
    if (!widthMatches(*p, cmd))
        return kRefused;
    // Writes the first cell of either shape. There is no size check, so a defined parameter must
    // have at least one cell.
    p->cells[0] = raw & p->mask();
    return kDone;
}

Answer ParameterStore::writeBlock(int code, std::uint32_t cmd, std::span<const std::int32_t> raw) {
    Parameter* p = defined(code);
    if (!p)
        return kWriteNotDefined;
    // The command word's count has to match the values supplied, but only when the multi-element
    // bit says that it carries one.
    const bool countAgrees =
        !(cmd & kMultiElementBit) || std::size_t(countField(cmd)) == raw.size();
    if (!widthMatches(*p, cmd) || raw.empty() || raw.size() > p->cells.size() || !countAgrees)
        return kRefused;
    // A block shorter than the parameter leaves the remaining cells unchanged; in a grid it runs
    // on from row to row.
    std::ranges::transform(raw, p->cells.begin(), [p](std::int32_t v) { return v & p->mask(); });
    return kDone;
}

Answer ParameterStore::writeElement(int code, std::uint32_t cmd, std::int32_t index,
                                    std::int32_t raw) {
    Parameter* p = defined(code);
    if (!p)
        return kWriteNotDefined;
    // Grids are refused here although readElement accepts them; their rows are written through
    // writeRow.
    if (!widthMatches(*p, cmd) || !isLinear(*p) || !inRange(index, std::int64_t(p->cells.size())))
        return kRefused;
    p->cells[std::size_t(index)] = raw & p->mask();
    return kDone;
}

Answer ParameterStore::writeMatrixElement(int code, std::uint32_t cmd, std::int32_t row,
                                          std::int32_t col, std::int32_t raw) {
    Parameter* p = defined(code);
    if (!p)
        return kWriteNotDefined;
    if (!widthMatches(*p, cmd) || isLinear(*p) || !inRange(row, p->rows()) ||
        !inRange(col, p->columns))
        return kRefused;
    p->cells[cellIndex(*p, row, col)] = raw & p->mask();
    return kDone;
}

Answer ParameterStore::writeRow(int code, std::uint32_t cmd, std::span<const std::int32_t> raw,
                                std::int32_t row) {
    Parameter* p = defined(code);
    if (!p)
        return kWriteNotDefined;
    // A row is replaced whole, so the number of values must equal the number of columns exactly.
    if (!widthMatches(*p, cmd) || isLinear(*p) || !inRange(row, p->rows()) ||
        raw.size() != std::size_t(p->columns))
        return kRefused;
    std::ranges::transform(raw, p->cells.begin() + std::ptrdiff_t(cellIndex(*p, row, 0)),
                           [p](std::int32_t v) { return v & p->mask(); });
    return kDone;
}

Answer ParameterStore::writeByAddress(std::uint32_t cmd, std::int32_t address, std::int32_t raw) {
    ByteImage* image = profile_.imageFor(codeByte(cmd));
    if (!image)
        return kWriteNotDefined;
    const int width = widthOf(cmd);
    if (address < 0 || std::int64_t(address) + width > std::int64_t(image->bytes.size()))
        return kRefused;
    const auto at = std::size_t(address);
    // Bits beyond the width are dropped: -2 is stored as 0xFE in one byte, or as 0xFE, 0xFF in
    // two.
    image->bytes[at] = std::uint8_t(raw & 0xFF);
    if (width == 2)
        image->bytes[at + 1] = std::uint8_t((raw >> 8) & 0xFF);
    return kDone;
}

}  // namespace protozul
