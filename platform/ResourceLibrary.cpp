/*
 * Makes one Qt resource file at a time available under its own root path and reads entries from it
 * by type and number. load() drops the previous file first, and root_ is filled only once
 * registration succeeds, so a non-empty root_ means there is something to unregister.
 */
#include "platform/ResourceLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <atomic>

namespace platform {

namespace {

// Each loaded file gets a root of its own, so two libraries never see each other's entries.
QString newRoot() {
    static std::atomic<int> counter{0};
    return QStringLiteral("/velmor-resources-%1").arg(++counter);
}

}  // namespace

bool ResourceLibrary::load(const QString& path) {
    unload();
    error_.clear();
    path_ = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        error_ = QStringLiteral("The resource file \"%1\" does not exist.").arg(path);
        return false;
    }
    const QString root = newRoot();
    if (!QResource::registerResource(path_, root)) {
        error_ = QStringLiteral("The resource file \"%1\" is not a valid resource file.").arg(path);
        return false;
    }
    root_ = root;
    return true;
}

void ResourceLibrary::unload() {
    if (root_.isEmpty())
        return;
    // Qt identifies a registration by file and root together, so path_ must still hold the
    // registered value. load() therefore calls unload() before it changes path_.
    QResource::unregisterResource(path_, root_);
    root_.clear();
}

std::optional<QByteArray> ResourceLibrary::resource(int number, int type) {
    if (!isLoaded()) {
        error_ = QStringLiteral("No resource file is loaded.");
        return std::nullopt;
    }
    // Root "/velmor-resources-1", type 10 and number 5 give ":/velmor-resources-1/10/5"; the colon
    // directs QFile to the resource system.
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
