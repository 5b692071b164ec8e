#pragma once

#include <cstdint>

#include "runtime/zipengine/Conversation.h"

// The single-stream runs: one caller stream deflated (or stored, optionally encrypted) into
// another, or taken back; method and CRC go back through the stream-operation record.
namespace zipengine {

class StreamRun {
public:
    StreamRun(const abi::CommandBlock& block, const RunHandle& handle);
    // 1 when done, or a negative result.
    std::int32_t execute();

private:
    std::int32_t deflate();
    std::int32_t undeflate();
    [[noreturn]] void failRun(std::int32_t code);
    std::int64_t read(std::uint8_t* buffer, std::size_t count);
    bool write(const std::uint8_t* bytes, std::size_t count);
    std::string password(bool adding);

    const abi::CommandBlock& block_;
    Conversation conversation_;
    abi::StreamOperationRecord& record_;
    std::u16string archive_;
    std::uint64_t left_ = 0;
};

}  // namespace zipengine
