/*
 * Moves a file into the desktop trash by rename alone, after writing a small info file that
 * records where it came from and when it was deleted. The trash folders are made on demand and the
 * device is checked, then numbered names are tried until one is free. The info file is created
 * before the file moves and removed again if the move fails.
 */
#include "runtime/zipengine/add/Trash.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/zipengine/EngineFiles.h"
#include "zip/engine/TrashEntry.h"

namespace zipengine {

namespace {

std::string leafOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The trash's own folders are the user's alone, as other programs make them; the folders above
// are made as any (the data folder may not exist yet). One already there is taken as it is.
bool ensurePrivateFolder(const std::string& path) {
    std::error_code error;
    const std::filesystem::path folder(path);
    if (folder.has_parent_path())
        std::filesystem::create_directories(folder.parent_path(), error);
    // A folder already there is no failure, and an error in making the parents shows up as this
    // call failing.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

std::string trashFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share/Trash";
}

bool moveToTrash(const std::string& path, const std::string& trash, long long deletedAt,
                 const std::string& originalPath) {
    EngineFiles& files = engineFiles();
    struct stat source {};
    struct stat target {};
    // A rename cannot cross file systems, so the devices are compared before an info file is
    // written.
    if (!ensurePrivateFolder(trash) || !ensurePrivateFolder(trash + "/files") ||
        !ensurePrivateFolder(trash + "/info") || files.stat(path, source) != 0 ||
        files.stat(trash + "/files", target) != 0 || source.st_dev != target.st_dev)
        return false;
    const std::string& original = originalPath.empty() ? path : originalPath;
    const std::string info =
        zip::engine::TrashInfoText(original, static_cast<std::time_t>(deletedAt));
    const std::string leaf = leafOf(original);
    for (int n = 1; n < 10000; ++n) {
        const std::string name = zip::engine::TrashedName(leaf, n);
        const std::string infoPath = trash + "/info/" + name + ".trashinfo";
        struct stat taken {};
        // A file can lie here without an info file, and the rename below would replace it.
        if (files.stat(trash + "/files/" + name, taken) == 0)
            continue;
        // O_EXCL makes creating the info file the claim on the name: when another program has it
        // already, EEXIST leads to the next number.
        const int fd = files.open(infoPath, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = writeAll(fd, info.data(), info.size());
        ::close(fd);
        if (written && files.rename(path, trash + "/files/" + name) == 0)
            return true;
        // Otherwise an info file would stay behind with no trashed file to match.
        files.unlink(infoPath);
        return false;
    }
    return false;
}

}  // namespace zipengine
