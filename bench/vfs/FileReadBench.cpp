/*
 * Times reading the same 64 MiB file from front to back, once through FileStream and once with
 * plain POSIX calls. Both use the same block size and open and close the file inside the timed
 * loop, so the difference is the cost of the stream layer. The file and the block buffer are made
 * before the loop and are not timed.
 */
#include "BenchData.h"

#include "vfs/FileStream.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace
{
    // Checks only the byte count of the last pass, since the callers reset their total at the
    // start of each one. A mismatch marks the run as failed.
    void Finish(benchmark::State& state, std::uint64_t bytesPerPass, std::uint64_t lastCount)
    {
        if (lastCount != BenchData::kEntrySize)
            state.SkipWithError("short read");
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesPerPass));
    }

    void ReadThroughFileStream(benchmark::State& state)
    {
        const std::string& path = BenchData::PlainFile();
        std::vector<std::uint8_t> block(BenchData::kBlockSize);
        std::uint64_t total = 0;
        for (auto _ : state)
        {
            FileStream stream;
            if (!stream.Open(path.c_str(), OpenMode::kRead, 0, 0))
            {
                // The library requires leaving the loop after SkipWithError, hence the return.
                state.SkipWithError("open failed");
                return;
            }
            total = 0;
            while (const std::uint32_t count = stream.Read(block.data(), BenchData::kBlockSize))
                total += count;
            stream.Close();
            benchmark::DoNotOptimize(block.data());
        }
        Finish(state, BenchData::kEntrySize, total);
    }

    void ReadWithPosixRead(benchmark::State& state)
    {
        const std::string& path = BenchData::PlainFile();
        std::vector<std::uint8_t> block(BenchData::kBlockSize);
        std::uint64_t total = 0;
        for (auto _ : state)
        {
            const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (descriptor < 0)
            {
                state.SkipWithError("open failed");
                return;
            }
            total = 0;
            ssize_t count = 0;
            // Both end of file (0) and an error (-1) end the loop; an error before the end then
            // shows up in Finish as a short total.
            while ((count = read(descriptor, block.data(), BenchData::kBlockSize)) > 0)
                total += static_cast<std::uint64_t>(count);
            close(descriptor);
            benchmark::DoNotOptimize(block.data());
        }
        Finish(state, BenchData::kEntrySize, total);
    }
}

BENCHMARK(ReadThroughFileStream)->Name("SequentialRead64MB@FileStream")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadWithPosixRead)->Name("SequentialRead64MB@read")->Unit(benchmark::kMillisecond);
