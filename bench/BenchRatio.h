#pragma once

#include <string>
#include <vector>

// Pairs of benchmarks whose speeds are compared after the run: the ratio printed is the
// baseline's time divided by the candidate's, so above 1 means the candidate is faster.
namespace bench {

struct RatioPair {
    std::string candidate;
    std::string baseline;
};

std::vector<RatioPair>& ratioPairs();

struct RegisterRatio {
    RegisterRatio(std::string candidate, std::string baseline) {
        ratioPairs().push_back({std::move(candidate), std::move(baseline)});
    }
};

}  // namespace bench

#define VELMOR_BENCH_CONCAT2(a, b) a##b
#define VELMOR_BENCH_CONCAT(a, b) VELMOR_BENCH_CONCAT2(a, b)
// VELMOR_BENCH_RATIO("BM_Ours/1024", "BM_Reference/1024")
#define VELMOR_BENCH_RATIO(candidate, baseline) \
    static ::bench::RegisterRatio VELMOR_BENCH_CONCAT(velmorRatio, __LINE__)(candidate, baseline)
