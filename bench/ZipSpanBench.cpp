// Splitting a 64 MiB archive into 1 MiB parts and joining them again, each against the least a
// safe copy of the same bytes must do: 64 KiB pieces, fsync and rename for every part written,
// one fsync and a rename for the joined file.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BigStoredArchive.h"
#include "tests/zip/WorkerArchiver.h"

namespace {

// 1048576 bytes, exactly 16 pieces of kChunk, so full reads fill a part without a remainder.
constexpr qint64 kPartSize = 1 << 20;
constexpr int kChunk = 64 * 1024;

// The component's files and the plain copies have separate folders, so neither side's names can
// collide with the other's.
struct BigArchive {
    BigArchive() {
        source = dir.filePath("source.zip");
        bench::writeBigStoredArchive(source);
        QDir(dir.path()).mkdir("ours");
        QDir(dir.path()).mkdir("copies");
    }
    QString ours(const QString& name) const { return dir.filePath("ours/" + name); }
    QString copies(const QString& name) const { return dir.filePath("copies/" + name); }
    // The parts the plain copy wrote, in order.
    QStringList copiedParts() const {
        QStringList parts;
        // The pattern leaves out next.tmp and the joined files in the same folder. Sorting by name
        // gives the numeric order because the numbers are padded to three digits: part009 comes
        // before part010.
        for (const QString& name :
             QDir(dir.filePath("copies")).entryList({"part*"}, QDir::Files, QDir::Name))
            parts << copies(name);
        return parts;
    }
    QTemporaryDir dir;
    QString source;
};

BigArchive& archive() {
    static BigArchive big;
    return big;
}

// One component serves both span benchmarks. The settings are repeated on each call, so the order
// in which the benchmarks run does not matter.
testing_support::WorkerArchiver& component() {
    static testing_support::WorkerArchiver zip;
    zip.SetHowToDelete(zip::TZADeleteOpts::htdFinal);
    zip.SetMaxVolumeSize(kPartSize);
    return zip;
}

// Takes over the descriptor and closes it even when fsync fails, so the caller must not use it
// again. The rename happens after both succeed, and it replaces an existing target.
bool syncAndRename(int file, const QByteArray& from, const QString& to) {
    const bool synced = ::fsync(file) == 0;
    return ::close(file) == 0 && synced &&
           ::rename(from.constData(), QFile::encodeName(to).constData()) == 0;
}

void BM_WriteSpan(benchmark::State& state) {
    const BigArchive& big = archive();
    for (auto _ : state) {
        if (component().WriteSpan(big.source, big.ours("set.zip")) != 0)
            state.SkipWithError("the set was not written");
    }
}
BENCHMARK(BM_WriteSpan)->Unit(benchmark::kMillisecond)->UseRealTime();

// The source in 1 MiB files "part001" ..., each written as a temporary file, fsynced and renamed.
bool copyIntoParts(const BigArchive& big) {
    const QByteArray temporary = QFile::encodeName(big.copies("next.tmp"));
    std::vector<char> buffer(kChunk);
    const int in = ::open(QFile::encodeName(big.source).constData(), O_RDONLY | O_CLOEXEC);
    bool good = in >= 0;
    int out = -1;
    int part = 0;
    qint64 room = 0;
    for (ssize_t got = 0; good && (got = ::read(in, buffer.data(), buffer.size())) > 0;) {
        // A part is opened when there are bytes for it, so a source that ends on a part boundary
        // leaves no empty last part.
        if (out < 0) {
            out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            room = kPartSize;
        }
        good = out >= 0 && ::write(out, buffer.data(), static_cast<size_t>(got)) == got;
        room -= got;
        // Tested after the whole piece is written, so a piece is never divided between parts.
        // Sixteen full pieces bring `room` from 1048576 to 0.
        if (good && room <= 0) {
            good = syncAndRename(out, temporary, big.copies(QString::asprintf("part%03d", ++part)));
            // Reset even after a failure, since syncAndRename has already closed the descriptor.
            out = -1;
        }
    }
    // The last part is usually shorter than the rest. syncAndRename stands before `good` so that
    // the descriptor is closed after a failed write too.
    if (out >= 0)
        good = syncAndRename(out, temporary, big.copies(QString::asprintf("part%03d", ++part))) &&
               good;
    ::close(in);
    return good;
}

void BM_CopyIntoParts(benchmark::State& state) {
    const BigArchive& big = archive();
    for (auto _ : state) {
        if (!copyIntoParts(big))
            state.SkipWithError("the copy failed");
    }
}
BENCHMARK(BM_CopyIntoParts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadSpan(benchmark::State& state) {
    const BigArchive& big = archive();
    // Writes its own set before timing, so this benchmark also works when BM_WriteSpan is filtered
    // out.
    if (component().WriteSpan(big.source, big.ours("set.zip")) != 0)
        state.SkipWithError("the set was not written");
    for (auto _ : state) {
        // Made anew each round, so every call starts from the same name.
        QString joined = big.ours("joined.zip");
        if (component().ReadSpan(big.ours("set.zip"), joined) != 0)
            state.SkipWithError("the set was not joined");
    }
}
BENCHMARK(BM_ReadSpan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConcatenateParts(benchmark::State& state) {
    const BigArchive& big = archive();
    if (!copyIntoParts(big))
        state.SkipWithError("no parts to join");
    const QStringList parts = big.copiedParts();
    const QByteArray temporary = QFile::encodeName(big.copies("joined.tmp"));
    std::vector<char> buffer(kChunk);
    for (auto _ : state) {
        const int out =
            ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool good = out >= 0;
        for (const QString& part : parts) {
            const int in = ::open(QFile::encodeName(part).constData(), O_RDONLY | O_CLOEXEC);
            // Once false, `good` stays false: later parts are opened and closed but no longer
            // copied.
            good = good && in >= 0;
            for (ssize_t got = 0; good && (got = ::read(in, buffer.data(), buffer.size())) > 0;)
                good = ::write(out, buffer.data(), static_cast<size_t>(got)) == got;
            ::close(in);
        }
        // syncAndRename comes first in the test so that `out` is closed whatever `good` says.
        if (!syncAndRename(out, temporary, big.copies("joined.zip")) || !good)
            state.SkipWithError("the join failed");
    }
}
BENCHMARK(BM_ConcatenateParts)->Unit(benchmark::kMillisecond)->UseRealTime();

VELMOR_BENCH_RATIO("BM_WriteSpan/real_time", "BM_CopyIntoParts/real_time");
VELMOR_BENCH_RATIO("BM_ReadSpan/real_time", "BM_ConcatenateParts/real_time");

}  // namespace
