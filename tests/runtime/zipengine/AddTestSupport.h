#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/zipengine/archive/ArchiveSource.h"
#include "runtime/zipengine/archive/CentralDirectory.h"
#include "runtime/zipengine/archive/EntryNameText.h"
#include "tests/runtime/zipengine/EngineTestSupport.h"

// What the add tests share: a harness set up for an add, and the archive it wrote read back
// through the engine's own reader.
namespace testing_support::zipengine {

inline EngineHarness adding(const std::string& archive) {
    EngineHarness h;
    h.archive = u16(archive);
    h.options = zabi::kOptionAddAlways;
    return h;
}

inline ::zipengine::Directory directoryOf(const std::string& archive) {
    ::zipengine::Directory directory;
    const ::zipengine::FileSource source(archive);
    EXPECT_TRUE(source.isOpen()) << archive;
    EXPECT_EQ(::zipengine::readDirectory(source, directory), 0) << archive;
    return directory;
}

inline std::vector<std::u16string> namesIn(const std::string& archive) {
    std::vector<std::u16string> names;
    for (const ::zipengine::EntryRecord& entry : directoryOf(archive).entries)
        names.push_back(::zipengine::decodeEntryName(entry, 0, 0));
    return names;
}

// The entry's bytes as the engine extracts them; "<failed>" when it does not.
inline std::string entryBytes(const std::string& archive, const std::u16string& name,
                              const std::u16string& password = {}) {
    EngineHarness h;
    h.archive = u16(archive);
    h.password = password;
    h.passwordRequests = 0;
    h.includes = {u"0:" + name};
    if (h.run() != 1)
        return "<failed>";
    return h.streams[0];
}

// Hidden files left in `folder`: the engine's temporary files and the old archive it keeps
// beside the new one until that is in place.
inline int temporaryFilesIn(const std::string& folder) {
    int count = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        count += item.path().filename().string().rfind('.', 0) == 0 ? 1 : 0;
    return count;
}

}  // namespace testing_support::zipengine
