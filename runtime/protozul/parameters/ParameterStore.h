#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/protozul/Profile.h"

namespace protozul {

// How the module answered one transfer.
struct Answer {
    bool result = false;
    std::int32_t status = protocol::kStatusClean;
};

// The module's memory seen through the transfer operations. `code` is the parameter code that
// the caller decoded from the command word (and page); the command word still decides the width
// and the element count. Every value read is appended to `returned`, for the call log. Nothing
// is written outside the given spans.
class ParameterStore {
public:
    explicit ParameterStore(Profile& profile) : profile_(profile) {}

    Answer readSingle(int code, std::uint32_t cmd, std::span<std::int32_t> out,
                      std::vector<std::int32_t>& returned);
    Answer readElement(int code, std::uint32_t cmd, std::span<std::int32_t> out, std::int32_t index,
                       std::vector<std::int32_t>& returned);
    Answer readMatrixElement(int code, std::uint32_t cmd, std::int32_t& out, std::int32_t row,
                             std::int32_t col, std::vector<std::int32_t>& returned);
    Answer readByAddress(std::uint32_t cmd, std::int32_t address, std::int32_t& out,
                         std::vector<std::int32_t>& returned);

    Answer writeSingle(int code, std::uint32_t cmd, std::int32_t raw);
    Answer writeBlock(int code, std::uint32_t cmd, std::span<const std::int32_t> raw);
    Answer writeElement(int code, std::uint32_t cmd, std::int32_t index, std::int32_t raw);
    Answer writeMatrixElement(int code, std::uint32_t cmd, std::int32_t row, std::int32_t col,
                              std::int32_t raw);
    Answer writeRow(int code, std::uint32_t cmd, std::span<const std::int32_t> raw,
                    std::int32_t row);
    Answer writeByAddress(std::uint32_t cmd, std::int32_t address, std::int32_t raw);

private:
    // The parameter that `code` names when the module holds it; null when absent or marked.
    Parameter* defined(int code);

    Profile& profile_;
};

}  // namespace protozul
