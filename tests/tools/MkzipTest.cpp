// The archive maker against the tools that read archives: unzip, zipinfo and Python.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tools/mkzip/ArchiveMaker.h"

namespace {

using testing_support::FaultInjectingFileSystem;

struct ToolRun {
    // Stays at -1 when run() gives up on a process, so a tool that did not start or finish in time
    // cannot pass for a success.
    int exitCode = -1;
    QByteArray output;
};

// With merged set, error messages land in the output and can be shown when a check fails. Pass
// false where the output is compared byte for byte, since a warning mixed into it would spoil the
// comparison.
ToolRun run(const QString& program, const QStringList& arguments, bool merged = true) {
    QProcess process;
    if (merged)
        process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput()};
}

bool have(const char* tool) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Mkzip : public ::testing::Test {
protected:
    Mkzip() {
        // 300 lines of 20 bytes give 6,000 bytes that deflate well, for the cases that expect a
        // compressed entry.
        compressible = QByteArray("a line that repeats\n").repeated(300);
        random.resize(500);
        // A fixed seed gives the same 500 bytes on every run. The arithmetic wraps at 32 bits, and
        // the top byte is taken because the low bits of such a generator repeat after short
        // periods. Deflating these bytes does not make them smaller, which the stored case relies
        // on.
        quint32 state = 12345;
        for (char& byte : random) {
            state = state * 1103515245u + 12345u;
            byte = static_cast<char>(state >> 24);
        }
        write("text.txt", compressible);
        write("noise.bin", random);
    }
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        // ASSERT_TRUE returns from this function only, so a failure here does not stop the caller.
        // It also requires the function to return void.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ToolRun mkzip(const QStringList& arguments) {
        return run(QStringLiteral(VELMOR_MKZIP), arguments);
    }

    // Each test gets its own fixture and so its own folder, which is deleted together with the
    // fixture.
    QTemporaryDir dir;
    QByteArray compressible;
    QByteArray random;
};

struct Row {
    const char* what;
    QStringList options;
    // The name inside the archive, which may differ from the name of the source file on disk.
    QString entry;
    const char* file;
    const char* method;  // as zipinfo names it
};

TEST_F(Mkzip, OtherToolsReadWhatItWrites) {
    if (!have("unzip") || !have("zipinfo") || !have("python3"))
        GTEST_SKIP() << "unzip, zipinfo or python3 is missing";
    const Row rows[] = {
        {"deflated", {}, "docs/text.txt", "text.txt", "deflated"},
        {"not smaller, so stored", {}, "noise.bin", "noise.bin", "none (stored)"},
        {"stored on request", {"--store"}, "text.txt", "text.txt", "none (stored)"},
        {"non-ASCII name", {}, QStringLiteral("caf\u00e9/\u65e5.txt"), "text.txt", "deflated"},
        {"password, deflated", {"--password", "_qorv@n"}, "text.txt", "text.txt", "deflated"},
        {"password, stored",
         {"--password", "_qorv@n", "--store"},
         "noise.bin",
         "noise.bin",
         "none (stored)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString archive = dir.filePath("out.zip");
        // Removed so that no row can read an archive left by the row before it.
        QFile::remove(archive);
        const bool encrypted = row.options.contains("--password");
        const ToolRun made =
            mkzip(row.options + QStringList{archive, row.entry + "=" + dir.filePath(row.file)});
        ASSERT_EQ(made.exitCode, 0) << made.output.constData();
        const QByteArray expected = readAll(dir.filePath(row.file));
        const QStringList password = encrypted ? QStringList{"-P", "_qorv@n"} : QStringList{};
        // unzip -t decompresses the entry and checks its CRC without writing a file.
        const ToolRun tested = run("unzip", password + QStringList{"-t", archive});
        EXPECT_EQ(tested.exitCode, 0) << tested.output.constData();
        // unzip -p sends the bare contents to standard output, so the error channel is kept apart
        // here.
        EXPECT_EQ(run("unzip", password + QStringList{"-p", archive}, false).output, expected);
        // After -c, sys.argv[0] is "-c" itself, so the archive is argument 1, the entry name 2 and
        // the password 3.
        const ToolRun python = run("python3",
                                   {"-c",
                                    "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
                                    "if len(sys.argv)>3: z.setpassword(sys.argv[3].encode())\n"
                                    "sys.stdout.buffer.write(z.read(sys.argv[2]))",
                                    archive, row.entry, encrypted ? "_qorv@n" : ""},
                                   false);
        EXPECT_EQ(python.output, expected);
        const QString info = QString::fromUtf8(run("zipinfo", {"-v", archive}).output);
        // The name is escaped because the parentheses in "none (stored)" would otherwise form a
        // group and not match themselves.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("compression method: +") +
                                                     QRegularExpression::escape(row.method))));
        // Only spaces may stand between the colon and the word, so "not encrypted" does not match,
        // and plain entries must give false.
        EXPECT_EQ(info.contains(QRegularExpression("file security status: +encrypted")), encrypted);
        // No extended header means that the CRC and sizes stand in the local header itself and not
        // in a descriptor after the data.
        EXPECT_TRUE(info.contains(QRegularExpression("extended local header: +no")));
    }
}

