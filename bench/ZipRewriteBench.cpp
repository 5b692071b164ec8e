// Deleting one entry of a 64 MiB archive and setting its comment, each against the least a safe
// rewrite of that file must do: copy it in 64 KiB pieces, fsync once and rename it into place.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BigStoredArchive.h"
#include "tests/zip/WorkerArchiver.h"

namespace {

constexpr int kEntries = bench::kBigStoredEntries;
constexpr int kChunk = 64 * 1024;

// `original` is written once and then just read; the benchmarks change `path`, which restore makes
// afresh from it.
struct BigArchive {
    BigArchive() {
        original = dir.filePath("original.zip");
        path = dir.filePath("work.zip");
        bench::writeBigStoredArchive(original);
    }
    void restore() const {
        // QFile::copy refuses to replace an existing file, so the old working copy has to go
        // first.
        QFile::remove(path);
        QFile::copy(original, path);
    }
    QTemporaryDir dir;
    QString original;
    QString path;
};

BigArchive& archive() {
    static BigArchive big;
    return big;
}

void BM_DeleteOneEntry(benchmark::State& state) {
    const BigArchive& big = archive();
    for (auto _ : state) {
        // Each deletion needs the complete archive again. Restoring and opening it happen while
        // the clock is stopped, which leaves the deletion and the count in the time.
        state.PauseTiming();
        big.restore();
        testing_support::WorkerArchiver zip;
        zip.SetHowToDelete(zip::TZADeleteOpts::htdFinal);
        zip.SetZipFileName(big.path);
        zip.SetFSpecArgs({"entry7.bin"});
        state.ResumeTiming();
        if (zip.Delete() != 0 || zip.Count() != kEntries - 1)
            state.SkipWithError("the entry was not deleted");
    }
}
BENCHMARK(BM_DeleteOneEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetComment(benchmark::State& state) {
    const BigArchive& big = archive();
    // One restore is enough: each round replaces the comment and the entries stay.
    big.restore();
    testing_support::WorkerArchiver zip;
    zip.SetHowToDelete(zip::TZADeleteOpts::htdFinal);
    zip.SetZipFileName(big.path);
    int round = 0;
    for (auto _ : state) {
        // The counter makes every comment new, so no round can find its text already in place.
        zip.SetZipComment(QStringLiteral("comment %1").arg(++round));
        if (zip.ErrCode() != 0)
            state.SkipWithError("the comment was not written");
    }
}
BENCHMARK(BM_SetComment)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopySyncRename(benchmark::State& state) {
    const BigArchive& big = archive();
    big.restore();
    const QByteArray from = QFile::encodeName(big.path);
    // The temporary file lies beside its target because rename works within one file system.
    const QByteArray to = QFile::encodeName(big.path + QStringLiteral(".tmp"));
    std::vector<char> buffer(kChunk);
    for (auto _ : state) {
        const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool good = in >= 0 && out >= 0;
        for (ssize_t got = 0; good && (got = ::read(in, buffer.data(), buffer.size())) > 0;)
            good = ::write(out, buffer.data(), static_cast<size_t>(got)) == got;
        // The data must reach the disk before the rename, or a crash could leave the final name on
        // an incomplete file.
        good = good && ::fsync(out) == 0;
        ::close(in);
        ::close(out);
        // The copy replaces the file it was read from, so the next round reads this round's
        // result, with the same bytes.
        if (!good || ::rename(to.constData(), from.constData()) != 0)
            state.SkipWithError("the copy failed");
    }
}
BENCHMARK(BM_CopySyncRename)->Unit(benchmark::kMillisecond)->UseRealTime();

VELMOR_BENCH_RATIO("BM_DeleteOneEntry/real_time", "BM_CopySyncRename/real_time");
VELMOR_BENCH_RATIO("BM_SetComment/real_time", "BM_CopySyncRename/real_time");

}  // namespace
