/*
 * Runs the zip engine on an archive source, with callbacks that work on memory alone. runOn passes
 * this object as the block's caller, and both static callbacks cast that pointer back to reach the
 * shared state. An entry start sets the declared size and clears the running count that each later
 * write is checked against, so a write with no entry start before it aborts unless it is empty.
 * Results pile up in the public fields from run to run, since nothing here clears them.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/zipengine/EngineExec.h"
#include "zip/engine/ZipEngineAbi.h"

// The caller's side of the zip engine for fuzzing: it answers the argument requests, takes
// stream 0 into a capped buffer and stops the process when the engine gives an entry more bytes
// than it declared.
namespace fuzz_support {

class EngineCaller {
public:
    std::vector<std::u16string> includes;
    std::string password;
    std::uint32_t options = 0x20 | 0x4;
    std::size_t cap = 1 << 20;
    std::string output;
    std::uint64_t total = 0;
    // The name of each entry the engine took, and the code of each skip it reported.
    std::vector<std::u16string> taken;
    std::vector<std::int32_t> skips;

    std::int32_t runOn(const zipengine::ArchiveSource& source) {
        zip::engine::abi::CommandBlock block{};
        block.caller = this;
        block.version = zip::engine::abi::EngineInterfaceVersion;
        block.status = &status;
        block.stream = &stream;
        block.options = options;
        block.passwordRequests = 1;
        block.check = zip::engine::abi::kCommandCheck;
        return zipengine::executeOn(&block, source);
    }

private:
    static std::int32_t status(zip::engine::abi::StatusRecord* record) {
        auto* self = static_cast<EngineCaller*>(record->caller);
        namespace abi = zip::engine::abi;
        if (record->action == abi::kProgressEntryStart) {
            self->declared_ = record->size;
            self->entryBytes_ = 0;
            // A null name is kept as an empty string, so there is one element per entry start.
            self->taken.push_back(record->text ? static_cast<const char16_t*>(record->text) : u"");
        }
        if (record->action == abi::kSkipped)
            self->skips.push_back(record->argument1);
        // This request gets a fixed text; the password field answers only the argument request
        // below.
        if (record->action == abi::kPassword) {
            self->reply_ = u"wrong";
            record->text = self->reply_.data();
            record->wide = 1;
            return 1;
        }
        if (record->action != abi::kArgument)
            return 0;
        self->reply_.clear();
        std::int32_t answer = 1;
        if (record->argument1 == abi::kArgPassword)
            self->reply_.assign(self->password.begin(), self->password.end());
        else if (record->argument1 == abi::kArgInclude) {
            // With two includes, indexes 0 and 1 return a text, while 2 or a negative index
            // answers 0 with an empty reply.
            if (record->argument3 >= 0 &&
                static_cast<std::size_t>(record->argument3) < self->includes.size())
                self->reply_ = self->includes[static_cast<std::size_t>(record->argument3)];
            else
                answer = 0;
        } else if (record->argument1 == abi::kArgExclude)
            answer = 0;
        record->text = self->reply_.data();
        record->wide = 1;
        return answer;
    }

    static std::int32_t stream(zip::engine::abi::StreamRecord* record) {
        auto* self = static_cast<EngineCaller*>(record->caller);
        namespace abi = zip::engine::abi;
        switch (record->operation) {
            case abi::kStreamOpen:
                // Each open hands out the same buffer, so the data of successive entries is joined
                // end to end.
                record->handle = &self->output;
                return 1;
            case abi::kStreamClose:
                return 1;
            case abi::kStreamWrite: {
                const auto count = static_cast<std::size_t>(record->count);
                self->entryBytes_ += count;
                self->total += count;
                // With 10 bytes declared, writes of 6 and 4 pass and one more byte aborts. This
                // comes before the cap test, so an overrun is caught even when the buffer is full.
                if (self->entryBytes_ > self->declared_)
                    std::abort();
                // The block is refused whole, yet total and entryBytes_ have already counted it,
                // so total can exceed the size of output.
                if (self->output.size() + count > self->cap)
                    return 0;
                self->output.append(static_cast<const char*>(record->buffer), count);
                return 1;
            }
            default:
                return 0;
        }
    }

    // Backs the text pointer left in a status record, so it must outlive the callback; the next
    // password or argument request overwrites it.
    std::u16string reply_;
    std::uint64_t declared_ = 0;
    std::uint64_t entryBytes_ = 0;
};

}  // namespace fuzz_support
