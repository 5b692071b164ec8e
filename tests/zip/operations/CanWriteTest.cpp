// Whether an archive may be written: its own write bit and open, and a folder taking the
// temporary file every write goes through. Root ignores mode bits, so refusals come from the
// fault-injecting file system.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "zip/component/Worker.h"
#include "zip/files/FileSystem.h"

namespace {

using testing_support::FaultInjectingFileSystem;
using Call = FaultInjectingFileSystem::Call;

// CanWrite has to answer without leaving a trace: each row compares the answer and then checks
// that the file, its time and the folder's contents are as they were.
TEST(CanWriteTest, TheFileAndItsFolderMustBothTakeWrites) {
    // A row with exists set gets its file made first, and failing names the call that is refused.
    // A missing file counts as writable as long as its folder takes a new one; a missing folder
    // needs no injected fault, because no probe can be made in it.
    const struct {
        const char* name;
        bool exists;
        QFileDevice::Permissions permissions;
        const char* file;
        std::optional<Call> failing;
        bool writable;
    } rows[] = {
        {"a writable file", true, QFile::ReadOwner | QFile::WriteOwner, "a.zip", std::nullopt,
         true},
        {"no write bit", true, QFile::ReadOwner | QFile::ReadGroup, "a.zip", std::nullopt, false},
        {"the file refuses to open", true, QFile::ReadOwner | QFile::WriteOwner, "a.zip",
         Call::Open, false},
        {"the folder refuses a new file", true, QFile::ReadOwner | QFile::WriteOwner, "a.zip",
         Call::Create, false},
        {"a missing file", false, {}, "a.zip", std::nullopt, true},
        {"the probe cannot be made", false, {}, "a.zip", Call::Create, false},
        {"a missing folder", false, {}, "missing/a.zip", std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QString::fromLatin1(row.file));
        if (row.exists) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("data");
            file.close();
            // The mode is set after the data is written and the file closed, so the row without a
            // write bit can be filled too.
            ASSERT_TRUE(file.setPermissions(row.permissions));
        }
        // For a missing file this is an invalid time, and two invalid times compare equal, so the
        // check below holds for those rows as well.
        const QDateTime modified = QFileInfo(path).lastModified();
        FaultInjectingFileSystem files;
        if (row.failing)
            files.failCall(*row.failing, 1, EACCES);
        // CanWrite takes only a path, so the refused call can reach it just through the seam,
        // which must stay in scope during the call.
        const platform::ScopedSeam<zip::FileSystem> seam(files);
        EXPECT_EQ(zip::TZAWorker::CanWrite(path), row.writable);
        EXPECT_EQ(QFileInfo::exists(path), row.exists);
        EXPECT_EQ(QFileInfo(path).lastModified(), modified);
        // Hidden files are listed too, so a probe left behind under a dotted name would be
        // counted.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(),
                  row.exists ? 1 : 0);
    }
}

}  // namespace
