// 32 MiB of text-like bytes deflated at level 6 between memory streams through the component and
// its engine, against zlib's raw deflate and crc32 of the same bytes in one call: the least any
// packer must do.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <QBuffer>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/TextLikeBytes.h"
#include "zip/component/TZipArchiver.h"

namespace {

// Deflates one cached text in two ways, through the component between two QBuffers and with direct
// zlib calls into a vector, and compares their wall times. Both also report the packed size of the
// last run.
constexpr qint64 kSize = qint64{32} << 20;

const QByteArray& input() {
    static const QByteArray text = bench::textLike(kSize);
    return text;
}

void BM_DeflateThroughTheComponent(benchmark::State& state) {
    zip::TZipArchiver zip;
    zip.SetDLLDirectory(QStringLiteral(VELMOR_ZIPENGINE_MODULE));
    zip.SetUnattended(true);
    zip.SetAddCompLevel(6);
    QBuffer in;
    in.setData(input());
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    for (auto _ : state) {
        // Every run starts with both streams at 0 and no output. clear() also releases the old
        // bytes, so growing the output is part of each timed run.
        in.seek(0);
        out.seek(0);
        out.buffer().clear();
        zip::TZADeflates method = zip::TZADeflates::zdDeflate;
        quint32 crc = 0;
        if (zip.Deflate(&out, &in, -1, method, crc) != 0 || out.size() == 0) {
            state.SkipWithError("the component did not deflate the stream");
            break;
        }
        benchmark::DoNotOptimize(crc);
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_DeflateThroughTheComponent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeflateWithZlib(benchmark::State& state) {
    const QByteArray& text = input();
    std::vector<Bytef> output;
    uLong written = 0;
    for (auto _ : state) {
        // Negative window bits select raw deflate, with no zlib header or checksum, so the crc is
        // computed separately below. The zeroed stream makes zlib use its default allocators.
        z_stream stream{};
        deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // With deflateBound's size, a single Z_FINISH call has room to finish. After the first run
        // the vector already has that size, so resize costs nothing.
        output.resize(deflateBound(&stream, static_cast<uLong>(text.size())));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
        stream.avail_in = static_cast<uInt>(text.size());
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        const int result = deflate(&stream, Z_FINISH);
        // Read before deflateEnd, while the stream is still valid.
        written = stream.total_out;
        deflateEnd(&stream);
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(text.constData()),
                                static_cast<uInt>(text.size()));
        benchmark::DoNotOptimize(crc);
        // Checked only after deflateEnd, so that a failed run frees the stream's memory too.
        if (result != Z_STREAM_END) {
            state.SkipWithError("zlib could not deflate the bytes");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(written);
}
BENCHMARK(BM_DeflateWithZlib)->Unit(benchmark::kMillisecond)->UseRealTime();

VELMOR_BENCH_RATIO("BM_DeflateThroughTheComponent/real_time", "BM_DeflateWithZlib/real_time");

}  // namespace
