#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

#include "runtime/zipengine/Conversation.h"
#include "runtime/zipengine/add/ArchiveWriter.h"
#include "runtime/zipengine/add/EntryCompressor.h"
#include "runtime/zipengine/archive/ArchiveSource.h"
#include "runtime/zipengine/archive/CentralDirectory.h"

// One add run: selects disk files and caller streams, writes them with the old entries into a
// new archive beside the old one, and puts it in the old one's place when every byte is down.
namespace zipengine {

class AddRun {
public:
    AddRun(const abi::CommandBlock& block, const RunHandle& handle);
    // The number of entries added or replaced, or a negative result.
    std::int32_t execute();
    // The same with the old archive in memory (fuzzing); the output still goes to the archive
    // name asked, which must not exist.
    std::int32_t executeOn(const ArchiveSource& old);

private:
    struct Input {
        std::string path;  // disk path; empty for a caller stream
        std::int32_t stream = -1;
        std::u16string name;  // "/" between folders, a folder's ending in "/"
        bool folder = false;
        std::uint64_t size = 0;
        std::uint32_t dosDateTime = 0;
        std::uint32_t attributes = 0;
        struct stat info {};
        std::optional<std::size_t> replaces;  // the old entry taking its place
        bool written = false;
    };
    struct Source;

    void askArguments();
    std::int32_t run(const ArchiveSource* old);
    [[noreturn]] void failRun(std::int32_t code);
    void readOld(const ArchiveSource& old);
    void collect();
    void collectStream(std::int32_t number, const std::u16string& name);
    void collectDisk(const std::u16string& spec);
    void accept(Input input, const std::u16string& diskText);
    bool skip(const std::u16string& name, std::int32_t code, std::int32_t type);
    bool selectedByDate(const Input& input);
    void askPassword();
    std::int32_t writeArchive(const ArchiveSource* old);
    void copyPrefix(const ArchiveSource& old);
    void copyOld(const ArchiveSource& old, std::size_t index);
    bool writeNew(Input& input);
    bool storeByName(const Input& input) const;
    void removeSources();

    const abi::CommandBlock& block_;
    Conversation conversation_;
    std::u16string archive_;
    std::string archivePath_;
    std::string password_;
    std::string root_;
    std::optional<std::string> comment_;
    std::vector<std::u16string> includes_;
    std::vector<std::u16string> excludes_;
    std::u16string suffixes_;
    Directory old_;
    std::vector<std::u16string> oldNames_;
    std::unordered_map<std::u16string, std::size_t> oldByName_;
    std::vector<std::uint64_t> oldEnds_;  // where each old entry's bytes end
    std::vector<Input> inputs_;
    std::unordered_map<std::u16string, std::size_t> inputByName_;
    OutputFile output_;
    std::vector<EntryRecord> written_;
    std::mt19937 random_;
    std::uint32_t newest_ = 0;
};

}  // namespace zipengine
