// A plain file copy: each failure answers its own code and leaves the destination as it was, a
// success carries the source's bytes and date.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/support/FileContent.h"
#include "tests/zip/WorkerArchiver.h"
#include "zip/files/FileSystem.h"

namespace {

using testing_support::FaultInjectingFileSystem;
using testing_support::fileContent;
using testing_support::WorkerArchiver;
using Call = FaultInjectingFileSystem::Call;

// Copies a 70000-byte file with Copy_File, first undisturbed and then with file system calls
// failing one at a time, and checks the code, the destination's bytes and the folder listing
// together. The fixture gives each test a source with an old date, and its copy() puts a
// fault-injecting file system in place for that one call, so the checks around it use the real
// one. Codes 0 and -4 mean the new bytes are in place; any other code must leave the old file. The
// content comes from a generator with a fixed start value, so it is the same on every run.
QByteArray noise(int size) {
    QByteArray bytes(size, '\0');
    quint32 state = 12345u;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // The top byte is used because the low bits of such a sequence repeat quickly; the lowest
        // one just alternates.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

class FileCopy : public ::testing::Test {
protected:
    FileCopy() {
        // The desktop trash lives below this folder, so a file trashed during a test stays out of
        // the user's own trash.
        qputenv("XDG_DATA_HOME", trash.path().toUtf8());
        write("source.bin", kSource);
        // An old date, so that a copy stamped "now" shows.
        QFile source(path("source.bin"));
        // Opened without truncating, as the bytes just written must stay; QFile can set a time
        // only on an open file.
        source.open(QIODevice::ReadWrite);
        source.setFileTime(QDateTime(QDate(2011, 3, 4), QTime(5, 6, 7, 890)),
                           QFileDevice::FileModificationTime);
    }
    ~FileCopy() override { qunsetenv("XDG_DATA_HOME"); }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Hidden names and folders are listed too, so a leftover temporary file shows whatever it is
    // called.
    QStringList folder() const {
        return QDir(dir.path())
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
    qint64 modifiedNs(const QString& name) const {
        return zip::fileSystem().status(path(name)).modifiedNs;
    }
    // With no faults given, the seam stays empty and the real file system is used. Otherwise the
    // replacement lasts until this function returns.
    int copy(const QString& from, const QString& to, FaultInjectingFileSystem* faults = nullptr) {
        std::optional<platform::ScopedSeam<zip::FileSystem>> seam;
        if (faults != nullptr)
            seam.emplace(*faults);
        return zip.Copy_File(path(from), path(to));
    }

    const QByteArray kSource = noise(70000);
    QTemporaryDir trash;
    QTemporaryDir dir;
    WorkerArchiver zip;
};

// The first round creates the destination, the second replaces a file that is there; both must end
// with the same bytes, date and listing.
TEST_F(FileCopy, ACopyCarriesTheBytesAndTheDateOfItsSource) {
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed);
        if (existed)
            write("copy.bin", "older and shorter");
        else
            QFile::remove(path("copy.bin"));
        ASSERT_EQ(copy("source.bin", "copy.bin"), 0);
        EXPECT_EQ(fileContent(path("copy.bin")), kSource);
        EXPECT_EQ(modifiedNs("copy.bin"), modifiedNs("source.bin"));
        EXPECT_EQ(folder(), QStringList({"copy.bin", "source.bin"}));
    }
}

TEST_F(FileCopy, EachFailureAnswersItsCodeAndLeavesTheOldFile) {
    // A row sets up at most one obstacle: a protected destination, a failing call with its error
    // number, or a shortened write.
    struct Row {
        const char* name;
        const char* from;
        bool protect;
        std::optional<Call> failing;
        int error;
        qint64 shortBy;
        int code;
        // True where the new bytes stay despite the code, as when only the date could not be set.
        bool copyStays;
        // The shortened write claims to be complete. The same lost byte gives -2 when the write
        // admits it and -9 when it does not.
        bool unreported = false;
    };
    const Row rows[] = {
        {"missing source", "none.bin", false, {}, 0, 0, -3, false},
        {"source is a folder", "sub", false, {}, 0, 0, -3, false},
        {"source cannot be opened", "source.bin", false, Call::Open, EACCES, 0, -3, false},
        {"destination without a write bit", "source.bin", true, {}, 0, 0, -1, false},
        {"folder refuses a new file", "source.bin", false, Call::Create, EACCES, 0, -1, false},
        {"short write", "source.bin", false, {}, 0, 1, -2, false},
        {"read error", "source.bin", false, Call::Read, EIO, 0, -2, false},
        {"date not set", "source.bin", false, Call::SetModified, EPERM, 0, -4, true},
        {"a write that loses a byte unnoticed", "source.bin", false, {}, 0, 1, -9, false, true},
    };
    // Serves the row that copies from a folder, and is therefore part of the listing expected in
    // each row.
    QDir(dir.path()).mkdir("sub");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An earlier row may have left the file without its write bit, and write() could not open
        // it then; removing it first avoids that.
        QFile::remove(path("copy.bin"));
        write("copy.bin", "the old file");
        QFile::setPermissions(path("copy.bin"),
                              row.protect ? QFileDevice::ReadOwner
                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        FaultInjectingFileSystem faults;
        if (row.failing)
            faults.failCall(*row.failing, 1, row.error);
        if (row.shortBy > 0)
            faults.shortenWrite(1, row.shortBy, row.unreported);
        EXPECT_EQ(copy(row.from, "copy.bin", &faults), row.code);
        EXPECT_EQ(fileContent(path("copy.bin")), row.copyStays ? kSource : "the old file");
        EXPECT_EQ(folder(), QStringList({"copy.bin", "source.bin", "sub"}));
    }
}

TEST_F(FileCopy, EveryFailingCallOrByteLeavesTheOldFileAndNoTemporaryFile) {
    write("copy.bin", "the old file");
    // An undisturbed run comes first to record the calls a copy makes; the loop below then repeats
    // the copy with one of them failing each time.
    FaultInjectingFileSystem counting;
    ASSERT_EQ(copy("source.bin", "copy.bin", &counting), 0);
    const auto check = [&](int code) {
        // -4 belongs with success here: the bytes have arrived and only the date is wrong.
        if (code == 0 || code == -4)
            EXPECT_EQ(fileContent(path("copy.bin")), kSource);
        else
            EXPECT_EQ(fileContent(path("copy.bin")), "the old file");
        EXPECT_EQ(folder(), QStringList({"copy.bin", "source.bin"}));
    };
    FaultInjectingFileSystem::forEachFailingCall(
        counting,
        [&](FaultInjectingFileSystem& failing, Call call, int nth) {
            // Put back each round, since the round before may have replaced it.
            write("copy.bin", "the old file");
            const int code = copy("source.bin", "copy.bin", &failing);
            // Only the source's closing, once every byte was read, may fail unnoticed.
            if (call != Call::Close || nth != 1) {
                EXPECT_NE(code, 0);
            }
            check(code);
        },
        FaultInjectingFileSystem::kFileWritingCalls);
    // The budgets run 0, 4999, 9998 and so on to 69986, all short of the 70000 bytes needed, so
    // each copy runs out of space at another place and must answer -2.
    for (qint64 budget = 0; budget < kSource.size(); budget += 4999) {
        SCOPED_TRACE(budget);
        write("copy.bin", "the old file");
        FaultInjectingFileSystem full;
        full.limitBytes(budget);
        const int code = copy("source.bin", "copy.bin", &full);
        EXPECT_EQ(code, -2);
        check(code);
    }
}

}  // namespace
