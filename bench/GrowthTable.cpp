/*
 * Collects the runs that carry an input size and prints how size and time compare with the
 * smallest size of the same series. Add only stores and Print does the comparing, so the sizes of
 * a series may arrive in any order.
 */
#include "GrowthTable.h"

#include <cstdio>

void GrowthTable::Add(const benchmark::BenchmarkReporter::Run& run, double nanosecondsPerIteration)
{
    const auto size = run.counters.find(kSizeCounter);
    if (size == run.counters.end())
        return;
    // The size is the last argument; the series is the name with the
    // arguments before it.
    const std::string& arguments = run.run_name.args;
    const std::size_t slash = arguments.rfind('/');
    // Function name "Copy@Ours" with arguments "8/1000" gives the series "Copy@Ours/8". With
    // "1000" alone there is no slash and the series is "Copy@Ours".
    const std::string series =
        run.run_name.function_name + (slash == std::string::npos ? "" : "/" + arguments.substr(0, slash));
    measurements_.push_back({series, size->second.value, nanosecondsPerIteration});
}

void GrowthTable::Print() const
{
    if (measurements_.empty())
        return;
    std::printf("\n%-48s %12s %12s %12s\n", "growth", "size", "size ratio", "time ratio");
    for (const Measurement& measurement : measurements_)
    {
        // Starting from the row itself gives the smallest size 1x in both columns.
        const Measurement* smallest = &measurement;
        for (const Measurement& other : measurements_)
        {
            if (other.series == measurement.series && other.size < smallest->size)
                smallest = &other;
        }
        std::printf("%-48s %12.0f %11.0fx %11.2fx\n", measurement.series.c_str(), measurement.size,
                    measurement.size / smallest->size,
                    measurement.nanosecondsPerIteration / smallest->nanosecondsPerIteration);
    }
    std::printf("(a time ratio near the size ratio means the cost grows linearly)\n");
}
