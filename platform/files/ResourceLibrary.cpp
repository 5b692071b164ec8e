/*
 * Reads a pack of numbered resources into memory, has it checked, and registers it with Qt under a
 * root of its own, so that lookups are plain reads of Qt resource paths. A load drops the earlier
 * pack first, and a lookup needs a load that succeeded. When either fails, the reason is left in
 * the error text.
 */
#include "platform/files/ResourceLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <atomic>

#include "platform/files/BoundedFile.h"
#include "platform/files/ResourcePack.h"

namespace platform {

namespace {

// Each loaded file gets a root of its own, so two libraries never see each other's entries.
QString newRoot() {
    // Atomic, so loads on different threads still draw different numbers.
    static std::atomic<int> counter{0};
    return QStringLiteral("/velmor-resources-%1").arg(++counter);
}

}  // namespace

bool ResourceLibrary::load(const QString& path) {
    // A load that fails further down therefore leaves no pack loaded, not the earlier one.
    unload();
    error_.clear();
    path_ = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        error_ = QStringLiteral("The resource file \"%1\" does not exist.").arg(path);
        return false;
    }
    // The pack is checked and registered from one copy in memory, so the file cannot change
    // between the check and the lookups.
    BoundedFileRead read = readBoundedFile(path, kMaxPackSize);
    if (!read.bytes) {
        error_ = QStringLiteral("The resource file %1 cannot be read.").arg(read.error);
        return false;
    }
    if (const QString problem = resourcePackProblem(*read.bytes); !problem.isEmpty()) {
        error_ = QStringLiteral("The resource file \"%1\" is damaged: %2").arg(path, problem);
        return false;
    }
    const QString root = newRoot();
    // Qt keeps the pointer and makes no copy, so the bytes must sit in the member before they are
    // registered.
    pack_ = std::move(*read.bytes);
    if (!QResource::registerResource(packData(), root)) {
        pack_.clear();
        error_ = QStringLiteral("The resource file \"%1\" is not a valid resource file.").arg(path);
        return false;
    }
    // Set last, since isLoaded() and unload() take a non-empty root to mean a registered pack.
    root_ = root;
    return true;
}

void ResourceLibrary::unload() {
    if (root_.isEmpty())
        return;
    // Qt finds the registration by the same pointer and root, so this comes before both are
    // cleared.
    QResource::unregisterResource(packData(), root_);
    root_.clear();
    pack_.clear();
}

std::optional<QByteArray> ResourceLibrary::resource(int number, int type) {
    if (!isLoaded()) {
        error_ = QStringLiteral("No resource file is loaded.");
        return std::nullopt;
    }
    // With the root "/velmor-resources-1", resource 7 of type 256 is ":/velmor-resources-1/256/7".
    QFile file(QStringLiteral(":%1/%2/%3").arg(root_).arg(type).arg(number));
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("The resource file \"%1\" has no resource %2 of type %3.")
                     .arg(path_)
                     .arg(number)
                     .arg(type);
        return std::nullopt;
    }
    return file.readAll();
}

}  // namespace platform
