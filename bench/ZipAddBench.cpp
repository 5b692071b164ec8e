// A 50 MB folder of mixed files into a new archive: through the component and its engine as the
// program adds (recursive, with folder entries, level 6, the engine loaded for the run only),
// against zip doing the same as a whole process with the same suffixes stored.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "bench/BenchRatio.h"
#include "bench/TextLikeBytes.h"
#include "tests/zip/OperatorArchiver.h"
#include "zip/component/TZipArchiver.h"

// Fills a temporary folder once and has two benchmarks pack it, one in this process and one in a
// spawned child. Both take the same tree, built on first use, and each deletes its own archive
// before a run so that every run creates one from nothing. The "bytes" counters give the archive
// sizes, so that a faster time can be weighed against looser packing.
extern char** environ;

namespace {

constexpr qint64 kFolderSize = 50'000'000;

// An xorshift generator, repeatable for a given seed. The added 1 keeps seed 0 from giving state
// 0, which the shifts would never leave. The last copy is cut to what remains: 10 bytes are filled
// by copies of 8 and 2.
QByteArray randomBytes(qint64 size, quint64 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint64 state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (qint64 at = 0; at < size; at += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        memcpy(bytes.data() + at, &state, std::min<qint64>(8, size - at));
    }
    return bytes;
}

// Text of many sizes, random ".bin", ".png" and ".jpg", in three folders of four sub-folders.
struct Folder {
    Folder() {
        // The order matters: the first six kinds get text and the last four random bytes, by the
        // index % 10 < 6 test below.
        const char* const kinds[] = {".txt", ".ini", ".csv", ".txt", ".log",
                                     ".txt", ".bin", ".bin", ".png", ".jpg"};
        qint64 total = 0;
        for (int index = 0; total < kFolderSize; ++index) {
            const QString kind = QString::fromLatin1(kinds[index % 10]);
            // Sizes run from 2,048 to 339,968 bytes in 1,024-byte steps: index 1 gives 7919 % 331
            // = 306, so 315,392 bytes. The last file is cut to what is left, which makes the total
            // exactly kFolderSize.
            const qint64 size =
                qMin<qint64>(2048 + qint64(index * 7919 % 331) * 1024, kFolderSize - total);
            // The two remainders together visit all twelve sub-folders before repeating: index 5
            // goes to top2/sub1, index 12 back to top0/sub0.
            const QString sub = QStringLiteral("top%1/sub%2").arg(index % 3).arg(index / 3 % 4);
            const QString path =
                root.filePath(QStringLiteral("tree/%1/file%2%3").arg(sub).arg(index).arg(kind));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return;
            const bool text = index % 10 < 6;
            // Text seeds start at 1 because textLike treats 0 as 1, which would give files 0 and 1
            // the same words.
            file.write(text ? bench::textLike(size, static_cast<quint32>(index + 1))
                            : randomBytes(size, static_cast<quint64>(index)));
            total += size;
        }
        tree = root.filePath(QStringLiteral("tree"));
        // Empty when no zip is on the path; BM_AddWithZip checks for that.
        zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    }
    // Deletes the folder when destroyed, so it must live as long as the tree and both archives are
    // in use.
    QTemporaryDir root;
    QString tree;
    QString zip;
};

Folder& folder() {
    static Folder made;
    return made;
}

void BM_AddThroughTheComponent(benchmark::State& state) {
    Folder& made = folder();
    const QString archive = made.root.filePath(QStringLiteral("ours.zip"));
    zip::TZipArchiver zip;
    zip.SetDLLDirectory(QStringLiteral(VELMOR_ZIPENGINE_MODULE));
    zip.SetUnattended(true);
    zip.SetDll_Load(false);
    zip.SetAddCompLevel(6);
    for (auto _ : state) {
        QFile::remove(archive);
        zip.SetZipFileName(archive);
        zip.SetRootDir(made.tree);
        // Lookup before :: ignores variables, so zip:: still names the namespace beside the local
        // zip.
        zip.SetAddOptions({zip::TZAAddOptsEnum::AddRecurseDirs, zip::TZAAddOptsEnum::AddDirNames});
        zip.SetFSpecArgs({QStringLiteral("*.*")});
        // A zero result with an empty archive counts as a failure too, or a run that packed
        // nothing would look fast.
        if (zip.Add() != 0 || zip.Count() == 0) {
            state.SkipWithError("the component did not add the folder");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(archive).size());
}
BENCHMARK(BM_AddThroughTheComponent)->Unit(benchmark::kMillisecond)->UseRealTime();

// zip -r -q -6 -n <suffixes> as a shell would run it in the folder: spawned and waited for.
void BM_AddWithZip(benchmark::State& state) {
    Folder& made = folder();
    if (made.zip.isEmpty()) {
        state.SkipWithError("zip is missing: its baseline is skipped");
        return;
    }
    testing_support::OperatorArchiver component;
    QString suffixes = component.worker().StoreSuffixList(component.AddStoreSuffixes());
    suffixes.chop(1);
    // argv keeps bare pointers into these arrays, so they must outlive the last spawn.
    const QByteArray program = QFile::encodeName(made.zip);
    const QByteArray stored = suffixes.toLatin1();
    const QByteArray archive = QFile::encodeName(made.root.filePath(QStringLiteral("zip.zip")));
    char* const argv[] = {const_cast<char*>("zip"),
                          const_cast<char*>("-r"),
                          const_cast<char*>("-q"),
                          const_cast<char*>("-6"),
                          const_cast<char*>("-n"),
                          const_cast<char*>(stored.constData()),
                          const_cast<char*>(archive.constData()),
                          const_cast<char*>("."),
                          nullptr};
    const QByteArray tree = QFile::encodeName(made.tree);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child changes folder. There "." is the tree, and the archive lies outside it, so
    // zip does not meet its own output.
    posix_spawn_file_actions_addchdir_np(&actions, tree.constData());
    for (auto _ : state) {
        ::unlink(archive.constData());
        pid_t child = 0;
        int status = 0;
        // The wait is inside the timed loop, so a run covers the whole life of the process. status
        // is read only once waitpid has returned this child.
        if (posix_spawn(&child, program.constData(), &actions, nullptr, argv, environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("zip failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    state.counters["bytes"] = static_cast<double>(QFileInfo(QFile::decodeName(archive)).size());
}
// Wall time, because the child's work does not show in this process' own CPU time.
BENCHMARK(BM_AddWithZip)->Unit(benchmark::kMillisecond)->UseRealTime();

VELMOR_BENCH_RATIO("BM_AddThroughTheComponent/real_time", "BM_AddWithZip/real_time");

}  // namespace
