#pragma once
// Console output of Google Benchmark plus, for each benchmark function, the
// CPU time of its fastest repetition (or of its only run), so that a program
// can print each measurement as a ratio to the baseline it measured in the
// same run: a shared, noisy machine then still gives a figure that means
// something.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Vexa::Bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min") continue;
            const std::string& name = run.run_name.function_name;
            const double time = run.GetAdjustedCPUTime();
            auto found = m_times.find(name);
            if (found == m_times.end() || time < found->second) m_times[name] = time;
        }
    }

    // CPU time per iteration of the named benchmark, or 0 when it did not run.
    double Time(const std::string& name) const {
        auto found = m_times.find(name);
        return found == m_times.end() ? 0.0 : found->second;
    }

    // Prints "<name> / <baseline>: <ratio>x" when both ran.
    void PrintRatio(const std::string& name, const std::string& baseline, const char* note = "") const {
        const double time = Time(name), base = Time(baseline);
        if (time <= 0 || base <= 0) return;
        std::printf("%s / %s: %.2fx%s\n", name.c_str(), baseline.c_str(), time / base, note);
    }

private:
    std::map<std::string, double> m_times;
};

inline double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// Five repetitions reported by their fastest (the machine is shared):
//   BENCHMARK(Name)->Apply(&Vexa::Bench::RepeatForFastest);
inline void RepeatForFastest(benchmark::internal::Benchmark* b) {
    b->Repetitions(5)->ComputeStatistics("min", &Fastest)->ReportAggregatesOnly(true);
}

// Runs the registered benchmarks with a RatioReporter and hands it to report.
template <class Report>
int RunWithRatios(int argc, char** argv, Report report) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    return 0;
}

}  // namespace Vexa::Bench
