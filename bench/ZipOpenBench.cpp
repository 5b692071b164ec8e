// Opening a 70000-entry archive through the component (end record, directory, hash and views)
// against one pass over the directory bytes that only builds the names; and looking names up
// through the hash against walking the directory with the name comparison; and reading the
// loaded names under another encoding against opening the archive afresh.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <vector>

#include "bench/BenchRatio.h"
#include "tests/zip/StoredArchive.h"
#include "tests/zip/WorkerArchiver.h"
#include "zip/archive/ZipFile.h"
#include "zip/engine/FileSpecMatch.h"

namespace {

// More than the 65535 that the 16-bit count of a classic end record can hold. The bare walk
// therefore takes its count from here and not from the file.
constexpr int kEntries = 70000;
constexpr int kLookups = 1000;

// The archive exists in memory and as a file in a temporary folder, which QTemporaryDir removes
// when the program ends. The entries are empty, so the directory makes up much of the file.
struct ManyEntries {
    ManyEntries() {
        std::vector<testing_support::zipbytes::Member> members;
        // Numbers are padded to five digits, so the names run from e00000 to e69999 and all have
        // six characters.
        for (int i = 0; i < kEntries; ++i)
            members.push_back(
                {QStringLiteral("e%1").arg(i, 5, 10, QLatin1Char('0')).toLatin1(), {}});
        bytes = testing_support::zipbytes::storedArchive(members);
        path = dir.filePath("many.zip");
        testing_support::zipbytes::writeFile(path, bytes);
    }
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
};

ManyEntries& archive() {
    static ManyEntries many;
    return many;
}

// 7919 shares no factor with 70000, so different i below kEntries give different names, scattered
// over the directory. i = 1 gives e07919, and i = 9 gives 71271 % 70000 = 1271, so e01271. The
// product stays well inside an int for the i used here.
QString nameAt(int i) {
    return QStringLiteral("e%1").arg((i * 7919) % kEntries, 5, 10, QLatin1Char('0'));
}

void BM_OpenThroughTheComponent(benchmark::State& state) {
    const QString path = archive().path;
    for (auto _ : state) {
        // A new component in each iteration, so no directory from an earlier round can be reused.
        testing_support::WorkerArchiver zip;
        zip.SetZipFileName(path);
        if (zip.Count() != kEntries)
            state.SkipWithError("not every entry was read");
    }
}
BENCHMARK(BM_OpenThroughTheComponent)->Unit(benchmark::kMillisecond);

void BM_BareDirectoryWalk(benchmark::State& state) {
    const QString path = archive().path;
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot read");
        const QByteArray bytes = file.readAll();
        // The end record is 22 bytes long when the archive has no comment. A comment would move it
        // and make this offset wrong.
        const char* end = bytes.constData() + bytes.size() - 22;
        qint64 at = qFromLittleEndian<quint32>(end + 16);
        std::vector<QString> names;
        names.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            const char* header = bytes.constData() + at;
            const int nameLength = qFromLittleEndian<quint16>(header + 28);
            names.push_back(QString::fromLatin1(header + 46, nameLength));
            // The three lengths must be added to reach the next header, because a directory record
            // varies in size. A six-letter name with no extra field or comment moves on by 46 + 6
            // = 52 bytes.
            at += 46 + nameLength + qFromLittleEndian<quint16>(header + 30) +
                  qFromLittleEndian<quint16>(header + 32);
        }
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_BareDirectoryWalk)->Unit(benchmark::kMillisecond);

VELMOR_BENCH_RATIO("BM_OpenThroughTheComponent", "BM_BareDirectoryWalk");

// Shared by the two lookup benchmarks. The library may call a benchmark function several times to
// settle its iteration count, and the test for 0 entries keeps the archive from being opened each
// time.
testing_support::WorkerArchiver& loaded() {
    static testing_support::WorkerArchiver zip;
    if (zip.Count() == 0)
        zip.SetZipFileName(archive().path);
    return zip;
}

void BM_FindThroughTheHash(benchmark::State& state) {
    zip::TZAZipFile& directory = *loaded().worker().CentralDir().CurrentArchive();
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            int index = -1;
            // nameAt builds its string inside the timed loop here and in the linear walk, so both
            // sides of the ratio carry that cost.
            benchmark::DoNotOptimize(directory.FindEntry(nameAt(i), index));
        }
    }
}
BENCHMARK(BM_FindThroughTheHash)->Unit(benchmark::kMillisecond);

void BM_LinearCompareWalk(benchmark::State& state) {
    zip::TZAZipFile& directory = *loaded().worker().CentralDir().CurrentArchive();
    // The names are copied out before timing starts, which leaves the walk with nothing but
    // comparisons.
    std::vector<QString> names;
    for (int i = 0; i < directory.EntryCount(); ++i)
        names.push_back(directory.Entry(i)->FileName());
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            const QString wanted = nameAt(i);
            // A view into `wanted`, which must outlive it.
            const std::u16string_view key(reinterpret_cast<const char16_t*>(wanted.utf16()),
                                          static_cast<std::size_t>(wanted.size()));
            for (const QString& name : names) {
                // CompareNames gives 0 for a match, and the walk stops at the first one, so its
                // cost grows with the entry's position.
                if (zip::engine::CompareNames(
                        key, std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()),
                                                 static_cast<std::size_t>(name.size()))) == 0)
                    break;
            }
        }
    }
}
BENCHMARK(BM_LinearCompareWalk)->Unit(benchmark::kMillisecond);

VELMOR_BENCH_RATIO("BM_FindThroughTheHash", "BM_LinearCompareWalk");

// Its own component: the others keep their decoded names and hash between runs.
void BM_FindAfterEncodingChange(benchmark::State& state) {
    static testing_support::WorkerArchiver zip;
    if (zip.Count() == 0)
        zip.SetZipFileName(archive().path);
    // i = 1000 gives 7919000 % 70000 = 9000, so the name is e09000, here and in the fresh-open
    // baseline.
    const QString wanted = nameAt(kLookups);
    bool oem = false;
    for (auto _ : state) {
        // Switching on each round makes every request within the loop differ from the one before
        // it. The names are plain ASCII, so the same one must be found under both encodings.
        oem = !oem;
        zip.SetEncoding(oem ? zip::TZAEncodingOpts::zeoOEM : zip::TZAEncodingOpts::zeoAuto);
        int index = -1;
        if (!zip.Find(wanted, index))
            state.SkipWithError("the name was not found again");
    }
}
BENCHMARK(BM_FindAfterEncodingChange)->Unit(benchmark::kMillisecond);

void BM_FindAfterFreshOpen(benchmark::State& state) {
    const QString wanted = nameAt(kLookups);
    for (auto _ : state) {
        // Declared in the loop, so opening the archive, the first lookup and the component's
        // destruction are all timed.
        testing_support::WorkerArchiver zip;
        zip.SetZipFileName(archive().path);
        int index = -1;
        if (!zip.Find(wanted, index))
            state.SkipWithError("the name was not found");
    }
}
BENCHMARK(BM_FindAfterFreshOpen)->Unit(benchmark::kMillisecond);

VELMOR_BENCH_RATIO("BM_FindAfterEncodingChange", "BM_FindAfterFreshOpen");

}  // namespace
