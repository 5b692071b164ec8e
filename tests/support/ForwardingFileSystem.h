/*
 * Implements the file system interface by handing each call, with its arguments and result
 * unchanged, to the instance behind real(). A double derives from it, overrides the calls it cares
 * about and calls real() from there to do the actual work. No state is kept here, so what a double
 * records or changes lives in the double alone.
 */
#pragma once

#include "zip/files/FileSystem.h"

namespace testing_support {

// The machine's own file system, for doubles that change only what their test is about.
class ForwardingFileSystem : public zip::FileSystem {
public:
    std::unique_ptr<zip::ReadHandle> openRead(const QString& path) override {
        return real().openRead(path);
    }
    zip::FileStatus status(const QString& path) override { return real().status(path); }
    bool remove(const QString& path) override { return real().remove(path); }
    bool moveToTrash(const QString& path, const QString& originalPath) override {
        return real().moveToTrash(path, originalPath);
    }
    bool makeFolder(const QString& path) override { return real().makeFolder(path); }
    std::optional<zip::MountInfo> mountOf(const QString& path) override {
        return real().mountOf(path);
    }
    // The handle comes back unwrapped: its reads and writes go past the double, which must wrap it
    // to see them.
    std::unique_ptr<zip::FileHandle> open(const QString& path, int access) override {
        return real().open(path, access);
    }
    std::unique_ptr<zip::FileHandle> create(const QString& path) override {
        return real().create(path);
    }
    std::unique_ptr<zip::FileHandle> createUnique(const QString& folder, const QString& prefix,
                                                  QString& name) override {
        return real().createUnique(folder, prefix, name);
    }
    bool rename(const QString& from, const QString& to) override { return real().rename(from, to); }
    bool link(const QString& existing, const QString& newName) override {
        return real().link(existing, newName);
    }
    bool syncFolder(const QString& folder) override { return real().syncFolder(folder); }
    bool setModified(const QString& path, qint64 modifiedNs) override {
        return real().setModified(path, modifiedNs);
    }

protected:
    // Protected so that an override can reach the real call after its own work.
    static zip::FileSystem& real() { return zip::FileSystem::headless(); }
};

}  // namespace testing_support
