/*
 * Loads one shared library at a time through QLibrary and looks up symbols in it. load() releases
 * the previous library, then checks the file and its ELF structure before the loader sees it. A
 * failing step stores its message in error_, and resolve() needs a successful load() first.
 */
#include "platform/files/CodeLibrary.h"

#include <QFileInfo>

#include "platform/files/ElfImage.h"

namespace platform {

bool CodeLibrary::load(const QString& path) {
    unload();
    path_ = path;
    error_.clear();
    if (!QFileInfo(path).isFile()) {
        error_ = QStringLiteral("The library \"%1\" does not exist.").arg(path);
        return false;
    }
    if (const QString problem = elfLoadProblem(path); !problem.isEmpty()) {
        error_ = QStringLiteral("The library \"%1\" cannot be loaded: %2").arg(path, problem);
        return false;
    }
    // The absolute path ties the loader to the file just checked; a bare name could be searched
    // for in the system's library folders.
    library_.setFileName(QFileInfo(path).absoluteFilePath());
    if (!library_.load()) {
        error_ = QStringLiteral("The library \"%1\" cannot be loaded: %2")
                     .arg(path, library_.errorString());
        return false;
    }
    return true;
}

void CodeLibrary::unload() {
    if (library_.isLoaded())
        library_.unload();
}

void* CodeLibrary::resolve(const char* name) {
    if (!library_.isLoaded()) {
        error_ = QStringLiteral("No library is loaded to look up \"%1\" in.")
                     .arg(QLatin1StringView(name));
        return nullptr;
    }
    void* symbol = reinterpret_cast<void*>(library_.resolve(name));
    if (!symbol) {
        error_ = QStringLiteral("The library \"%1\" has no entry point \"%2\".")
                     .arg(path_, QLatin1StringView(name));
    }
    return symbol;
}

}  // namespace platform
