#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace testing_support {

// Files under a name that a reader of outside files expects, that must not hang it or exhaust
// its memory: a FIFO nobody writes to, a link to /dev/zero, and a sparse file one byte larger
// than `cap` (it takes no room on the disk).
struct HostileFile {
    const char* kind;
    QString path;
};

// Creates the three as `folder`/`name` under sub-folders named after their kind.
std::vector<HostileFile> makeHostileFiles(const QString& folder, const QString& name, qint64 cap);

}  // namespace testing_support
