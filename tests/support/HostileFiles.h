#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace testing_support {

// Files under a name that a reader of outside files expects, that must not hang it or exhaust
// its memory: a FIFO nobody writes to, a sparse file one byte larger than `cap` (it takes no
// room on the disk), and a link to another such file, which the reader follows. Nothing here
// reaches outside the folder: a reader that went wrong writes over a test's file, never over a
// device of the machine.
struct HostileFile {
    const char* kind;
    QString path;
};

// Creates the three as `folder`/`name` under sub-folders named after their kind; the link's
// target lies in a sub-folder of its own.
std::vector<HostileFile> makeHostileFiles(const QString& folder, const QString& name, qint64 cap);

}  // namespace testing_support
