/*
 * Runs the file helpers and the file system below them against real files in temporary folders,
 * covering erasing, opening, comparing two paths and reading a resource. Cases that involve the
 * trash either redirect the environment to a temporary folder or swap in a file system that
 * refuses it. Both replacements last only as long as a local object, and they act on state shared
 * by the whole process, so they must end before another test relies on it. Results are checked on
 * disk as well as by return value.
 */
#include "zip/files/FileOps.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/ForwardingFileSystem.h"
#include "tests/zip/ZipBytes.h"
#include "zip/files/FileSystem.h"

namespace {

using namespace zip;
using testing_support::zipbytes::writeFile;

// The machine's file system, but the trash refuses every file.
class RefusingTrash final : public testing_support::ForwardingFileSystem {
public:
    // Counts the call and then really deletes, so a fallback from the trash to deletion would show
    // both in the counter and on disk.
    bool remove(const QString& path) override {
        ++removals;
        return headless().remove(path);
    }
    bool moveToTrash(const QString&, const QString&) override { return false; }

    int removals = 0;
};

// Points the home folder and the trash below a temporary folder while it lives.
class TrashInTemporaryFolder {
public:
    // The old values are read in the initialiser list, before the body overwrites the variables,
    // so that the destructor can put them back.
    explicit TrashInTemporaryFolder(const QString& root)
        : home_(qgetenv("HOME")), data_(qgetenv("XDG_DATA_HOME")) {
        qputenv("HOME", root.toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
    }
    ~TrashInTemporaryFolder() {
        qputenv("HOME", home_);
        qputenv("XDG_DATA_HOME", data_);
    }
    // A copy would restore the variables a second time, possibly while the first object is still
    // in use.
    TrashInTemporaryFolder(const TrashInTemporaryFolder&) = delete;
    TrashInTemporaryFolder& operator=(const TrashInTemporaryFolder&) = delete;

private:
    QByteArray home_;
    QByteArray data_;
};

TEST(FileOps, EraseFileDeletesOrMovesToTheTrash) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("data")));
    TrashInTemporaryFolder trash(root.path());
    const QString kept = root.filePath(QStringLiteral("kept.zip"));
    const QString gone = root.filePath(QStringLiteral("gone.zip"));
    ASSERT_TRUE(writeFile(kept, "kept"));
    ASSERT_TRUE(writeFile(gone, "gone"));

    // A missing file is reported as -1, apart from the 0 of a successful erase.
    EXPECT_EQ(EraseFile(root.filePath(QStringLiteral("missing.zip")), true), -1);
    // The second argument chooses between the trash (false) and final deletion (true). Each file
    // is also looked for in Trash/files, the freedesktop.org layout below XDG_DATA_HOME, since its
    // absence from the old place would not tell the two apart.
    EXPECT_EQ(EraseFile(kept, false), 0);
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("data/Trash/files/kept.zip"))));
    EXPECT_EQ(EraseFile(gone, true), 0);
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("data/Trash/files/gone.zip"))));
}

TEST(FileOps, EraseFileKeepsWhatTheTrashRefuses) {
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("kept.zip"));
    ASSERT_TRUE(writeFile(path, "kept"));
    RefusingTrash refusing;
    // The seam is declared after the object it installs, so it is undone while that object still
    // exists.
    platform::ScopedSeam<FileSystem> seam(refusing);
    EXPECT_NE(EraseFile(path, false), 0);
    EXPECT_TRUE(QFile::exists(path));
    // A refused trash must end in an error with the file kept; deleting it instead would lose what
    // the caller wanted recoverable.
    EXPECT_EQ(refusing.removals, 0);
    EXPECT_EQ(EraseFile(root.filePath(QStringLiteral("missing")), true), -1);
    EXPECT_EQ(refusing.removals, 0);
}

TEST(FileOps, EraseFileTakesABareNameInTheCurrentFolder) {
    QTemporaryDir root;
    // The current folder belongs to the whole process. It is set back at the end, before the
    // temporary folder is removed.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    ASSERT_TRUE(writeFile(QStringLiteral("bare.zip"), "x"));
    EXPECT_EQ(EraseFile(QStringLiteral("bare.zip"), true), 0);
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("bare.zip"))));
    QDir::setCurrent(previous);
}

