// Collects the median real time of each benchmark (and its median CPU time, under "NAME/cpu") while
// printing as usual, so a program can end with its `ratio NAME: VALUE (goal ≤ G)` lines -- or, when
// any benchmark's own result check failed, with the failures and exit code 1 instead, so `make bench`
// stops there.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Every failed result check of this run, each once, in the order they came.
inline std::vector<std::string>& failures()
{
    static std::vector<std::string> all;
    return all;
}

inline bool known(const std::string& message)
{
    for (const std::string& failure : failures())
        if (failure == message)
            return true;
    return false;
}

inline void noteFailure(const std::string& message)
{
    if (!known(message))
        failures().push_back(message);
}

// A benchmark's result check failed: the run is marked as failed and the program will exit non-zero.
// Recorded here as well as in the run, because a repetition that fails among good ones only drops out
// of the aggregates a reporter sees.
inline void fail(benchmark::State& state, const std::string& message)
{
    noteFailure(message);
    state.SkipWithError(message.c_str());
}

class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred && !known(run.error_message))
                noteFailure(run.benchmark_name() + ": " + run.error_message);
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
                medians[run.run_name.function_name + "/cpu"] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // `ratio LABEL: ours / reference (goal ≤ GOAL)`, printed by finish(); left out when either side
    // was not run (a --benchmark_filter).
    void ratio(const char* label, const char* ours, const char* reference, const char* goal)
    {
        const auto o = medians.find(ours);
        const auto r = medians.find(reference);
        if (o == medians.end() || r == medians.end())
            return;
        if (r->second <= 0) {
            noteFailure(std::string(label) + ": the reference took no time");
            return;
        }
        char line[256];
        std::snprintf(line, sizeof line, "ratio %s: %.2f (goal ≤ %s)\n", label, o->second / r->second, goal);
        lines_.emplace_back(line);
    }

    // The program's exit code: 0 after printing the ratio lines, or 1 after printing the failed checks
    // (and no ratio, since a ratio beside a wrong result measures nothing).
    int finish()
    {
        if (failures().empty()) {
            for (const std::string& line : lines_)
                std::fputs(line.c_str(), stdout);
            std::fflush(stdout);
            return 0;
        }
        std::fflush(stdout);
        for (const std::string& message : failures())
            std::fprintf(stderr, "FAILED: %s\n", message.c_str());
        std::fprintf(stderr, "%zu result check(s) failed; no ratio reported\n", failures().size());
        return 1;
    }

private:
    std::vector<std::string> lines_;
};

} // namespace bench
