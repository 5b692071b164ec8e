#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zip/engine/ZipEngineAbi.h"

// The component's side of the engine's callbacks, scripted: it answers the argument requests
// from its fields, records every status action, and collects what the engine writes to each
// caller stream.
namespace testing_support::zipengine {

namespace zabi = zip::engine::abi;

struct StatusEvent {
    std::int32_t action;
    std::u16string text;
    std::u16string second;
    std::int32_t argument1;
    std::int32_t argument2;
    std::int32_t argument3;
    std::uint64_t size;
    std::int32_t zipAction = 0;
};

// What a scripted handler answers: the reply value, and a text when it has one.
struct ScriptedReply {
    std::int32_t value = 0;
    std::u16string text;
    bool hasText = false;
    std::int32_t argument1 = 0;
    bool setsArgument1 = false;
    std::string bytes{};  // answered as bytes, their length in argument1
    bool hasBytes = false;
    std::int32_t argument2 = 0;
    bool setsArgument2 = false;
};

// A caller stream the engine reads, seeks and writes, as the component's memory streams.
struct MemoryStream {
    std::string data;
    std::size_t position = 0;
    std::uint32_t dosDate = 0;
    std::uint32_t attributes = 0;
    bool failStat = false;
};

inline ScriptedReply reply(std::int32_t value) {
    ScriptedReply answer;
    answer.value = value;
    return answer;
}

class EngineHarness {
public:
    std::u16string archive;
    std::u16string password;
    std::u16string baseFolder;
    std::vector<std::u16string> includes;
    std::vector<std::u16string> excludes;
    std::uint32_t options = zabi::kOptionAlways | zabi::kOptionExtract;
    std::int32_t passwordRequests = 1;
    std::int32_t encoding = 0;
    std::int32_t codePage = 0;
    std::int32_t verbosity = 0;
    std::int32_t encodeAs = 0;
    std::int32_t level = 6;
    std::uint32_t addFrom = 0;
    zabi::StreamOperationRecord* streamOperation = nullptr;
    std::u16string rootFolder;
    std::u16string storeSuffixes;
    std::optional<std::string> archiveComment;  // argument 4 is not answered without one

    // Answers to one action, in turn; the last one repeats. No script: the default reply.
    std::map<std::int32_t, std::vector<ScriptedReply>> script;
    // Called for every status action before the script; may answer in its place.
    std::function<bool(const StatusEvent&, ScriptedReply&)> onStatus;
    // Whether a stream write of this size succeeds.
    std::function<bool(std::int32_t number, std::size_t count)> acceptWrite;

    std::vector<StatusEvent> events;
    std::map<std::int32_t, std::string> streams;
    // Streams the engine reads by number (an add's "N:" specs), and any handed over by address.
    std::map<std::int32_t, MemoryStream> inputs;
    std::map<std::int32_t, MemoryStream> memory;
    std::vector<std::size_t> writeSizes;
    std::int32_t handle = 0;
    int openStreams = 0;

    // Runs one command through the given exec entry (ZE_Exec when none).
    std::int32_t run(zabi::ExecFunction exec = nullptr);
    zabi::CommandBlock block();

    std::vector<StatusEvent> eventsOf(std::int32_t action) const;

    static std::int32_t statusTrampoline(zabi::StatusRecord* record);
    static std::int32_t streamTrampoline(zabi::StreamRecord* record);

private:
    std::int32_t onStatusRecord(zabi::StatusRecord& record);
    std::int32_t onStreamRecord(zabi::StreamRecord& record);
    void replyText(zabi::StatusRecord& record, const std::u16string& text);
    MemoryStream* memoryStream(void* handle);

    std::u16string reply_;
    std::string replyBytes_;
    std::map<std::int32_t, std::size_t> used_;
    std::vector<std::string*> handles_;
};

std::u16string u16(const std::string& ascii);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace testing_support::zipengine

extern "C" std::int32_t ZE_Exec(zip::engine::abi::CommandBlock* block) noexcept;
extern "C" std::int32_t ZE_Abort(std::int32_t handle) noexcept;
