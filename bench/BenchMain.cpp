#include "RatioReporter.h"

#include <thread>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Every engine program runs threads, and glibc's allocator switches to
    // atomic operations for good once a process has started one. Starting
    // one here measures every benchmark in that state, whether or not an
    // earlier benchmark of the same run started threads, so a filtered run
    // gives the same ratios as the whole table.
    std::thread([] {}).join();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
