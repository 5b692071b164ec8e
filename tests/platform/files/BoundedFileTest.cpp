/*
 * Tests reading files under a size cap, both in one call with readBoundedFile and piece by piece
 * with BoundedFileStream, and reading just the beginning with readFileStart. The same files and
 * caps go through the whole-file reader and the stream, which must agree on what is accepted.
 * Further cases let a file grow while it is being streamed and offer paths that are not regular
 * files, where a reader must report an error instead of waiting or returning data.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>

#include "platform/files/BoundedFile.h"

namespace {

using platform::readBoundedFile;
using platform::readFileStart;

// The name is the same on each call, so a second call in one folder replaces the first file. The
// content is flushed when the QFile is destroyed at the return, before a reader opens the path.
QString fileOf(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral("file"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
}

// Everything a stream gives, a few bytes at a time, until it gives nothing.
QByteArray streamed(platform::BoundedFileStream& stream) {
    QByteArray all;
    // Seven does not divide the caps of 10 and 12 used here, so the cap falls inside a block and
    // not at its edge.
    char block[7];
    while (const qint64 got = stream.read(block, sizeof block))
        all.append(block, got);
    return all;
}

TEST(BoundedFile, ReadsWholeFilesUpToTheCapAndRefusesLargerOnes) {
    // One TiB, far above any file here: a reader that reserved memory for the cap instead of the
    // file's size would be likely to fail.
    constexpr qint64 kHuge = qint64(1) << 40;
    // The cap is inclusive: 10 bytes pass with a cap of 10 and 11 do not, while a cap of 0 still
    // admits an empty file.
    const struct {
        qsizetype size;
        qint64 cap;
        bool read;
    } cases[] = {
        {0, 0, true},   {0, 10, true},     {10, 10, true},           {11, 10, false},
        {10, 0, false}, {10, kHuge, true}, {3'000'000, kHuge, true},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << " bytes, cap " << c.cap);
        const QByteArray content(c.size, 'x');
        const platform::BoundedFileRead result = readBoundedFile(fileOf(dir, content), c.cap);
        EXPECT_EQ(result.bytes.has_value(), c.read);
        EXPECT_EQ(result.tooLarge, !c.read);
        if (result.bytes) {
            EXPECT_EQ(*result.bytes, content);
        }
        // In blocks of seven, the 3,000,000 bytes would take more than 428,000 reads.
        if (c.size > 1000)
            continue;
        platform::BoundedFileStream stream(fileOf(dir, content), c.cap);
        const QByteArray all = streamed(stream);
        EXPECT_EQ(stream.error().isEmpty(), c.read);
        if (c.read) {
            EXPECT_EQ(stream.size(), c.size);
            EXPECT_EQ(all, content);
        }
    }
}

TEST(BoundedFile, AStreamStopsAtAFileThatGrowsPastTheCap) {
    QTemporaryDir dir;
    const QString path = fileOf(dir, QByteArray(10, 'x'));
    // The size at opening, 10, is within the cap of 12. The five bytes appended afterwards make
    // 15, so the cap must also be checked while reading.
    platform::BoundedFileStream stream(path, 12);
    ASSERT_EQ(stream.size(), 10);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray(5, 'y'));
    // Closing flushes QFile's buffer; until then the stream might not see the added bytes.
    file.close();
    const QByteArray all = streamed(stream);
    EXPECT_LE(all.size(), 12);
    EXPECT_TRUE(stream.error().contains(QStringLiteral("larger than 12 bytes")))
        << stream.error().toStdString();
}

TEST(BoundedFile, TheStartOfAFileIsAtMostWhatItHolds) {
    QTemporaryDir dir;
    const QString path = fileOf(dir, QByteArrayLiteral("0123456789"));
    // Asking for more than the file holds is no error and gives what is there. A count of 0 gives
    // bytes that are present but empty, not a missing result.
    const struct {
        qint64 count;
        QByteArray start;
    } cases[] = {{0, ""}, {4, "0123"}, {10, "0123456789"}, {qint64(1) << 40, "0123456789"}};
    for (const auto& c : cases) {
        const platform::BoundedFileRead result = readFileStart(path, c.count);
        ASSERT_TRUE(result.bytes) << c.count;
        EXPECT_EQ(*result.bytes, c.start) << c.count;
    }
}

// A bound socket: a special file that, unlike a device node, a test makes in its own folder.
class SocketFile {
public:
    explicit SocketFile(const QString& path) : handle_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The name must leave room for the final zero. This check does not stop the constructor,
        // so the copy below limits the length itself.
        EXPECT_LT(std::size_t(name.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(),
                    std::min(std::size_t(name.size()), sizeof address.sun_path - 1));
        EXPECT_EQ(::bind(handle_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~SocketFile() { ::close(handle_); }
    // A copy would close the same descriptor a second time.
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;

private:
    int handle_;
};

TEST(BoundedFile, OnlyRegularFilesAreRead) {
    QTemporaryDir dir;
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a reader
    // that did so would hang the test.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socket = dir.filePath(QStringLiteral("socket"));
    const SocketFile bound(socket);
    for (const QString& path :
         {fifo, socket, dir.path(), dir.filePath(QStringLiteral("missing"))}) {
        const platform::BoundedFileRead result = readBoundedFile(path, 100);
        EXPECT_FALSE(result.bytes) << path.toStdString();
        EXPECT_FALSE(result.error.isEmpty()) << path.toStdString();
        // Kept apart from the other errors, so that a caller can tell a file over the cap from one
        // that cannot be read.
        EXPECT_FALSE(result.tooLarge) << path.toStdString();
        platform::BoundedFileStream stream(path, 100);
        char byte = 0;
        // A stream that failed to open gives 0 like one at its end, so reading loops finish;
        // error() is what tells the two apart.
        EXPECT_EQ(stream.read(&byte, 1), 0) << path.toStdString();
        EXPECT_FALSE(stream.error().isEmpty()) << path.toStdString();
    }
}

}  // namespace
