// What one request and its answer cost the link traffic log, on an empty log and on a log that
// already holds 10,000 exchanges. Each append only adds text at the end and scrolls, so the long
// log stays within a small factor of the empty one; re-setting or re-scanning the whole text
// would grow with it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/BenchRatio.h"
#include "controls/text/TZulRichEdit.h"

namespace {

constexpr std::array<std::uint8_t, 9> kRequest{0x55, 0x14, 0x05, 0x01, 0x00,
                                               0x00, 0x00, 0x34, 0x12};
constexpr std::array<std::uint8_t, 4> kAnswer{0xAA, 0x00, 0x34, 0x12};
constexpr int kLongLog = 10'000;

void exchange(controls::TZulRichEdit& log) {
    log.OnWriteData(kRequest.data(), kRequest.size());
    log.OnReadData(kAnswer.data(), kAnswer.size());
}

void BM_ExchangeOnLongLog(benchmark::State& state) {
    controls::TZulRichEdit log;
    log.resize(400, 300);
    for (int i = 0; i < kLongLog; ++i)
        exchange(log);
    for (auto _ : state)
        exchange(log);
}
BENCHMARK(BM_ExchangeOnLongLog);

void BM_ExchangeOnEmptyLog(benchmark::State& state) {
    controls::TZulRichEdit log;
    log.resize(400, 300);
    for (auto _ : state) {
        state.PauseTiming();
        log.LogClear();
        state.ResumeTiming();
        exchange(log);
    }
}
BENCHMARK(BM_ExchangeOnEmptyLog);

// At most 3: the long log may cost up to three times the empty one.
VELMOR_BENCH_RATIO("BM_ExchangeOnLongLog", "BM_ExchangeOnEmptyLog");

}  // namespace
