#pragma once
// The console report of a benchmark run that also keeps each benchmark's
// time per iteration, so that main() can print the program / raw sqlite3
// ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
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
    // A case by its name, whatever Google Benchmark appended ("/iterations:5"); 0 when it did not run.
    double wall(const std::string& name) const { return find(times, name); }
    double cpu(const std::string& name) const { return find(cpuTimes, name); }

    std::map<std::string, double> times;     // wall
    std::map<std::string, double> cpuTimes;  // CPU of the process

private:
    static double find(const std::map<std::string, double>& in, const std::string& name)
    {
        for (const auto& [k, v] : in)
            if (k == name || k.rfind(name + "/", 0) == 0) return v;
        return 0;
    }
};

// A line of the closing table: the program's case beside its raw floor, and
// the goal in milliseconds; a goal of 0 asks only to stay within twice the floor.
struct Goal {
    const char* what;
    const char* layer;
    const char* raw;
    double goalMs;
};

inline void printGoals(const RatioReporter& reporter, std::initializer_list<Goal> goals)
{
    std::printf("\n%-40s %10s %10s %7s %10s\n", "operation", "program", "raw", "ratio", "goal");
    for (const Goal& g : goals) {
        const double layer = reporter.wall(g.layer), raw = reporter.wall(g.raw);
        if (layer <= 0) continue;
        const double ratio = raw > 0 ? layer / raw : 0.0;
        if (g.goalMs > 0)
            std::printf("%-40s %8.1fms %8.1fms %7.2f %8.0fms %s\n", g.what, layer, raw, ratio, g.goalMs,
                        layer <= g.goalMs ? "met" : "MISSED");
        else
            std::printf("%-40s %8.1fms %8.1fms %7.2f %10s %s\n", g.what, layer, raw, ratio, "2x raw",
                        raw > 0 && ratio <= 2 ? "met" : "MISSED");
    }
}
