/*
 * Prints the usual console table as runs arrive and adds a table of ratios at the end. ReportRuns
 * picks the runs to keep, and Record splits their names and converts their times. Finalize does
 * the comparing once all runs are stored, because a peer may finish before the benchmark it is
 * compared with.
 */
#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>

namespace
{
    // "Case@Impl/args" -> key "Case/args" and implementation "Impl".
    bool SplitName(const std::string& name, std::string& caseKey, std::string& implementation)
    {
        const std::size_t at = name.find('@');
        if (at == std::string::npos)
            return false;
        // The search starts at the '@', so a slash in the case name stays in the key: "A/B@Impl/4"
        // gives "A/B/4" and "Impl".
        const std::size_t slash = name.find('/', at);
        implementation = name.substr(at + 1, slash == std::string::npos ? std::string::npos : slash - at - 1);
        caseKey = name.substr(0, at) + (slash == std::string::npos ? "" : name.substr(slash));
        return true;
    }
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
    {
        if (run.error_occurred)
            continue;
        // For an aggregate, benchmark_name() appends "_median", which would end up in the key or
        // the implementation, so the median is recorded under run_name.
        const bool repeated = run.repetitions > 1;
        if (!repeated && run.run_type == Run::RT_Iteration)
            Record(run, run.benchmark_name());
        else if (repeated && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            Record(run, run.run_name.str());
    }
}

void RatioReporter::Record(const Run& run, const std::string& name)
{
    std::string caseKey;
    std::string implementation;
    if (!SplitName(name, caseKey, implementation))
        return;
    // The multiplier is the number of units in a second: 2.5 ms / 1000 = 0.0025 s, stored as
    // 2500000 ns.
    const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    const auto cpu = run.counters.find("cpu_ms");
    measurements_.push_back({caseKey, implementation, run.family_index, seconds * 1e9,
                             cpu != run.counters.end() ? cpu->second.value : 0.0});
    growth_.Add(run, seconds * 1e9);
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\n%-48s %-16s %-16s %12s\n", "case", "ours", "peer", "peer/ours");
    for (const Measurement& ours : measurements_)
    {
        const auto registeredBefore = [&ours](const Measurement& other) {
            return other.caseKey == ours.caseKey && other.familyIndex < ours.familyIndex;
        };
        // With families 3, 7 and 9 in one case, only 3 gets past this test, and it is then printed
        // against 7 and 9.
        if (std::any_of(measurements_.begin(), measurements_.end(), registeredBefore))
            continue;
        for (const Measurement& peer : measurements_)
        {
            if (peer.caseKey != ours.caseKey || peer.familyIndex == ours.familyIndex)
                continue;
            std::printf("%-48s %-16s %-16s %11.2fx\n", peer.caseKey.c_str(), ours.implementation.c_str(),
                        peer.implementation.c_str(), peer.nanosecondsPerIteration / ours.nanosecondsPerIteration);
            // A 0 means the run had no counter; the test also keeps the division away from zero.
            if (ours.cpuMilliseconds > 0.0 && peer.cpuMilliseconds > 0.0)
                std::printf("%-48s %-16s %-16s %11.2fx\n", (peer.caseKey + " cpu").c_str(), ours.implementation.c_str(),
                            peer.implementation.c_str(), peer.cpuMilliseconds / ours.cpuMilliseconds);
        }
    }
    std::printf("(peer/ours above 1 means ours is faster)\n");
    growth_.Print();
}
