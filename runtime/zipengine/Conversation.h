#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/zipengine/RunHandles.h"
#include "zip/engine/ZipEngineAbi.h"

// The engine's side of the callbacks: asking, telling and streaming, with the caller's special
// answers turned into the end of the run.
namespace zipengine {

namespace abi = zip::engine::abi;

// Thrown to end a run with `result`; never crosses a callback.
struct RunEnd {
    std::int32_t result;
};

struct Reply {
    std::int32_t value = 0;
    std::int32_t argument1 = 0;
    std::int32_t argument2 = 0;
    std::u16string text;
    std::string bytes;  // a replaced reply's argument1 bytes, when asked for
};

struct StatusRequest {
    std::int32_t action = 0;
    std::u16string text;
    std::u16string second;
    std::uint64_t size = 0;
    std::uint64_t written = 0;
    std::int32_t argument1 = 0;
    std::int32_t argument2 = 0;
    std::int32_t argument3 = 0;
    std::int32_t zipAction = 0;
    std::string data;         // sent as the second text, its length in argument1
    bool bytesReply = false;  // the reply is bytes, not text
};

class Conversation {
public:
    Conversation(const abi::CommandBlock& block, const RunHandle& handle)
        : block_(block), handle_(handle) {}

    // Calls the status callback; the reply text is copied before anything else happens.
    Reply status(const StatusRequest& request);
    // Argument request: the text, or nullopt-like empty with `found` false at the list's end.
    bool argument(std::int32_t code, std::int32_t index, std::u16string& text);
    std::vector<std::u16string> argumentList(std::int32_t code);
    // An argument answered with bytes (the archive comment); nullopt when not answered.
    std::optional<std::string> argumentBytes(std::int32_t code);

    // A trace line as a message without a code, sent only when the caller asked for tracing.
    // Lines name archives, entries and counts; no secret the caller gave goes into one.
    void trace(const std::u16string& line);

    // Stream callback; the result, with the record for what it wrote back.
    std::int32_t stream(abi::StreamRecord& record);

    void checkAbort() const;

    // Tells the caller the run's handle, so that it can abort this run and no other.
    void announceHandle();
    // The progress totals of a run: how many entries and how many bytes it will go through.
    void announceTotals(std::size_t count, std::uint64_t bytes);
    // Reports a run failure about `subject` with one message and ends the run with the code.
    [[noreturn]] void failRun(std::int32_t code, const std::u16string& subject);

private:
    std::int32_t endOnSpecial(std::int32_t reply) const;

    const abi::CommandBlock& block_;
    const RunHandle& handle_;
};

}  // namespace zipengine
