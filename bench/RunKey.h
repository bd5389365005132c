#pragma once
// The name a benchmark's summary files a run under: with repetitions, only
// the median counts (it comes after the repetitions and replaces them);
// other aggregates give "". The suffixes the library adds for real or
// manual time and minimum times are left off.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qzbench {

inline std::string runKey(const benchmark::BenchmarkReporter::Run &r)
{
    if (r.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate && r.aggregate_name != "median")
        return "";
    std::string name = r.run_name.str();
    for (const char *suffix : {"/min_time:", "/real_time", "/manual_time", "/iterations:", "/repeats:"}) {
        const size_t at = name.find(suffix);
        if (at != std::string::npos)
            name.resize(at);
    }
    return name;
}

// The console report, keeping each run's time (seconds, by runKey) for the
// ratios a benchmark prints at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (!r.error_occurred && r.iterations > 0 && !runKey(r).empty())
                seconds[runKey(r)] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> seconds;
};

// The main of a benchmark that prints ratios: runs the benchmarks asked for
// and hands the times (seconds by runKey) to print.
inline int runWithRatios(int argc, char **argv, const std::function<void(std::map<std::string, double> &)> &print)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print(reporter.seconds);
    benchmark::Shutdown();
    return 0;
}

} // namespace qzbench
