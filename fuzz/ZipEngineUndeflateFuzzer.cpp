// Any bytes through the single-stream "<UNDEFLATE>" run, plain or encrypted as the first byte
// says: the output never passes deflate's ceiling over the input, and a run that succeeds writes
// back the CRC of what it gave.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <zlib.h>

#include "runtime/zipengine/EngineExec.h"
#include "runtime/zipengine/archive/EntryData.h"

namespace {

namespace abi = zip::engine::abi;

// Serves one forward pass over the input and collects the output. The two int handles are never
// read: their distinct addresses let the stream callback tell input from output.
struct Caller {
    const std::uint8_t* input = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    std::string output;
    std::u16string reply;
    int inputHandle = 0;
    int outputHandle = 0;

    // Two actions are answered and the others get 0. A password is "secret" whether asked for as
    // an action or as an argument, the archive name is the "<UNDEFLATE>" marker that selects the
    // single-stream run, and other arguments get empty text. Include and exclude return 0, so no
    // entry filter is supplied.
    static std::int32_t status(abi::StatusRecord* record) {
        auto* self = static_cast<Caller*>(record->caller);
        if (record->action != abi::kArgument && record->action != abi::kPassword)
            return 0;
        self->reply = record->action == abi::kPassword || record->argument1 == abi::kArgPassword
                          ? u"secret"
                          : (record->argument1 == abi::kArgArchive ? u"<UNDEFLATE>" : u"");
        record->text = self->reply.data();
        record->wide = 1;
        return record->argument1 == abi::kArgInclude || record->argument1 == abi::kArgExclude ? 0
                                                                                              : 1;
    }

    // Only reads of the input handle and writes to the output handle succeed; a seek, for example,
    // gets 0. The position grows by no more than what is left, so it never passes size and the
    // subtraction can't wrap. At the end a read answers 1 with a count of 0.
    static std::int32_t stream(abi::StreamRecord* record) {
        auto* self = static_cast<Caller*>(record->caller);
        if (record->operation == abi::kStreamRead && record->handle == &self->inputHandle) {
            const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(record->count),
                                                            self->size - self->position);
            std::memcpy(record->buffer, self->input + self->position, count);
            self->position += count;
            record->count = static_cast<std::int32_t>(count);
            return 1;
        }
        if (record->operation == abi::kStreamWrite && record->handle == &self->outputHandle) {
            self->output.append(static_cast<const char*>(record->buffer),
                                static_cast<std::size_t>(record->count));
            return 1;
        }
        return 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    Caller caller;
    caller.input = data + 1;
    caller.size = size - 1;
    abi::StreamOperationRecord record{};
    // Bit 0 of the first byte picks method 8 or 0 and bit 1 adds 0x400, while the whole byte
    // becomes the top byte of the starting CRC. A first byte of 3 gives method 0x408 and CRC
    // 0x03000000.
    record.method = (data[0] & 1) ? 8 : 0;
    record.method |= (data[0] & 2) ? 0x400 : 0;
    record.crc = static_cast<std::uint32_t>(data[0]) << 24;
    record.length = caller.size;
    record.input = &caller.inputHandle;
    record.output = &caller.outputHandle;
    abi::CommandBlock block{};
    block.caller = &caller;
    block.version = abi::EngineInterfaceVersion;
    block.status = &Caller::status;
    block.stream = &Caller::stream;
    block.options = abi::kOptionAlways | abi::kOptionExtract;
    block.streamOperation = &record;
    block.passwordRequests = 1;
    block.check = abi::kCommandCheck;
    const std::int32_t result = zipengine::execute(&block);
    // With a one-byte input caller.size is 0, so the ceiling is 0 and a single byte of output
    // aborts.
    if (caller.output.size() > zipengine::kDeflateRatioLimit * caller.size)
        std::abort();
    const auto crc =
        static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(caller.output.data()),
                                           static_cast<uInt>(caller.output.size())));
    // The record's CRC began as a value from the input, so a match means the engine replaced it,
    // or that the two happen to agree. Empty output has CRC 0. After a result other than 1 the
    // field is not checked.
    if (result == 1 && record.crc != crc)
        std::abort();
    return 0;
}