TEST_F(Mkzip, TheDateGivenIsStoredForPlainAndEncryptedEntries) {
    for (const QStringList& options : {QStringList{}, QStringList{"--password", "pw"}}) {
        const QString archive = dir.filePath("dated.zip");
        QFile::remove(archive);
        ASSERT_EQ(mkzip(options + QStringList{"--date", "2021-02-03T04:05:06", archive,
                                              "t=" + dir.filePath("text.txt")})
                      .exitCode,
                  0);
        const QByteArray bytes = readAll(archive);
        // The signature of a central directory header. The first match belongs to the only entry,
        // and its time and date fields begin 12 bytes further on.
        const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
        ASSERT_GE(central, 0);
        // The step through quint8 keeps a byte of 0x80 or more from being sign-extended and
        // filling the upper bits.
        const auto at = [&](qsizetype i) { return quint32(quint8(bytes[central + i])); };
        const quint32 dos = at(12) | at(13) << 8 | at(14) << 16 | at(15) << 24;
        // The DOS format counts years from 1980 and seconds in steps of two: 2021 becomes 41 and 6
        // seconds become 3.
        EXPECT_EQ(dos, (41u << 25) | (2u << 21) | (3u << 16) | (4u << 11) | (5u << 5) | 3u)
            << options.join(' ').toStdString();
    }
}

// Each pair of archives is made by two separate runs, so bytes that vary from run to run, for
// instance in an encryption header, would show as a difference.
TEST_F(Mkzip, TheSameInputsGiveTheSameBytes) {
    for (const QStringList& options :
         {QStringList{}, QStringList{"--password", "pw", "--date", "2021-02-03T04:05:06"}}) {
        QByteArray first;
        for (const char* name : {"one.zip", "two.zip"}) {
            const QString archive = dir.filePath(name);
            ASSERT_EQ(mkzip(options + QStringList{archive, "t=" + dir.filePath("text.txt"),
                                                  "n=" + dir.filePath("noise.bin")})
                          .exitCode,
                      0);
            if (first.isEmpty())
                first = readAll(archive);
            else
                EXPECT_EQ(readAll(archive), first);
        }
        // An empty first archive would be replaced in the loop instead of compared, so this line
        // makes sure that a comparison took place.
        EXPECT_FALSE(first.isEmpty());
    }
}

TEST_F(Mkzip, AFailedRunLeavesTheFolderAsItWas) {
    const QString archive = dir.filePath("kept.zip");
    write("kept.zip", "previous archive");
    // The listing holds kept.zip and the two source files. Comparing it again after a run also
    // reveals a temporary file left behind.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    // In turn: a source that does not exist, two entries of the same name, a date before 1980,
    // which the DOS format cannot hold, and an argument without an equals sign.
    const QStringList wrong[] = {
        {archive, "a=" + dir.filePath("missing.txt")},
        {archive, "a=" + dir.filePath("text.txt"), "a=" + dir.filePath("noise.bin")},
        {"--date", "1970-01-01T00:00:00", archive, "a=" + dir.filePath("text.txt")},
        {archive, "broken"},
    };
    for (const QStringList& arguments : wrong) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_NE(mkzip(arguments).exitCode, 0);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
        EXPECT_EQ(readAll(archive), "previous archive");
    }
}

TEST_F(Mkzip, AFailingFileSystemCallLeavesTheFolderAsItWas) {
    const QString archive = dir.filePath("kept.zip");
    write("kept.zip", "previous archive");
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    // The archive is made inside the test process here, because a file system double cannot reach
    // into a separate program. parseArguments returns an empty text on success.
    mkzip::Options options;
    ASSERT_TRUE(
        mkzip::parseArguments(
            {archive, "t=" + dir.filePath("text.txt"), "n=" + dir.filePath("noise.bin")}, options)
            .isEmpty());
    using Call = FaultInjectingFileSystem::Call;
    for (Call call : {Call::Create, Call::Write, Call::Sync, Call::Close, Call::Rename}) {
        SCOPED_TRACE(FaultInjectingFileSystem::nameOf(call).toStdString());
        // A new double for each call, so no failure or count carries over. It is declared before
        // the seam and therefore outlives it.
        FaultInjectingFileSystem files;
        platform::ScopedSeam<zip::FileSystem> seam(files);
        files.failCall(call, 1, EIO);
        QString error;
        EXPECT_FALSE(mkzip::makeArchive(options, error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
        EXPECT_EQ(readAll(archive), "previous archive");
    }
}

}  // namespace
