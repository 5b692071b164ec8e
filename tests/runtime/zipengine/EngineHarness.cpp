/*
 * Plays the caller's side of an engine run entirely from memory. A run fills a command block from
 * the harness's fields and hands it to the exec entry; the engine then calls back through two
 * static trampolines, which find the harness again through the record's caller pointer. Status
 * calls are recorded and answered from a callback, the argument fields or a script, in that order
 * of preference. Stream calls work on seekable memory streams or on append-only output strings.
 * Since the engine holds raw pointers to the harness and its members, the harness must stay in
 * place until the run returns.
 */
#include "tests/runtime/zipengine/EngineHarness.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

namespace testing_support::zipengine {

namespace {

// Text must be zero-terminated in either width, and null gives an empty string. Narrow bytes are
// widened one by one without decoding, so only ASCII comes through as the same characters.
std::u16string readText(const void* text, std::int32_t wide) {
    if (text == nullptr)
        return {};
    if (wide != 0)
        return std::u16string(static_cast<const char16_t*>(text));
    const std::string bytes(static_cast<const char*>(text));
    return std::u16string(bytes.begin(), bytes.end());
}

}  // namespace

// Fields not set here stay zero through the value initialisation. Archive name, password and the
// lists are not part of the block: the engine asks for them during the run with the argument
// action.
zabi::CommandBlock EngineHarness::block() {
    zabi::CommandBlock command{};
    command.caller = this;
    command.version = zabi::EngineInterfaceVersion;
    command.status = &statusTrampoline;
    command.stream = &streamTrampoline;
    command.encoding = encoding;
    command.codePage = codePage;
    command.verbosity = verbosity;
    command.options = options;
    command.passwordRequests = passwordRequests;
    command.encodeAs = encodeAs;
    command.level = level;
    command.addFrom = addFrom;
    command.streamOperation = streamOperation;
    command.check = zabi::kCommandCheck;
    return command;
}

// Nothing is reset beforehand, so a second run on the same harness adds to its events and streams
// and goes on in its scripts where the first one stopped.
std::int32_t EngineHarness::run(zabi::ExecFunction exec) {
    zabi::CommandBlock command = block();
    return (exec != nullptr ? exec : &ZE_Exec)(&command);
}

std::vector<StatusEvent> EngineHarness::eventsOf(std::int32_t action) const {
    std::vector<StatusEvent> found;
    for (const StatusEvent& event : events) {
        if (event.action == action)
            found.push_back(event);
    }
    return found;
}

// A plain function pointer carries no object, so the instance comes from `caller`, which block()
// set to this harness.
std::int32_t EngineHarness::statusTrampoline(zabi::StatusRecord* record) {
    return static_cast<EngineHarness*>(record->caller)->onStatusRecord(*record);
}

std::int32_t EngineHarness::streamTrampoline(zabi::StreamRecord* record) {
    return static_cast<EngineHarness*>(record->caller)->onStreamRecord(*record);
}

// The text is copied into a member because the engine reads the pointer after the callback has
// returned, when a local string would be gone. The next text reply replaces it.
void EngineHarness::replyText(zabi::StatusRecord& record, const std::u16string& text) {
    reply_ = text;
    record.text = reply_.data();
    record.wide = 1;
}

// The event is copied before any reply is written, so `events` holds what the engine sent and not
// what it got back. An action that nobody answers returns 0 and leaves the record unchanged.
std::int32_t EngineHarness::onStatusRecord(zabi::StatusRecord& record) {
    EXPECT_EQ(record.check, zabi::kStatusCheck);
    const StatusEvent event{record.action,
                            readText(record.text, record.wide),
                            readText(record.second, record.wide),
                            record.argument1,
                            record.argument2,
                            record.argument3,
                            record.size,
                            record.zipAction};
    events.push_back(event);
    // The handle is stored at once so that later callbacks can pass it to ZE_Abort. Neither
    // onStatus nor the script gets to answer this action.
    if (record.action == zabi::kHandle) {
        handle = record.argument1;
        return 0;
    }
    ScriptedReply answer;
    // Changes the callback makes to `answer` count only if it returns true; otherwise the argument
    // fields or the script overwrite them, or the default 0 is returned.
    bool answered = onStatus && onStatus(event, answer);
    if (!answered && record.action == zabi::kArgument) {
        const auto listItem = [&](const std::vector<std::u16string>& list) {
            // Value 0 tells the engine that the list has ended. With one include, index 0 returns
            // 1 and the text, and index 1 returns 0.
            if (record.argument3 < 0 || static_cast<std::size_t>(record.argument3) >= list.size())
                return ScriptedReply{0, u"", true, 0, false};
            return ScriptedReply{1, list[static_cast<std::size_t>(record.argument3)], true, 0,
                                 false};
        };
        switch (record.argument1) {
            case zabi::kArgArchive:
                answer = {1, archive, true, 0, false};
                break;
            case zabi::kArgPassword:
                answer = {1, password, true, 0, false};
                break;
            case zabi::kArgBaseFolder:
                answer = {1, baseFolder, true, 0, false};
                break;
            case zabi::kArgRootFolder:
                answer = {1, rootFolder, true, 0, false};
                break;
            case zabi::kArgStoreSuffixes:
                answer = {1, storeSuffixes, true, 0, false};
                break;
            case zabi::kArgArchiveComment:
                answer = ScriptedReply{};
                if (archiveComment) {
                    answer.value = 1;
                    answer.bytes = *archiveComment;
                    answer.hasBytes = true;
                }
                break;
            case zabi::kArgInclude:
                answer = listItem(includes);
                break;
            case zabi::kArgExclude:
                answer = listItem(excludes);
                break;
            default:
                answer = {1, u"", true, 0, false};
                break;
        }
        answered = true;
    }
    if (!answered) {
        const auto found = script.find(record.action);
        if (found == script.end() || found->second.empty())
            return 0;
        std::size_t& turn = used_[record.action];
        // The index stops at the last reply: with two replies, turns 0, 1 and 2 give the first,
        // the second and the second again. The counter is kept per action and starts at 0.
        answer = found->second[std::min(turn, found->second.size() - 1)];
        ++turn;
    }
    if (answer.hasText)
        replyText(record, answer.text);
    if (answer.hasBytes) {
        // The four zero bytes let a reader that looks for a terminator stop inside the buffer.
        // They are not counted in the length given in argument1.
        replyBytes_ = answer.bytes + std::string(4, '\0');
        record.text = replyBytes_.data();
        record.wide = 0;
        record.argument1 = static_cast<std::int32_t>(answer.bytes.size());
    }
    // This comes after the byte reply so that a script can replace the length with a value of its
    // own.
    if (answer.setsArgument1)
        record.argument1 = answer.argument1;
    if (answer.setsArgument2)
        record.argument2 = answer.argument2;
    return answer.value;
}

// Handles are the addresses of the map elements, which std::map keeps stable when others are
// added. A handle found in neither map gives null, and the request is then treated as one for an
// output string.
MemoryStream* EngineHarness::memoryStream(void* handle) {
    for (auto* streamsOf : {&inputs, &memory}) {
        for (auto& [number, stream] : *streamsOf) {
            if (&stream == handle)
                return &stream;
        }
    }
    return nullptr;
}

std::int32_t EngineHarness::onStreamRecord(zabi::StreamRecord& record) {
    EXPECT_EQ(record.check, zabi::kStreamCheck);
    if (record.operation == zabi::kStreamStat) {
        const auto found = inputs.find(record.number);
        // An unknown number and a stream set to fail answer alike, with 0 and an untouched record.
        if (found == inputs.end() || found->second.failStat)
            return 0;
        record.value = static_cast<std::int64_t>(found->second.data.size());
        record.dosDate = found->second.dosDate;
        record.attributes = found->second.attributes;
        return 1;
    }
    // A number present in `inputs` opens that stream at its current position, with no rewind. Any
    // other number falls through to the output strings below.
    if (record.operation == zabi::kStreamOpen && inputs.count(record.number) != 0) {
        record.handle = &inputs[record.number];
        ++openStreams;
        return 1;
    }
    if (MemoryStream* stream = memoryStream(record.handle)) {
        switch (record.operation) {
            case zabi::kStreamClose:
                --openStreams;
                record.handle = nullptr;
                return 1;
            case zabi::kStreamSeek: {
                // The low byte of `count` selects the origin: 1 is the current position, 2 the
                // end, anything else the start. From position 7, origin 1 with value 5 goes to 12.
                const int origin = record.count & 0xFF;
                const std::int64_t from =
                    origin == 1
                        ? static_cast<std::int64_t>(stream->position)
                        : (origin == 2 ? static_cast<std::int64_t>(stream->data.size()) : 0);
                const std::int64_t target = from + record.value;
                // A target equal to the size is allowed and means the end. Keeping the position
                // within the data matters because the read and write cases subtract it from the
                // size as unsigned numbers.
                if (target < 0 || target > static_cast<std::int64_t>(stream->data.size()))
                    return 0;
                stream->position = static_cast<std::size_t>(target);
                record.value = target;
                return 1;
            }
            case zabi::kStreamRead: {
                // A negative count is taken as 0, and a longer one is cut to what is left. At the
                // end of the data the read still succeeds, with a count of 0.
                const std::size_t count =
                    std::min<std::size_t>(static_cast<std::size_t>(std::max(record.count, 0)),
                                          stream->data.size() - stream->position);
                std::copy_n(stream->data.data() + stream->position, count,
                            static_cast<char*>(record.buffer));
                stream->position += count;
                record.count = static_cast<std::int32_t>(count);
                return 1;
            }
            case zabi::kStreamWrite: {
                const auto count = static_cast<std::size_t>(record.count);
                writeSizes.push_back(count);
                // Overwrites what lies under the position and grows the data for the rest. Writing
                // 5 bytes at position 8 of 10 replaces 2 bytes and leaves 13.
                stream->data.replace(stream->position,
                                     std::min(count, stream->data.size() - stream->position),
                                     static_cast<const char*>(record.buffer), count);
                stream->position += count;
                return 1;
            }
            default:
                return 0;
        }
    }
    switch (record.operation) {
        case zabi::kStreamOpen:
            // Opening creates the string if needed; a number opened again keeps its earlier bytes,
            // and writes append to them.
            record.handle = &streams[record.number];
            ++openStreams;
            return 1;
        case zabi::kStreamClose:
            --openStreams;
            record.handle = nullptr;
            return 1;
        case zabi::kStreamWrite: {
            EXPECT_EQ(record.handle, &streams[record.number]);
            const auto count = static_cast<std::size_t>(record.count);
            // The size is noted before acceptWrite decides, so a refused write appears in
            // writeSizes although none of its bytes are stored.
            writeSizes.push_back(count);
            if (acceptWrite && !acceptWrite(record.number, count))
                return 0;
            streams[record.number].append(static_cast<const char*>(record.buffer), count);
            return 1;
        }
        default:
            return 0;
    }
}

std::u16string u16(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any existing content; binary mode keeps the bytes from being translated.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support::zipengine
