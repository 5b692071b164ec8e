/*
 * Turns the text of one add spec into disk files and folders, and converts paths between absolute
 * and archive-relative form. scanSpec first tries the whole spec as a folder; failing that, it
 * splits the text at the last slash into a folder and a pattern. Both ways end in scanFolder,
 * which filters one folder's items, appends matches to a shared vector and may call itself for
 * subfolders. A folder that cannot be opened or an item that cannot be examined yields no source
 * and no error.
 */
#include "runtime/zipengine/add/AddSources.h"

#include <algorithm>
#include <filesystem>

#include <dirent.h>

#include "runtime/zipengine/EngineFiles.h"
#include "zip/engine/FileSpecMatch.h"
#include "zip/engine/Utf8.h"

namespace zipengine {

namespace {

struct Listing {
    std::vector<std::string> names;
    bool opened = false;
};

Listing list(const std::string& folder) {
    Listing listing;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return listing;
    listing.opened = true;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            listing.names.push_back(name);
    }
    ::closedir(dir);
    // readdir gives no fixed order, so sorting the names bytewise makes repeated runs select in
    // the same order.
    std::sort(listing.names.begin(), listing.names.end());
    return listing;
}

void scanFolder(const std::string& folder, const std::u16string& pattern,
                const ScanOptions& options, std::vector<DiskSource>& found) {
    // The listing is read in full and its directory closed before the loop, so deep recursion
    // holds no directory handles open.
    for (const std::string& name : list(folder).names) {
        if (name[0] == '.' && !options.hidden)
            continue;
        DiskSource source;
        source.path = folder == "/" ? "/" + name : folder + "/" + name;
        if (engineFiles().stat(source.path, source.info) != 0)
            continue;
        const bool file = S_ISREG(source.info.st_mode);
        source.folder = S_ISDIR(source.info.st_mode);
        if (!file && !source.folder)
            continue;
        // A name that does not decode is widened byte by byte, so it can still be tested against
        // the pattern.
        const std::u16string text =
            zip::engine::decodeUtf8(name).value_or(std::u16string(name.begin(), name.end()));
        if (zip::engine::FileNameMatch(pattern, text))
            found.push_back(source);
        // Recursion does not depend on the match above: with the pattern a.txt, a folder sub is
        // not selected itself, yet sub/a.txt is.
        if (source.folder && options.recurse)
            scanFolder(source.path, pattern, options, found);
    }
}

}  // namespace

std::string absolutePath(const std::string& root, const std::string& path) {
    std::filesystem::path full(path);
    if (!full.is_absolute())
        full = std::filesystem::path(root) / full;
    std::string normal = full.lexically_normal().string();
    // Trailing slashes go so that scanSpec can compare the result with the root; the size test
    // keeps "/" itself.
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

std::string nameUnderRoot(const std::string& root, const std::string& path) {
    // The closing slash stops a false prefix match: under /data, /data/a.txt becomes a.txt, but
    // /database/x becomes database/x.
    const std::string prefix = root == "/" ? root : root + "/";
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0)
        return path.substr(prefix.size());
    return path.size() > 1 ? path.substr(1) : std::string();
}

std::vector<DiskSource> scanSpec(const std::string& root, const std::u16string& spec,
                                 const ScanOptions& options) {
    std::u16string text = spec;
    std::replace(text.begin(), text.end(), u'\\', u'/');
    const std::string whole = absolutePath(root, zip::engine::encodeUtf8(text));
    std::vector<DiskSource> found;
    DiskSource named;
    named.path = whole;
    if (engineFiles().stat(whole, named.info) == 0 && S_ISDIR(named.info.st_mode)) {
        named.folder = true;
        // The root has no name relative to itself, so just its contents are taken.
        if (whole != root)
            found.push_back(named);
        scanFolder(whole, u"*.*", options, found);
        return found;
    }
    const std::size_t slash = text.find_last_of(u'/');
    const std::u16string pattern = slash == std::u16string::npos ? text : text.substr(slash + 1);
    const std::string folderPart = slash == std::u16string::npos
                                       ? std::string()
                                       : zip::engine::encodeUtf8(text.substr(0, slash + 1));
    scanFolder(absolutePath(root, folderPart.empty() ? "." : folderPart), pattern, options, found);
    return found;
}

}  // namespace zipengine
