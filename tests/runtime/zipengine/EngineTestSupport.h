/*
 * Supplies repeatable sample bytes and a temporary folder that is removed with its owner.
 * harnessOn writes an archive through put and returns a harness that already points at it.
 */
#pragma once

#include <QTemporaryDir>
#include <random>
#include <string>

#include "tests/runtime/zipengine/EngineHarness.h"

// What the engine tests share: sample contents and archives written to a temporary folder.
namespace testing_support::zipengine {

inline std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 engine(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(engine() & 0xFF);
    return bytes;
}

// The numbers vary from line to line, so the text compresses well without being one repeated line.
// The final resize cuts the last line short, which makes the length exactly count.
inline std::string textLike(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; text.size() < count; ++i)
        text += "Key" + std::to_string(i % 977) + "=value " + std::to_string(i * 31 % 1000) + "\n";
    text.resize(count);
    return text;
}

class ArchiveFolder {
public:
    std::string path(const std::string& name) const {
        return folder_.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string put(const std::string& bytes, const std::string& name = "a.zip") const {
        writeFile(path(name), bytes);
        return path(name);
    }
    EngineHarness harnessOn(const std::string& bytes, const std::string& spec) const {
        EngineHarness h;
        h.archive = u16(put(bytes, "archive" + std::to_string(++made_) + ".zip"));
        h.includes = {u16(spec)};
        return h;
    }

private:
    QTemporaryDir folder_;
    // Raised inside a const method, hence mutable; it yields archive1.zip, archive2.zip and so on,
    // so harnesses of one folder get separate files.
    mutable int made_ = 0;
};

}  // namespace testing_support::zipengine
