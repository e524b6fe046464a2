#pragma once
// The console report of a benchmark run that also keeps each benchmark's
// time per iteration, so that main() can print the program / raw sqlite3
// ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // Repeated runs stand by their median: a machine shared with
            // others slows a run now and then, and the mean would carry it.
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name != "median") continue;
                byMedian_.insert(name);
            } else if (byMedian_.count(name)) {
                continue;
            }
            times[name] = r.GetAdjustedRealTime();
            cpuTimes[name] = r.GetAdjustedCPUTime();
            if (const auto f = r.counters.find("first_ms"); f != r.counters.end()) firsts[name] = f->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // A case by its name, whatever Google Benchmark appended ("/iterations:5"); 0 when it did not run.
    double wall(const std::string& name) const { return find(times, name); }
    double cpu(const std::string& name) const { return find(cpuTimes, name); }
    // The first run of the process, untimed by the warm mean; 0 when not told.
    double first(const std::string& name) const { return find(firsts, name); }

    std::map<std::string, double> times;     // wall
    std::map<std::string, double> cpuTimes;  // CPU of the process
    std::map<std::string, double> firsts;    // first run of the process

private:
    std::set<std::string> byMedian_;
    static double find(const std::map<std::string, double>& in, const std::string& name)
    {
        for (const auto& [k, v] : in)
            if (k == name || k.rfind(name + "/", 0) == 0) return v;
        return 0;
    }
};

// A line of the closing table: the program's case beside its raw floor, and
// the goal in milliseconds; a goal of 0 asks only to stay within twice the
// floor; a case without a floor (raw null) is held to its goal alone.
struct Goal {
    const char* what;
    const char* layer;
    const char* raw;
    double goalMs;
};

inline void printGoals(const RatioReporter& reporter, std::initializer_list<Goal> goals)
{
    std::printf("\n%-40s %10s %10s %10s %7s %10s\n", "operation", "first", "warm", "raw", "ratio", "goal");
    for (const Goal& g : goals) {
        const double layer = reporter.wall(g.layer), raw = g.raw ? reporter.wall(g.raw) : 0.0;
        if (layer <= 0) continue;
        const double first = reporter.first(g.layer);
        char firstText[32] = "-", rawText[32] = "-", ratioText[32] = "-";
        if (first > 0) std::snprintf(firstText, sizeof firstText, "%.1fms", first);
        if (raw > 0) {
            std::snprintf(rawText, sizeof rawText, "%.1fms", raw);
            std::snprintf(ratioText, sizeof ratioText, "%.2f", layer / raw);
        }
        if (g.goalMs > 0)
            std::printf("%-40s %10s %8.1fms %10s %7s %8.0fms %s\n", g.what, firstText, layer, rawText, ratioText,
                        g.goalMs, layer <= g.goalMs ? "met" : "MISSED");
        else
            std::printf("%-40s %10s %8.1fms %10s %7s %10s %s\n", g.what, firstText, layer, rawText, ratioText,
                        "2x raw", raw > 0 && layer <= 2 * raw ? "met" : "MISSED");
    }
}
