#pragma once

#include "GrowthTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

// Console reporter that, after the usual table, prints our time against each
// peer library's as a ratio. Benchmarks are named "Case@Implementation/args";
// within one case and argument set, the first implementation registered is
// ours and every other one is a peer, in whatever order the runs come
// (random interleaving shuffles them). With repetitions, the medians are
// compared, so one noisy run does not decide the ratio. A case whose runs
// count the process's CPU time a frame ("cpu_ms") gets that ratio too, and
// benchmarks that give their input's size get a growth table as well
// (GrowthTable.h).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Measurement
    {
        std::string caseKey;
        std::string implementation;
        // Registration order of the benchmark family.
        std::int64_t familyIndex;
        double nanosecondsPerIteration;
        // 0 when the run does not count it.
        double cpuMilliseconds;
    };

    void Record(const Run& run, const std::string& name);

    std::vector<Measurement> measurements_;
    GrowthTable growth_;
};
