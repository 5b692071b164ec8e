// Any bytes as the archive an add run writes to, with an entry name taken from the first bytes
// and answered to the rename request, and one fixed stream added. Either the run fails and no
// archive appears, or the engine's reader loads the result: the old entries and the new one,
// whose name passed the guard.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "runtime/zipengine/EngineExec.h"
#include "runtime/zipengine/archive/ArchiveSource.h"
#include "runtime/zipengine/archive/CentralDirectory.h"
#include "runtime/zipengine/archive/EntryNameText.h"
#include "runtime/zipengine/extract/DiskNames.h"

namespace {

namespace abi = zip::engine::abi;

// The 58 bytes of the one added stream. The stat answer and the reads both take their length from
// here, so the size told to the engine always matches the data served.
const std::string kFixed = "fixed stream bytes, fixed stream bytes, fixed stream bytes";

// The calling side of the add run. The engine holds no C++ object, only the pointer in
// block.caller, so both static callbacks cast record->caller back to this struct. The reply text
// is a member because record->text points into it and must still be valid after the callback
// returns.
struct Caller {
    std::u16string archive;
    std::u16string name;
    std::u16string reply;
    std::size_t position = 0;

    static std::int32_t status(abi::StatusRecord* record) {
        auto* self = static_cast<Caller*>(record->caller);
        if (record->action == abi::kAddName) {
            self->reply = self->name;
            record->text = self->reply.data();
            record->wide = 1;
            return 1;
        }
        if (record->action != abi::kArgument)
            return 0;
        // Arguments not named below get an empty text and the answer 1. The archive path and the
        // first include, "0:new", also answer 1; an include with a nonzero argument3, an exclude
        // or an archive comment answers 0.
        std::int32_t answer = 1;
        self->reply.clear();
        if (record->argument1 == abi::kArgArchive)
            self->reply = self->archive;
        else if (record->argument1 == abi::kArgInclude)
            self->reply = record->argument3 == 0 ? u"0:new" : u"";
        answer = record->argument1 == abi::kArgInclude && record->argument3 != 0 ? 0 : answer;
        answer =
            record->argument1 == abi::kArgExclude || record->argument1 == abi::kArgArchiveComment
                ? 0
                : answer;
        record->text = self->reply.data();
        record->wide = 1;
        return answer;
    }

    static std::int32_t stream(abi::StreamRecord* record) {
        auto* self = static_cast<Caller*>(record->caller);
        switch (record->operation) {
            case abi::kStreamStat:
                record->value = static_cast<std::int64_t>(kFixed.size());
                record->dosDate = 0x50210000;
                return 1;
            case abi::kStreamOpen:
                self->position = 0;
                record->handle = self;
                return 1;
            case abi::kStreamClose:
                return 1;
            case abi::kStreamSeek:
                // A count of 1 leaves the position alone, so the call only reports it; with other
                // counts the value is taken as an offset from the start. The resulting position
                // goes back in the same field.
                self->position =
                    record->count == 1 ? self->position : static_cast<std::size_t>(record->value);
                record->value = static_cast<std::int64_t>(self->position);
                return 1;
            case abi::kStreamRead: {
                // Reads are cut to what is left, and the end shows as a count of 0 with the answer
                // still 1. Reads of 40 bytes from the start give 40, then 18, then 0.
                const std::size_t count = std::min<std::size_t>(
                    static_cast<std::size_t>(record->count), kFixed.size() - self->position);
                std::memcpy(record->buffer, kFixed.data() + self->position, count);
                self->position += count;
                record->count = static_cast<std::int32_t>(count);
                return 1;
            }
            default:
                return 0;
        }
    }
};

// Made once per process and then reused, so fuzzers running side by side don't share an archive.
// The pattern is a local array because mkdtemp writes the final name into it.
std::string folder() {
    static const std::string made = [] {
        char pattern[] = "/tmp/zipengine-add-fuzz-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    return made;
}

// Leaves out flags and madeBy, so an old entry still counts as kept if only those differ.
bool sameEntry(const zipengine::EntryRecord& a, const zipengine::EntryRecord& b) {
    return a.name == b.name && a.crc == b.crc && a.size == b.size &&
           a.compressedSize == b.compressedSize && a.extra == b.extra;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte gives a name length of 0 to 32, cut to the bytes present; the rest is the old
    // archive. A first byte of 40 asks for 7 characters, but an input of 5 bytes yields 4 and an
    // empty archive.
    const std::size_t nameLength = std::min<std::size_t>(data[0] % 33, size - 1);
    Caller caller;
    for (std::size_t i = 0; i < nameLength; ++i)
        caller.name.push_back(static_cast<char16_t>(data[1 + i]));
    const std::string path = folder() + "/a.zip";
    caller.archive.assign(path.begin(), path.end());
    const zipengine::MemorySource old(data + 1 + nameLength, size - 1 - nameLength);

    abi::CommandBlock block{};
    block.caller = &caller;
    block.version = abi::EngineInterfaceVersion;
    block.status = &Caller::status;
    block.stream = &Caller::stream;
    block.options = abi::kOptionAddAlways;
    block.level = 6;
    block.check = abi::kCommandCheck;
    const std::int32_t result = zipengine::executeOn(&block, old);
    // This tells about the present run only because each successful run unlinks its archive at the
    // end and a failed run that left one has already aborted.
    const bool written = ::access(path.c_str(), F_OK) == 0;
    if (result <= 0 && written)
        std::abort();
    if (result > 0) {
        zipengine::Directory before;
        zipengine::Directory after;
        const zipengine::FileSource source(path);
        if (!written || zipengine::readDirectory(old, before) != 0 ||
            zipengine::readDirectory(source, after) != 0 ||
            after.entries.size() < before.entries.size())
            std::abort();
        // An old entry may carry a name the guard refuses, since it was there before the run. An
        // entry that matches no old one counts as added, and its decoded name must give a disk
        // path.
        for (const zipengine::EntryRecord& entry : after.entries) {
            bool kept = false;
            for (const zipengine::EntryRecord& was : before.entries)
                kept = kept || sameEntry(entry, was);
            if (!kept && !zipengine::diskPath(zipengine::decodeEntryName(entry, 0, 0), true))
                std::abort();
        }
        ::unlink(path.c_str());
    }
    return 0;
}
