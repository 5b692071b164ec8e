/*
 * Exercises writeFileAtomically, which must leave either the complete new content or the untouched
 * old file, whatever interrupts it. The tests drive it with ready bytes and with a callback that
 * fails midway, then make it fail from outside through a missing folder, a read-only folder and a
 * disk that fills after a chosen number of bytes. The last group puts FIFOs, sockets, folders and
 * links at the target name. After a write the tests compare the result object with what is really
 * on disk, and several also list the folder to catch leftover temporary files.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <ostream>

#include "platform/files/AtomicFile.h"
#include "tests/support/FileSizeBudget.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace platform;

// A file that cannot be opened gives the same empty array as an empty file. The comparisons here
// expect non-empty content, so a lost file still fails them.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AtomicFile, WritesAndReplacesAWholeFile) {
    testing_support::TempDataFolder data;
    const QString path = data.filePath(QStringLiteral("Standard.tap"));
    ASSERT_TRUE(writeFileAtomically(path, QByteArrayView("first")));
    ASSERT_TRUE(writeFileAtomically(path, QByteArrayView("second version")));
    EXPECT_EQ(contentOf(path), QByteArray("second version"));
    // A temporary file left beside the target would appear here as a second entry.
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Standard.tap")});
}

TEST(AtomicFile, AWriteThatFailsHalfWayLeavesTheOldFileByteIdentical) {
    testing_support::TempDataFolder data;
    const QString path = data.filePath(QStringLiteral("Config.tap"));
    // The length is given because the content holds a zero byte, where the constructor would
    // otherwise stop after 13 of the 25 bytes.
    const QByteArray old("old content\r\n\0with a zero", 25);
    data.writeFile(QStringLiteral("Config.tap"), old);

    // The callback has already handed over 16 bytes when it returns false, so the failure comes
    // after writing has begun. Its error text must reach the caller together with the path.
    const FileWriteResult result = writeFileAtomically(path, [](QIODevice& device, QString& error) {
        device.write("half of the new ");
        error = QStringLiteral("the source ran dry");
        return false;
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.contains(QStringLiteral("the source ran dry")));
    EXPECT_TRUE(result.error.contains(path));
    EXPECT_EQ(contentOf(path), old);
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files), QStringList{QStringLiteral("Config.tap")});
}

TEST(AtomicFile, AnUnwritableFolderIsReportedAndNothingIsCreated) {
    testing_support::TempDataFolder data;
    const QString missing = data.filePath(QStringLiteral("no/such/folder/file.tap"));
    const FileWriteResult result = writeFileAtomically(missing, QByteArrayView("x"));
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(AtomicFile, AReadOnlyFolderKeepsTheOldFile) {
    // Root is not held back by permission bits, so the write below would succeed and the test
    // would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    testing_support::TempDataFolder data;
    data.writeFile(QStringLiteral("locked/file.tap"), "old");
    const QString folder = data.filePath(QStringLiteral("locked"));
    // Without write permission no entry can be created or renamed in the folder, while the old
    // file in it can still be opened and read.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const FileWriteResult result =
        writeFileAtomically(folder + QStringLiteral("/file.tap"), QByteArrayView("new"));
    // Write permission has to come back before the temporary folder is cleaned up, or the file
    // inside could not be deleted.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(result);
    EXPECT_EQ(contentOf(folder + QStringLiteral("/file.tap")), QByteArray("old"));
}

QByteArray patterned(qsizetype size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    // The pattern repeats after 61 bytes, which does not divide a power of two, so a 4096-byte
    // block landing in a neighbouring block's place would not match. Seeds 'A' and 'a' differ by
    // 32 at each position, so a mix of old and new large content equals neither.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 61);
    return bytes;
}

struct FillingDiskCase {
    // Used as the suffix of the test's name, where GoogleTest accepts letters and digits.
    const char* name;
    QByteArray old;
    QByteArray next;
};

class AtomicFileOnAFillingDisk : public testing::TestWithParam<FillingDiskCase> {};

// Content under Qt's 16 KiB write buffer reaches the disk only while committing; larger content
// is written at once.
INSTANTIATE_TEST_SUITE_P(
    SmallAndLarge, AtomicFileOnAFillingDisk,
    testing::Values(FillingDiskCase{"small", QByteArray("[Configuration]\r\nMainLeft=10\r\n"),
                                    patterned(300, 'a')},
                    FillingDiskCase{"large", patterned(30000, 'A'), patterned(30000, 'a')}),
    [](const testing::TestParamInfo<FillingDiskCase>& info) { return info.param.name; });

TEST_P(AtomicFileOnAFillingDisk, KeepsEitherTheOldOrTheNewFileWholeWhereverTheDiskFills) {
    const FillingDiskCase& c = GetParam();
    testing_support::TempDataFolder data;
    const QString path = data.filePath(QStringLiteral("Velmor.ini"));
    data.writeFile(QStringLiteral("Velmor.ini"), c.old);
    // Goes through each possible fill point, including 0 and the exact size. The last round is the
    // one that has enough room.
    for (qsizetype budget = 0; budget <= c.next.size(); ++budget) {
        SCOPED_TRACE(testing::Message() << "disk full after " << budget << " bytes");
        FileWriteResult result;
        {
            // The budget lives in its own block so that it ends before the checks, which may have
            // to write the old content back. The result is declared outside for the same reason.
            const testing_support::FileSizeBudget full{rlim_t(budget)};
            result = writeFileAtomically(path, c.next);
        }
        EXPECT_EQ(contentOf(path), result ? c.next : c.old);
        // With 300 new bytes, budgets 0 to 299 must fail and 300 must succeed; a success reported
        // any earlier would mean lost bytes.
        EXPECT_EQ(result.ok, budget == c.next.size());
        EXPECT_EQ(result.error.isEmpty(), result.ok);
        // An assertion that ends the test, since a leftover file would otherwise be reported again
        // in up to 30000 further rounds.
        ASSERT_EQ(QDir(data.path()).entryList(QDir::Files),
                  QStringList{QStringLiteral("Velmor.ini")});
        // Rewritten only when changed: rewriting a file costs a disk flush on some systems.
        if (contentOf(path) != c.old)
            data.writeFile(QStringLiteral("Velmor.ini"), c.old);
    }
}

// Uses lstat so that a link is reported as a link and not as what it points to. The result is 0
// when nothing stands at the path, which is how the cases say "nothing elsewhere".
mode_t kindOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Binding is what creates the entry in the folder, and closing the handle does not remove it, so
// the socket file is still there for the test.
bool makeSocket(const QString& path) {
    const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zero-filled, and the copy below stops one byte short of the array, so the name stays
    // terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::strncpy(address.sun_path, name.constData(), sizeof(address.sun_path) - 1);
    const bool bound =
        ::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(handle);
    return bound;
}

// What stands at the written name and, for a link, at the place it reaches (in "elsewhere").
struct SpecialTargetCase {
    const char* name;
    // Returns false when the special file could not be set up, which ends the test before the
    // write is tried.
    std::function<bool(const QString& at, const QString& elsewhere)> make;
    mode_t kindAtName;
    mode_t kindElsewhere;  // 0: there is nothing elsewhere
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const SpecialTargetCase& c, std::ostream* out) {
    *out << c.name;
}

class AtomicFileOverSpecialFiles : public testing::TestWithParam<SpecialTargetCase> {};

INSTANTIATE_TEST_SUITE_P(
    Kinds, AtomicFileOverSpecialFiles,
    testing::Values(
        SpecialTargetCase{"Fifo", [](const QString& at, const QString&) { return makeFifo(at); },
                          S_IFIFO, 0},
        SpecialTargetCase{"LinkToFifo",
                          [](const QString& at, const QString& elsewhere) {
                              return makeFifo(elsewhere) && QFile::link(elsewhere, at);
                          },
                          S_IFLNK, S_IFIFO},
        SpecialTargetCase{"Socket",
                          [](const QString& at, const QString&) { return makeSocket(at); },
                          S_IFSOCK, 0},
        SpecialTargetCase{"LinkToFolder",
                          [](const QString& at, const QString& elsewhere) {
                              return QDir().mkdir(elsewhere) && QFile::link(elsewhere, at);
                          },
                          S_IFLNK, S_IFDIR}),
    [](const testing::TestParamInfo<SpecialTargetCase>& info) { return info.param.name; });

TEST_P(AtomicFileOverSpecialFiles, IsRefusedAndLeftAsItWas) {
    const SpecialTargetCase& c = GetParam();
    testing_support::TempDataFolder data;
    // The link targets live in a second folder, so the listing of the first one must show exactly
    // the one entry at the written name.
    testing_support::TempDataFolder outside;
    const QString path = data.filePath(QStringLiteral("Velmor.conf"));
    const QString elsewhere = outside.filePath(QStringLiteral("target"));
    ASSERT_TRUE(c.make(path, elsewhere));

    const FileWriteResult result = writeFileAtomically(path, QByteArrayView("[General]\n"));

    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.contains(path)) << result.error.toStdString();
    EXPECT_EQ(kindOf(path), c.kindAtName);
    // For the cases without a link this expects 0, so nothing may have been created there either.
    EXPECT_EQ(kindOf(elsewhere), c.kindElsewhere);
    // QDir lists FIFOs and sockets only when System is asked for, and Hidden brings in temporary
    // files whose names start with a dot.
    EXPECT_EQ(QDir(data.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Velmor.conf")});
}

// The counterpart to the refused links: a replacement put at the link's own name would turn it
// into a regular file and leave the target old. The checks therefore look at both ends.
TEST(AtomicFile, ALinkToARegularFileIsWrittenThroughAndStays) {
    testing_support::TempDataFolder data;
    testing_support::TempDataFolder outside;
    const QString target = outside.filePath(QStringLiteral("Velmor.conf"));
    const QString link = data.filePath(QStringLiteral("Velmor.conf"));
    outside.writeFile(QStringLiteral("Velmor.conf"), "old");
    ASSERT_TRUE(QFile::link(target, link));

    ASSERT_TRUE(writeFileAtomically(link, QByteArrayView("new")));

    EXPECT_EQ(kindOf(link), mode_t(S_IFLNK));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(kindOf(target), mode_t(S_IFREG));
    EXPECT_EQ(contentOf(target), QByteArray("new"));
}

}  // namespace
