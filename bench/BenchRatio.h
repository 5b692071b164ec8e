#pragma once

#include <string>
#include <vector>

// Pairs of benchmarks whose speeds are compared after the run: the ratio printed is the
// baseline's time divided by the candidate's, so above 1 means the candidate is faster.
namespace bench {

struct RatioPair {
    std::string candidate;
    std::string baseline;
    // Compares CPU times instead of real ones: for work whose cost is the processor's, where the
    // real time of a shared machine would count other programs' turns too.
    bool cpuTime = false;
};

std::vector<RatioPair>& ratioPairs();

struct RegisterRatio {
    RegisterRatio(std::string candidate, std::string baseline, bool cpuTime = false) {
        ratioPairs().push_back({std::move(candidate), std::move(baseline), cpuTime});
    }
};

}  // namespace bench

#define VELMOR_BENCH_CONCAT2(a, b) a##b
#define VELMOR_BENCH_CONCAT(a, b) VELMOR_BENCH_CONCAT2(a, b)
// VELMOR_BENCH_RATIO("BM_Ours/1024", "BM_Reference/1024")
#define VELMOR_BENCH_RATIO(candidate, baseline) \
    static ::bench::RegisterRatio VELMOR_BENCH_CONCAT(velmorRatio, __LINE__)(candidate, baseline)
// VELMOR_BENCH_CPU_RATIO("BM_Ours/process_time", "BM_Reference"): the same on CPU times.
#define VELMOR_BENCH_CPU_RATIO(candidate, baseline)                                               \
    static ::bench::RegisterRatio VELMOR_BENCH_CONCAT(velmorRatio, __LINE__)(candidate, baseline, \
                                                                             true)
