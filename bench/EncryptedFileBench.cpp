// Reading and writing encrypted data files against the bare cipher over the same bytes: the
// container should cost little beyond RC4 itself.
#include <benchmark/benchmark.h>
#include <nettle/arcfour.h>

#include <QBuffer>
#include <QRandomGenerator>
#include <array>

#include "bench/BenchRatio.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "tests/device/EncryptedStreams.h"

namespace {

// The fixed seed gives the same bytes on each call for a size, so the baseline and the container
// benchmarks work on equal data.
QByteArray randomBytes(qsizetype size) {
    QRandomGenerator random(42);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

void BM_Rc4Baseline(benchmark::State& state) {
    QByteArray data = randomBytes(state.range(0));
    std::array<std::uint8_t, 16> key{};
    auto* bytes = reinterpret_cast<std::uint8_t*>(data.data());
    for (auto _ : state) {
        // The key is set up again in each iteration, because encrypting advances the cipher's
        // state; the setup is therefore part of the baseline's time.
        arcfour_ctx rc4;
        arcfour_set_key(&rc4, key.size(), key.data());
        arcfour_crypt(&rc4, std::size_t(data.size()), bytes, bytes);
        benchmark::DoNotOptimize(bytes);
        // Makes the compiler treat the buffer as read, so the in-place encryption cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Rc4Baseline)->Arg(64 << 10)->Arg(1 << 20);

void BM_DecryptBuffer(benchmark::State& state) {
    // Encrypted once before the loop, so only decryption is timed. The size argument is that of
    // the plain bytes, which keeps the throughput comparable with the baseline's.
    const QByteArray image = testing_support::encryptInMemory(randomBytes(state.range(0))).output;
    for (auto _ : state) {
        DataBlock block;
        benchmark::DoNotOptimize(DecryptBuffer(image, block));
        benchmark::DoNotOptimize(block.plain().data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecryptBuffer)->Arg(64 << 10)->Arg(1 << 20);

void BM_EncryptStream(benchmark::State& state) {
    QByteArray plain = randomBytes(state.range(0));
    QBuffer source(&plain);
    source.open(QIODevice::ReadOnly);
    // Sized up front for the data offset plus the plain bytes, so that writes within that length
    // do not make the buffer grow while timed.
    QByteArray file(kEncryptedFileDataOffset + plain.size(), '\0');
    QBuffer target(&file);
    target.open(QIODevice::WriteOnly);
    for (auto _ : state) {
        // Both buffers are rewound because the previous iteration moved their positions; otherwise
        // the source would have nothing left to read.
        source.seek(0);
        target.seek(0);
        benchmark::DoNotOptimize(EncryptStream(&source, &target));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncryptStream)->Arg(64 << 10)->Arg(1 << 20);

// The sizes are the registered arguments written out: 64 << 10 is 65536 and 1 << 20 is 1048576.
VELMOR_BENCH_RATIO("BM_DecryptBuffer/65536", "BM_Rc4Baseline/65536");
VELMOR_BENCH_RATIO("BM_DecryptBuffer/1048576", "BM_Rc4Baseline/1048576");
VELMOR_BENCH_RATIO("BM_EncryptStream/65536", "BM_Rc4Baseline/65536");
VELMOR_BENCH_RATIO("BM_EncryptStream/1048576", "BM_Rc4Baseline/1048576");

}  // namespace
