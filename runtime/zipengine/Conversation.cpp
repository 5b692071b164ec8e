/*
 * Turns requests into the records that the caller's status and stream callbacks take, and turns
 * the answers back into values the engine owns. The status requests, from arguments to progress
 * totals, messages and traces, pass through status(), while stream() hands over a record its own
 * caller has filled. After either callback an abort request or a special reply is thrown as
 * RunEnd, so any of these calls may leave by exception. The command block and the handle are held
 * by reference and must outlive the object.
 */
#include "runtime/zipengine/Conversation.h"

#include <cstring>

#include "zip/engine/Utf8.h"

namespace zipengine {

namespace {

// Copies the caller's text. Wide text runs to its NUL; narrow text takes a positive argument1 as
// its length in bytes and otherwise runs to its NUL. Bytes that do not decode as UTF-8 are widened
// one by one instead of being dropped.
std::u16string readReply(const abi::StatusRecord& record) {
    if (record.text == nullptr)
        return {};
    if (record.wide != 0) {
        const auto* text = static_cast<const char16_t*>(record.text);
        std::size_t length = 0;
        while (text[length] != 0)
            ++length;
        return std::u16string(text, length);
    }
    const auto* bytes = static_cast<const char*>(record.text);
    const std::size_t length =
        record.argument1 > 0 ? static_cast<std::size_t>(record.argument1) : std::strlen(bytes);
    const std::string utf8(bytes, length);
    return zip::engine::decodeUtf8(utf8).value_or(std::u16string(utf8.begin(), utf8.end()));
}

}  // namespace

void Conversation::checkAbort() const {
    if (handle_.abortRequested())
        throw RunEnd{abi::kResultAborted};
}

// Ordinary replies pass through unchanged. Exception and bad-record replies end the run with the
// negated error code, cancel and abort with their own results.
std::int32_t Conversation::endOnSpecial(std::int32_t reply) const {
    switch (reply) {
        case abi::kReplyCancel:
            throw RunEnd{abi::kResultCancelled};
        case abi::kReplyAbort:
            throw RunEnd{abi::kResultAborted};
        case abi::kReplyException:
            throw RunEnd{-abi::kCallbackException};
        case abi::kReplyBadRecord:
            throw RunEnd{-abi::kInternalLogic};
        default:
            return reply;
    }
}

void Conversation::announceHandle() {
    StatusRequest request;
    request.action = abi::kHandle;
    request.argument1 = handle_.value();
    status(request);
}

void Conversation::announceTotals(std::size_t count, std::uint64_t bytes) {
    StatusRequest entries;
    entries.action = abi::kProgressTotalCount;
    // The count travels in both fields; `size` holds it without narrowing to 32 bits.
    entries.argument1 = static_cast<std::int32_t>(count);
    entries.size = count;
    status(entries);
    StatusRequest total;
    total.action = abi::kProgressTotalSize;
    total.size = bytes;
    status(total);
}

// The message carries the code with the failure mark set, while the run's result is the plain code
// negated. If the callback answers the message with cancel or abort, status() throws first and
// that result wins.
void Conversation::failRun(std::int32_t code, const std::u16string& subject) {
    StatusRequest request;
    request.action = abi::kMessage;
    request.argument1 = code | abi::kRunFailureMark;
    request.text = subject;
    status(request);
    throw RunEnd{-code};
}

Reply Conversation::status(const StatusRequest& request) {
    // The record points into these local copies, so whatever the callback writes there leaves the
    // request untouched.
    std::u16string text = request.text;
    std::u16string second = request.second;
    std::string data = request.data;
    abi::StatusRecord record{};
    record.zipAction = request.zipAction;
    record.caller = block_.caller;
    record.action = request.action;
    record.wide = 1;
    record.text = text.data();
    record.second =
        request.data.empty() ? static_cast<void*>(second.data()) : static_cast<void*>(data.data());
    record.size = request.size;
    record.written = request.written;
    record.argument1 = request.argument1;
    record.argument2 = request.argument2;
    record.argument3 = request.argument3;
    record.check = abi::kStatusCheck;
    Reply reply;
    reply.value = block_.status(&record);
    // A reply is recognised by the changed pointer, so text edited in place is not picked up. It
    // must be copied before the checks below, which may throw.
    const bool textReplaced = record.text != static_cast<void*>(text.data());
    if (textReplaced && request.bytesReply && record.text != nullptr && record.argument1 > 0)
        reply.bytes.assign(static_cast<const char*>(record.text),
                           static_cast<std::size_t>(record.argument1));
    else if (textReplaced)
        reply.text = readReply(record);
    reply.argument1 = record.argument1;
    reply.argument2 = record.argument2;
    // An abort request takes precedence over whatever the callback replied.
    checkAbort();
    endOnSpecial(reply.value);
    return reply;
}

bool Conversation::argument(std::int32_t code, std::int32_t index, std::u16string& text) {
    StatusRequest request;
    request.action = abi::kArgument;
    request.argument1 = code;
    request.argument3 = index;
    const Reply reply = status(request);
    text = reply.value == 1 ? reply.text : std::u16string();
    return reply.value == 1;
}

// A reply value of 1 with no bytes gives an empty string, which differs from nullopt for an
// argument that was not answered.
std::optional<std::string> Conversation::argumentBytes(std::int32_t code) {
    StatusRequest request;
    request.action = abi::kArgument;
    request.argument1 = code;
    request.bytesReply = true;
    const Reply reply = status(request);
    if (reply.value != 1)
        return std::nullopt;
    return reply.bytes;
}

// The number of lines held so far is the next index, so indexes run 0, 1, 2 until a reply value
// other than 1. An empty line answered with 1 is kept.
std::vector<std::u16string> Conversation::argumentList(std::int32_t code) {
    std::vector<std::u16string> lines;
    std::u16string line;
    while (argument(code, static_cast<std::int32_t>(lines.size()), line))
        lines.push_back(line);
    return lines;
}

void Conversation::trace(const std::u16string& line) {
    // Only a negative verbosity turns tracing on.
    if (block_.verbosity >= 0)
        return;
    StatusRequest request;
    request.action = abi::kMessage;
    request.text = u"Trace: " + line;
    status(request);
}

// Fills in just the caller and the check value; the operation and its buffers must be set
// beforehand. The callback works on the same record, so its changes are visible on return.
std::int32_t Conversation::stream(abi::StreamRecord& record) {
    record.caller = block_.caller;
    record.check = abi::kStreamCheck;
    const std::int32_t result = block_.stream(&record);
    checkAbort();
    return endOnSpecial(result);
}

}  // namespace zipengine
