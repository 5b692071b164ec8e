#include <benchmark/benchmark.h>

#if defined(VELMOR_BENCH_WIDGETS) || defined(VELMOR_BENCH_GL)
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <cstdio>
#include <map>

#include "bench/BenchRatio.h"

namespace bench {

std::vector<RatioPair>& ratioPairs() {
    static std::vector<RatioPair> pairs;
    return pairs;
}

namespace {

// Shows the usual table and keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // In seconds: benchmarks compared with each other may report in different units.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times_[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void printRatios() const {
        if (ratioPairs().empty())
            return;
        std::printf("\n%-44s %-44s %8s\n", "candidate", "baseline", "ratio");
        for (const RatioPair& pair : ratioPairs()) {
            const auto c = times_.find(pair.candidate);
            const auto b = times_.find(pair.baseline);
            if (c == times_.end() || b == times_.end() || c->second <= 0)
                continue;
            std::printf("%-44s %-44s %8.2f\n", pair.candidate.c_str(), pair.baseline.c_str(),
                        b->second / c->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
#if defined(VELMOR_BENCH_GL)
    // OpenGL needs an X server; the software renderer keeps the numbers comparable.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("skipped: no X server, the OpenGL benchmarks need a display\n");
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    QApplication application(argc, argv);
#elif defined(VELMOR_BENCH_WIDGETS)
    // Widgets need a GUI application, but a benchmark never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
#else
    QCoreApplication application(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
