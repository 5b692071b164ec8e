#include <benchmark/benchmark.h>

#if defined(VELMOR_BENCH_WIDGETS) || defined(VELMOR_BENCH_GL)
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <cstdio>
#include <map>
#include <optional>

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
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            const Times times{run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit};
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times_[run.benchmark_name()] = times;
            // With repetitions on a shared machine one slow run says little: the median speaks
            // for all of them.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[run.run_name.str()] = times;
        }
    }

    void printRatios() const {
        if (ratioPairs().empty())
            return;
        std::printf("\n%-44s %-44s %8s\n", "candidate", "baseline", "ratio");
        for (const RatioPair& pair : ratioPairs()) {
            const std::optional<double> c = timeOf(pair.candidate, pair.cpuTime);
            const std::optional<double> b = timeOf(pair.baseline, pair.cpuTime);
            if (!c || !b || *c <= 0)
                continue;
            std::printf("%-44s %-44s %8.2f%s\n", pair.candidate.c_str(), pair.baseline.c_str(),
                        *b / *c, pair.cpuTime ? " (CPU)" : "");
        }
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
    };

    std::optional<double> timeOf(const std::string& name, bool cpuTime) const {
        for (const auto* times : {&medians_, &times_}) {
            if (const auto found = times->find(name); found != times->end())
                return cpuTime ? found->second.cpu : found->second.real;
        }
        return std::nullopt;
    }

    std::map<std::string, Times> times_;
    std::map<std::string, Times> medians_;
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
