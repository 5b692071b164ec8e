// One entry into memory as the program reads a standard configuration: through the component and
// its engine, loaded and unloaded around the extraction. For the demo's encrypted "Standard.tap"
// and a 4 MiB text-like deflated entry, against unzip printing the same entry as a whole process,
// and for the large entry and a 4 MiB deflated entry of zeros (whose inflate runs ahead of its
// input) against zlib's raw inflate and crc32 of its bytes in memory, the least any reader must
// do.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <zlib.h>

#include <QFile>
#include <QStandardPaths>
#include <QtEndian>
#include <cstdio>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/TextLikeBytes.h"
#include "device/files/configuration/ZipArchiverAdapter.h"
#include "tests/support/TempDataFolder.h"
#include "tools/mkzip/ArchiveMaker.h"

// POSIX leaves this declaration to the program. printWithUnzip passes it on, so unzip runs with
// this process's environment.
extern char** environ;

namespace {

constexpr qint64 kLargeSize = 4 << 20;
const QString kStandardEntry = QStringLiteral("Standard.tap");
const QString kLargeEntry = QStringLiteral("Large.bin");
// Given to the component and to unzip for the large entries too, although the options handed to
// mkzip name no password.
const QString kPassword = QStringLiteral(VELMOR_STANDARD_ARCHIVE_PASSWORD);

// A file that cannot be opened gives an empty array, the same result as an empty file, so callers
// notice it by size or by a failed search.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The compressed bytes of an archive's first entry, found through its central header.
QByteArray firstEntryData(const QByteArray& archive) {
    // Both readers take raw offsets without a range test, so the archive must hold complete
    // headers. ZIP stores its numbers little-endian and unaligned, which qFromLittleEndian handles
    // from a plain pointer.
    const auto at16 = [&](qsizetype i) { return qFromLittleEndian<quint16>(archive.data() + i); };
    const auto at32 = [&](qsizetype i) { return qFromLittleEndian<quint32>(archive.data() + i); };
    // Searched from the back because the end record closes the archive. An empty archive, as
    // contents gives for a missing file, stops here with no data.
    const qsizetype end = archive.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    const qsizetype central = at32(end + 16);
    const qsizetype local = at32(central + 42);
    // The name and extra lengths come from the local header, because its extra field may differ
    // from the central one. With the header at 0, the nine-letter "Large.bin" and no extra field,
    // the data starts at 0 + 30 + 9 + 0 = 39.
    const qsizetype data = local + 30 + at16(local + 26) + at16(local + 28);
    return archive.mid(data, at32(central + 20));
}

// One large entry alone in an archive of mkzip's, under `name` in `folder`.
struct LargeEntry {
    // Writes the bytes to a plain file, has mkzip pack it, and reads the compressed data back from
    // the result. `name` only keeps the files of two entries apart: "Text" gives Text.bin and
    // Text.zip, while the entry inside is called kLargeEntry in both.
    LargeEntry(const testing_support::TempDataFolder& folder, const QString& name,
               QByteArray entryBytes)
        : bytes(std::move(entryBytes)) {
        const QString plain = folder.filePath(name + QStringLiteral(".bin"));
        QFile file(plain);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        // Closing flushes what QFile still buffers, so mkzip reads the complete file.
        file.close();
        mkzip::Options options;
        options.archive = folder.filePath(name + QStringLiteral(".zip"));
        options.members = {{kLargeEntry, plain}};
        // A fixed date keeps the archive independent of the day the benchmark runs.
        options.date = QStringLiteral("2020-01-01T00:00:00");
        QString error;
        // The path stays empty when mkzip fails. `deflated` is then empty as well, and the
        // benchmarks on this entry report an error instead of a time.
        if (mkzip::makeArchive(options, error))
            archive = options.archive;
        deflated = firstEntryData(contents(archive));
    }
    QByteArray bytes;
    QString archive;
    QByteArray deflated;
};

// Members are initialised in the order they are declared, not in the order of the constructor's
// list. `data` must stay first, since `text` and `zeros` write their files into its folder while
// they are being built.
struct Archives {
    Archives()
        : text(data, QStringLiteral("Text"), bench::textLike(kLargeSize)),
          zeros(data, QStringLiteral("Zeros"), QByteArray(kLargeSize, '\0')) {
        QFile::copy(QStringLiteral(VELMOR_ZIPENGINE_MODULE),
                    data.filePath(QStringLiteral("ZipEngine190.so")));
        standard = data.filePath(QStringLiteral("Resources.zip"));
        QFile::copy(QStringLiteral(VELMOR_STANDARD_ARCHIVE), standard);
        // The entry's expected content comes from a separate plain file, so the size check does
        // not rest on the archive itself.
        standardBytes = contents(QStringLiteral(VELMOR_CONFIGURATION_ARCHIVE_DIR "/Standard.tap"));
        // Empty when unzip is not on the path; printWithUnzip then skips its baseline.
        unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    }
    testing_support::TempDataFolder data;
    QString standard;
    QByteArray standardBytes;
    LargeEntry text;
    LargeEntry zeros;
    QString unzip;
};

// Built on the first call and kept until the program ends. The benchmarks call it before their
// timed loops, so making the archives is not measured.
Archives& archives() {
    static Archives made;
    return made;
}

// The adapter is made once, but the archive name and password are set again in each iteration and
// so count in the time.
void extractThroughTheComponent(benchmark::State& state, const QString& archive,
                                const QString& entry, const QByteArray& expected) {
    ZipArchiverAdapter zip;
    for (auto _ : state) {
        zip.SetZipFileName(archive);
        zip.SetPassword(kPassword);
        const std::optional<QByteArray> bytes = zip.ExtractFileToStream(entry);
        // Comparing sizes costs the same for any entry length, where comparing 4 MiB of content
        // would add to the time. The break is needed because SkipWithError does not leave the loop
        // by itself.
        if (!bytes || bytes->size() != expected.size()) {
            state.SkipWithError("the entry was not extracted");
            break;
        }
    }
}

// unzip -p as a shell would run it: spawned, its output to /dev/null, waited for.
void printWithUnzip(benchmark::State& state, const QString& archive, const QString& entry) {
    const QString unzip = archives().unzip;
    if (unzip.isEmpty()) {
        state.SkipWithError("unzip is missing: its baseline is skipped");
        return;
    }
    // These four arrays need names of their own: argv holds bare pointers into them, so they must
    // live until the last spawn.
    const QByteArray program = QFile::encodeName(unzip);
    const QByteArray password = kPassword.toUtf8();
    const QByteArray path = QFile::encodeName(archive);
    const QByteArray name = entry.toUtf8();
    // -P supplies the password so that unzip need not ask for it. The casts satisfy posix_spawn's
    // signature, which does not change the strings, and the null pointer ends the list.
    char* const argv[] = {const_cast<char*>("unzip"),
                          const_cast<char*>("-p"),
                          const_cast<char*>("-P"),
                          const_cast<char*>(password.constData()),
                          const_cast<char*>(path.constData()),
                          const_cast<char*>(name.constData()),
                          nullptr};
    // The redirections are recorded once, carried out in each child, and leave this process's own
    // output alone. They must be destroyed after the loop, which the break below also reaches.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        // posix_spawn returns an error number rather than -1, hence the test against 0. Waiting
        // puts the child's whole life into the measured time and reaps it. A child killed by a
        // signal fails at WIFEXITED, before its exit status is read.
        if (posix_spawn(&child, program.constData(), &actions, nullptr, argv, environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("unzip failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

void BM_StandardThroughTheComponent(benchmark::State& state) {
    const Archives& made = archives();
    extractThroughTheComponent(state, made.standard, kStandardEntry, made.standardBytes);
}
BENCHMARK(BM_StandardThroughTheComponent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StandardWithUnzip(benchmark::State& state) {
    printWithUnzip(state, archives().standard, kStandardEntry);
}
// Real time is needed here: unzip works in another process, whose CPU time would not appear in
// this thread's own.
BENCHMARK(BM_StandardWithUnzip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextThroughTheComponent(benchmark::State& state) {
    const LargeEntry& text = archives().text;
    extractThroughTheComponent(state, text.archive, kLargeEntry, text.bytes);
}
BENCHMARK(BM_TextThroughTheComponent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextWithUnzip(benchmark::State& state) {
    printWithUnzip(state, archives().text.archive, kLargeEntry);
}
BENCHMARK(BM_TextWithUnzip)->Unit(benchmark::kMillisecond)->UseRealTime();

// Inflates the entry in one call and checksums the output, all from memory.
void inflateWithZlib(benchmark::State& state, const LargeEntry& entry) {
    // Allocated and filled once before the loop, so neither the allocation nor the first touch of
    // its pages is timed.
    std::vector<Bytef> output(static_cast<size_t>(entry.bytes.size()));
    for (auto _ : state) {
        z_stream stream{};
        // Negative window bits select raw deflate, without the zlib header and trailer, which is
        // the form a ZIP entry holds.
        inflateInit2(&stream, -MAX_WBITS);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entry.deflated.constData()));
        stream.avail_in = static_cast<uInt>(entry.deflated.size());
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        // Z_FINISH suits a buffer that takes the whole output: the call must then return
        // Z_STREAM_END. An empty or cut-off input gives another code and ends in the error below.
        const int result = inflate(&stream, Z_FINISH);
        const uLong crc = crc32(0L, output.data(), static_cast<uInt>(stream.total_out));
        // Released before the result is checked, so the break does not leave zlib's state
        // allocated. The counters in `stream` can still be read.
        inflateEnd(&stream);
        // Without this the compiler could drop the unused checksum from the timing.
        benchmark::DoNotOptimize(crc);
        if (result != Z_STREAM_END || stream.total_out != static_cast<uLong>(output.size())) {
            state.SkipWithError("zlib could not inflate the entry");
            break;
        }
    }
}

void BM_TextWithZlib(benchmark::State& state) {
    inflateWithZlib(state, archives().text);
}
BENCHMARK(BM_TextWithZlib)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZerosThroughTheComponent(benchmark::State& state) {
    const LargeEntry& zeros = archives().zeros;
    extractThroughTheComponent(state, zeros.archive, kLargeEntry, zeros.bytes);
}
BENCHMARK(BM_ZerosThroughTheComponent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZerosWithZlib(benchmark::State& state) {
    inflateWithZlib(state, archives().zeros);
}
BENCHMARK(BM_ZerosWithZlib)->Unit(benchmark::kMillisecond)->UseRealTime();

// UseRealTime adds "/real_time" to a benchmark's name, so these names must change together with
// the registrations above.
VELMOR_BENCH_RATIO("BM_StandardThroughTheComponent/real_time", "BM_StandardWithUnzip/real_time");
VELMOR_BENCH_RATIO("BM_TextThroughTheComponent/real_time", "BM_TextWithUnzip/real_time");
VELMOR_BENCH_RATIO("BM_TextThroughTheComponent/real_time", "BM_TextWithZlib/real_time");
VELMOR_BENCH_RATIO("BM_ZerosThroughTheComponent/real_time", "BM_ZerosWithZlib/real_time");

}  // namespace
