#pragma once

#include <QStringList>

#include "tests/support/ForwardingFileSystem.h"

namespace testing_support {

// The machine's files, on a mount that the test describes.
class FakeMount final : public ForwardingFileSystem {
public:
    std::optional<zip::MountInfo> mountOf(const QString& path) override {
        asked.push_back(path);
        return mount;
    }

    std::optional<zip::MountInfo> mount;
    QStringList asked;
};

}  // namespace testing_support
