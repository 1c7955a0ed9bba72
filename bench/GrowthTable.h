#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

// How a benchmark's time grows with its input: benchmarks that set the
// counter "size" and are named "Case@Implementation/.../<size>" are
// compared, within one name, with their smallest size. Linear growth shows
// a time ratio equal to the size ratio.
class GrowthTable
{
public:
    static constexpr const char* kSizeCounter = "size";

    // Runs without the size counter are left out.
    void Add(const benchmark::BenchmarkReporter::Run& run, double nanosecondsPerIteration);
    void Print() const;

private:
    struct Measurement
    {
        std::string series;
        double size;
        double nanosecondsPerIteration;
    };

    std::vector<Measurement> measurements_;
};

// The sizes of a growth benchmark, 1x, 10x and 100x the smallest:
// BENCHMARK(...)->Apply(GrowthSizes<1000>).
template <std::int64_t kSmallest>
void GrowthSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(kSmallest)->Arg(10 * kSmallest)->Arg(100 * kSmallest);
}
