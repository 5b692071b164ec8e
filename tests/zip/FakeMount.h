#pragma once

#include <QStringList>

#include "zip/FileSystem.h"

namespace testing_support {

// The machine's files, on a mount that the test describes.
class FakeMount final : public zip::FileSystem {
public:
    std::unique_ptr<zip::ReadHandle> openRead(const QString& path) override {
        return headless().openRead(path);
    }
    zip::FileStatus status(const QString& path) override { return headless().status(path); }
    bool remove(const QString& path) override { return headless().remove(path); }
    bool moveToTrash(const QString& path) override { return headless().moveToTrash(path); }
    bool makeFolder(const QString& path) override { return headless().makeFolder(path); }
    std::optional<zip::MountInfo> mountOf(const QString& path) override {
        asked.push_back(path);
        return mount;
    }

    std::optional<zip::MountInfo> mount;
    QStringList asked;
};

}  // namespace testing_support
