#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/zipengine/Conversation.h"
#include "runtime/zipengine/archive/ArchiveSource.h"
#include "runtime/zipengine/archive/CentralDirectory.h"
#include "runtime/zipengine/archive/EntryData.h"
#include "runtime/zipengine/extract/DiskTarget.h"

// One extraction or test run: asks the caller what to do, selects the entries and takes each
// out to a caller stream, to disk or nowhere (testing), answering the result of the exec entry.
namespace zipengine {

class ExtractRun {
public:
    ExtractRun(const abi::CommandBlock& block, const RunHandle& handle);
    // The count extracted or tested, or a negative result.
    std::int32_t execute();
    // The same on an archive already in memory, for fuzzing: no archive name is asked.
    std::int32_t executeOn(const ArchiveSource& source);

private:
    struct Job {
        std::size_t entry;
        std::int32_t stream;  // -1: the entry goes to disk (or nowhere when testing)
    };
    enum class Verdict { Extracted, Skipped };

    void askArguments();
    std::int32_t runOn(const ArchiveSource& source);
    [[noreturn]] void failRun(std::int32_t code);
    void findOverlaps();
    std::vector<Job> select();
    void nothingFound(const std::u16string& spec);
    Verdict extract(const Job& job);
    Verdict skip(const std::u16string& name, std::int32_t code, std::int32_t type);
    bool obtainPassword(const EntryRecord& entry, const EntryLocation& location,
                        const std::u16string& name, std::int32_t& failCode);
    Verdict toStream(const Job& job, const EntryLocation& location, const std::u16string& name);
    Verdict toDisk(const Job& job, const EntryLocation& location, const std::u16string& name);
    Verdict test(const Job& job, const EntryLocation& location, const std::u16string& name);
    // Whether a failed check of length or CRC is kept, after asking the caller.
    bool keepDespite(const DataOutcome& outcome, const EntryRecord& entry,
                     const std::u16string& name);
    DataOutput output(std::function<bool(const std::uint8_t*, std::size_t)> write);
    Verdict finish(const DataOutcome& outcome, const EntryRecord& entry, const std::u16string& name,
                   const std::function<bool()>& keep);

    const abi::CommandBlock& block_;
    Conversation conversation_;
    std::u16string archive_;
    std::string password_;
    std::vector<std::u16string> includes_;
    std::vector<std::u16string> excludes_;
    std::u16string baseFolder_;
    const ArchiveSource* source_ = nullptr;
    Directory directory_;
    std::vector<std::u16string> names_;
    // A name holding NUL shows as the name it begins with and may stand before the entry of
    // that name: such an entry is never taken.
    std::vector<bool> holdsNul_;
    std::vector<std::uint64_t> limits_;  // 0: refused as overlapping
    std::int32_t passwordRequests_ = 0;
    bool skipEncrypted_ = false;
    FileDescriptor base_;
};

}  // namespace zipengine