// A FIFO with a writer held open, so that a file system that opens it all the same answers at
// once instead of waiting for one.
class HeldFifo {
public:
    explicit HeldFifo(const QString& path) {
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Opening a FIFO for both reading and writing does not wait for another end on Linux, and
        // this descriptor then counts as the writer.
        writer_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
        EXPECT_GE(writer_, 0);
    }
    ~HeldFifo() { ::close(writer_); }
    HeldFifo(const HeldFifo&) = delete;
    HeldFifo& operator=(const HeldFifo&) = delete;

private:
    int writer_ = -1;
};

TEST(FileSystem, OnlyRegularFilesOpen) {
    QTemporaryDir root;
    const QString fifo = root.filePath(QStringLiteral("Resources.zip"));
    const QString folder = root.filePath(QStringLiteral("Folder.zip"));
    const QString regular = root.filePath(QStringLiteral("Regular.zip"));
    const HeldFifo held(fifo);
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(writeFile(regular, "PK"));
    FileSystem& files = FileSystem::headless();
    for (const QString& path : {fifo, folder}) {
        SCOPED_TRACE(path.toStdString());
        for (const int access : {0, 1, 2})
            EXPECT_EQ(files.open(path, access), nullptr) << "access " << access;
        // Creating must be refused as well: the path exists already and is not a regular file.
        // Status still reports it, so refusal to open is not taken for absence.
        EXPECT_EQ(files.create(path), nullptr);
        EXPECT_EQ(files.openRead(path), nullptr);
        EXPECT_TRUE(files.status(path).exists);
    }
    struct stat status {};
    // Uses lstat to look at the path itself and confirm that the create attempt did not replace
    // the FIFO with a file.
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    const auto handle = files.open(regular, 0);
    ASSERT_NE(handle, nullptr);
    char bytes[3] = {};
    // Three bytes are requested from a file of two, so the count returned is what was read, not
    // what was asked for.
    EXPECT_EQ(handle->read(bytes, 3), 2);
    EXPECT_NE(files.openRead(regular), nullptr);
}

TEST(FileOps, IsSameFileComparesTheFilesNotTheNames) {
    QTemporaryDir root;
    const QString one = root.filePath(QStringLiteral("one.zip"));
    const QString other = root.filePath(QStringLiteral("other.zip"));
    ASSERT_TRUE(writeFile(one, "x"));
    ASSERT_TRUE(writeFile(other, "x"));
    ASSERT_TRUE(QFile::link(one, root.filePath(QStringLiteral("symbolic.zip"))));
    ASSERT_EQ(::link(QFile::encodeName(one).constData(),
                     QFile::encodeName(root.filePath(QStringLiteral("hard.zip"))).constData()),
              0);
    EXPECT_TRUE(IsSameFile(one, root.filePath(QStringLiteral("hard.zip"))));
    EXPECT_TRUE(IsSameFile(one, root.filePath(QStringLiteral("symbolic.zip"))));
    EXPECT_TRUE(IsSameFile(one, root.path() + QStringLiteral("/./one.zip")));
    // The two files hold the same content, so equal bytes do not make them the same file.
    EXPECT_FALSE(IsSameFile(one, other));
    EXPECT_FALSE(IsSameFile(one, root.filePath(QStringLiteral("ONE.zip"))));
    // Neither path exists, so there are no files to compare and the cleaned paths decide:
    // /x/../none.zip becomes /none.zip even though there is no folder x. Case still counts, as the
    // next check shows.
    EXPECT_TRUE(IsSameFile(root.filePath(QStringLiteral("none.zip")),
                           root.path() + QStringLiteral("/x/../none.zip")));
    EXPECT_FALSE(IsSameFile(root.filePath(QStringLiteral("none.zip")),
                            root.filePath(QStringLiteral("NONE.zip"))));
}

TEST(FileOps, OpenResourceReadsTheTestsOwnResources) {
    const auto resource = OpenResource(QStringLiteral("sample"), QStringLiteral("test"));
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->readAll(), QByteArray("zip resource\n"));
    // An unknown name gives an empty result that can be tested before use.
    EXPECT_FALSE(OpenResource(QStringLiteral("absent"), QStringLiteral("test")));
}

}  // namespace
