// Reading a map element from a current cache costs little more than converting its raw value:
// GetDouble(r, c) over an 8 × 8 ttFormula matrix against ConvertToUser of the same 64 values.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchRatio.h"
#include "device/values/arrays/TZulMatrix.h"

namespace {

constexpr int kSide = 8;

// A map whose cache counts as read from the module, as after a read of all parameters.
class CachedMatrix : public TZulMatrix {
public:
    CachedMatrix() {
        SetColCount(kSide);
        SetRowCount(kSide);
        SetTransformation(ttFormula);
        setCoeffs(5, 0, 0, 255);
        SetPrecision(0.01);
        loaded();
        std::vector<std::int32_t> raw;
        for (int i = 0; i < kSide * kSide; ++i)
            raw.push_back((i * 37) & 0xFF);
        // Without a connection the write only fills the cache.
        SetEcuData(raw);
        FValid = true;
    }
};

CachedMatrix& matrix() {
    static CachedMatrix m;
    return m;
}

void BM_MatrixGetDouble(benchmark::State& state) {
    CachedMatrix& m = matrix();
    for (auto _ : state) {
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c)
                benchmark::DoNotOptimize(m.GetDouble(r, c));
        }
    }
}
BENCHMARK(BM_MatrixGetDouble);

void BM_ConvertToUser(benchmark::State& state) {
    CachedMatrix& m = matrix();
    const std::vector<std::int32_t> raw(m.RawValues().begin(), m.RawValues().end());
    for (auto _ : state) {
        for (const std::int32_t value : raw)
            benchmark::DoNotOptimize(m.ConvertToUser(value));
    }
}
BENCHMARK(BM_ConvertToUser);

VELMOR_BENCH_RATIO("BM_MatrixGetDouble", "BM_ConvertToUser");

}  // namespace
