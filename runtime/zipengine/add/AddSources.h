#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/stat.h>

// The disk files and folders an add spec selects, found without following links.
namespace zipengine {

struct DiskSource {
    std::string path;  // absolute and lexically normal, UTF-8
    bool folder = false;
    struct stat info {};
};

struct ScanOptions {
    bool recurse = false;  // the pattern also applies in every folder below
    bool hidden = false;   // dot files and dot folders are taken
};

// The sources of one spec: a folder part (relative to `root` unless absolute) and a pattern; a
// spec naming a folder stands for that folder and its "*.*". Sorted by path within each folder.
std::vector<DiskSource> scanSpec(const std::string& root, const std::u16string& spec,
                                 const ScanOptions& options);

// `path` relative to `root` when inside it; else the absolute path without its leading "/".
std::string nameUnderRoot(const std::string& root, const std::string& path);

// `path` made absolute against `root` (itself absolute) and lexically normal.
std::string absolutePath(const std::string& root, const std::string& path);

}  // namespace zipengine
