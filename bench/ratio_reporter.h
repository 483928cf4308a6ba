// A console reporter that also keeps each benchmark's real time per iteration, so a
// program can print ratios between its benchmarks after the run.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints "label: a / b = ratio" for each pair of benchmark names that both ran.
    void print_ratios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
        for (const auto& [a, b] : pairs) {
            const auto ia = times_.find(a), ib = times_.find(b);
            if (ia == times_.end() || ib == times_.end() || ib->second <= 0)
                continue;
            std::printf("ratio %s / %s = %.2f\n", a.c_str(), b.c_str(), ia->second / ib->second);
        }
    }

    // Real time per iteration of a benchmark that ran, else 0.
    double time(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> times_;
};
