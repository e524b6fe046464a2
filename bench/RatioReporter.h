#pragma once
// The console report of a benchmark run that also keeps each benchmark's
// time per iteration, so that main() can print the program / raw sqlite3
// ratios at the end.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
            cpuTimes[r.benchmark_name()] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;     // wall
    std::map<std::string, double> cpuTimes;  // CPU of the process
};
