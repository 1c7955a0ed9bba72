/*
 * Times the inflation of the same 64 MiB of text by the project's streams, by zlib's uncompress
 * and by libdeflate. One group works on a single zlib stream, the other on a container of
 * separately compressed chunks at several chunk sizes. Compressed inputs and output buffers are
 * prepared before the timed loops, while the project's streams are opened anew in each pass. Each
 * run ends in Finish, which rejects a result of the wrong length.
 */
#include "BenchData.h"

#include "vfs/InflateStream.h"
#include "vfs/SeekableInflateStream.h"

#include "core/MemoryStream.h"

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
    // Throughput counts inflated bytes, not compressed ones, so all the variants and chunk sizes
    // share one scale.
    void Finish(benchmark::State& state, bool whole)
    {
        if (!whole)
            state.SkipWithError("inflated bytes differ in length");
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BenchData::kEntrySize));
    }

    // Reads the stream front to back in blocks, as a loader does.
    std::uint64_t Drain(Stream& stream, std::vector<std::uint8_t>& block)
    {
        std::uint64_t total = 0;
        // A read of zero bytes ends the loop; a stream that stops early therefore returns a total
        // below kEntrySize, which the callers compare.
        while (const std::uint32_t count = stream.Read(block.data(), static_cast<std::uint32_t>(block.size())))
            total += count;
        return total;
    }

    void InflateWithStream(benchmark::State& state)
    {
        const std::vector<std::uint8_t>& packed = BenchData::Deflated();
        std::vector<std::uint8_t> block(BenchData::kBlockSize);
        std::uint64_t total = 0;
        for (auto _ : state)
        {
            // A drained stream has nothing left to read, so each pass opens a new pair. The source
            // is declared first so that it outlives the stream that was given its address.
            MemoryStream source;
            source.Open(packed.data(), packed.size(), OpenMode::kRead);
            InflateStream stream;
            stream.Open(&source, InflateStream::kDecompress, BenchData::kEntrySize, false);
            total = Drain(stream, block);
            benchmark::DoNotOptimize(block.data());
        }
        Finish(state, total == BenchData::kEntrySize);
    }

    void InflateWithUncompress(benchmark::State& state)
    {
        const std::vector<std::uint8_t>& packed = BenchData::Deflated();
        std::vector<std::uint8_t> out(BenchData::kEntrySize);
        bool whole = true;
        for (auto _ : state)
        {
            // uncompress takes the buffer's capacity here and overwrites it with the inflated
            // size, so it must be set again in each pass.
            uLongf length = static_cast<uLongf>(out.size());
            whole = uncompress(out.data(), &length, packed.data(), static_cast<uLong>(packed.size())) == Z_OK &&
                    length == out.size();
            benchmark::DoNotOptimize(out.data());
        }
        Finish(state, whole);
    }

    void InflateWithLibdeflate(benchmark::State& state)
    {
        const std::vector<std::uint8_t>& packed = BenchData::Deflated();
        std::vector<std::uint8_t> out(BenchData::kEntrySize);
        // One decompressor serves all passes, which keeps its allocation out of the timing.
        libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
        bool whole = true;
        for (auto _ : state)
        {
            // With nullptr for the actual size, libdeflate reports success only if the output
            // fills the buffer exactly, so no separate length check is needed.
            whole = libdeflate_zlib_decompress(decompressor, packed.data(), packed.size(), out.data(), out.size(),
                                               nullptr) == LIBDEFLATE_SUCCESS;
            benchmark::DoNotOptimize(out.data());
        }
        libdeflate_free_decompressor(decompressor);
        Finish(state, whole);
    }

    void InflateChunksWithStream(benchmark::State& state)
    {
        // The first request for a chunk size compresses the whole text; doing it here keeps that
        // work off the clock.
        const BenchData::ChunkedEntry& entry = BenchData::Chunked(static_cast<std::uint32_t>(state.range(0)));
        std::vector<std::uint8_t> block(BenchData::kBlockSize);
        std::uint64_t total = 0;
        for (auto _ : state)
        {
            MemoryStream source;
            source.Open(entry.bytes.data(), entry.bytes.size(), OpenMode::kRead);
            SeekableInflateStream stream;
            stream.Open(&source, SeekableInflateStream::kDecompress, 0, entry.tableSize, false);
            total = Drain(stream, block);
            benchmark::DoNotOptimize(block.data());
        }
        Finish(state, total == BenchData::kEntrySize);
    }

    // Inflates every chunk whole into one reused chunk buffer and copies it
    // out in blocks, the work the seekable stream does.
    template <typename InflateChunk>
    void InflateChunksWith(benchmark::State& state, InflateChunk inflateChunk)
    {
        const BenchData::ChunkedEntry& entry = BenchData::Chunked(static_cast<std::uint32_t>(state.range(0)));
        std::vector<std::uint8_t> chunk(entry.chunkSize);
        bool whole = true;
        for (auto _ : state)
        {
            std::uint64_t remaining = BenchData::kEntrySize;
            // Once a chunk fails, whole stays false, so the remaining chunks and passes are
            // skipped and Finish reports the failure.
            for (std::size_t i = 0; i < entry.offsets.size() && whole; ++i)
            {
                // The last chunk may hold less than chunkSize, and both callbacks demand the exact
                // length. At 1 MiB the 64 MiB divide evenly into 64 full chunks.
                const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(entry.chunkSize, remaining));
                whole = inflateChunk(entry.bytes.data() + entry.offsets[i], entry.lengths[i], chunk.data(), length);
                remaining -= length;
                benchmark::DoNotOptimize(chunk.data());
            }
        }
        Finish(state, whole);
    }

    void InflateChunksWithUncompress(benchmark::State& state)
    {
        InflateChunksWith(state, [](const std::uint8_t* in, std::uint32_t inLength, std::uint8_t* out,
                                    std::uint32_t outLength) {
            // uncompress needs a uLongf to write to, and it returns Z_OK even when the data is
            // shorter than the buffer, so the length is compared as well.
            uLongf length = outLength;
            return uncompress(out, &length, in, inLength) == Z_OK && length == outLength;
        });
    }

    void InflateChunksWithLibdeflate(benchmark::State& state)
    {
        libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
        // The lambda copies only the pointer; the decompressor must stay allocated until
        // InflateChunksWith returns, so it is freed after that.
        InflateChunksWith(state, [decompressor](const std::uint8_t* in, std::uint32_t inLength, std::uint8_t* out,
                                                std::uint32_t outLength) {
            return libdeflate_zlib_decompress(decompressor, in, inLength, out, outLength, nullptr) ==
                   LIBDEFLATE_SUCCESS;
        });
        libdeflate_free_decompressor(decompressor);
    }

    // Gives the three chunked benchmarks the same sizes, read back through state.range(0): 64 KiB,
    // 256 KiB and 1 MiB. Against the 64 KiB read block, a chunk thus covers 1, 4 or 16 blocks.
    void ChunkSizes(benchmark::internal::Benchmark* benchmark)
    {
        benchmark->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
    }
}

BENCHMARK(InflateWithStream)->Name("Inflate64MB@InflateStream")->Unit(benchmark::kMillisecond);
BENCHMARK(InflateWithUncompress)->Name("Inflate64MB@uncompress")->Unit(benchmark::kMillisecond);
BENCHMARK(InflateWithLibdeflate)->Name("Inflate64MB@libdeflate")->Unit(benchmark::kMillisecond);
BENCHMARK(InflateChunksWithStream)->Name("InflateChunks64MB@SeekableInflateStream")->Apply(ChunkSizes);
BENCHMARK(InflateChunksWithUncompress)->Name("InflateChunks64MB@uncompress")->Apply(ChunkSizes);
BENCHMARK(InflateChunksWithLibdeflate)->Name("InflateChunks64MB@libdeflate")->Apply(ChunkSizes);
