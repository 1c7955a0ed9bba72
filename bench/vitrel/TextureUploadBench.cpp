/*
 * Measures how fast a 1024 by 1024 RGBA upload is converted into a texture level, alone and with
 * its whole mip chain, against a plain memcpy of the same bytes. The three benchmarks read one
 * shared client buffer and allocate their targets before the timed loop. They all report
 * throughput over the upload's size, so their rates compare directly.
 */
#include "MipmapFilter.h"
#include "PixelConversion.h"
#include "TextureLevel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    constexpr uint32_t kEdge = 1024;
    // Halving 1024 down to 1 takes ten steps: 1024 >> 10 is 1, so levels 0 to 10 make eleven.
    constexpr uint32_t kLevels = 11;
    // 1024 * 1024 * 4 is 4194304 bytes, multiplied as size_t from the first factor on.
    constexpr size_t kUploadBytes = size_t(kEdge) * kEdge * 4;

    // A client GL_RGBA upload with varied bytes.
    const std::vector<uint8_t>& ClientPixels()
    {
        static const std::vector<uint8_t> pixels = [] {
            std::vector<uint8_t> made(kUploadBytes);
            // A row is 4096 bytes, so i >> 12 is the row number. The term i * 7 alone would give
            // identical rows, as 4096 * 7 is a multiple of 256; with the row added, byte 0 is 0
            // and byte 4096 is 1.
            for (size_t i = 0; i < made.size(); ++i)
                made[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
            return made;
        }();
        return pixels;
    }

    struct MipChain
    {
        MipChain()
        {
            for (uint32_t level = 0; level < kLevels; ++level)
            {
                const uint32_t edge = kEdge >> level;
                // The level is described before it is allocated, while its edge runs 1024, 512 and
                // so on to 1.
                vitrel::DescribeLevel(edge, edge, &levels[level], d3d9::D3DFMT_A8R8G8B8);
                vitrel::AllocateLevel(&levels[level]);
            }
        }

        vitrel::TextureLevel levels[kLevels];
    };

    // Both sides name the same format and a row of 4096 bytes and differ in the last flag alone.
    // The target must be level 0 of a MipChain, the one level with this edge.
    bool ConvertUpload(const std::vector<uint8_t>& client, vitrel::TextureLevel& top)
    {
        const vitrel::PixelSource source{client.data(), d3d9::D3DFMT_A8R8G8B8, kEdge, kEdge,
                                         kEdge * 4, true};
        const vitrel::PixelDestination destination{top.data, d3d9::D3DFMT_A8R8G8B8, kEdge, kEdge,
                                                   kEdge * 4, false};
        return vitrel::ConvertPixels(source, destination);
    }

    void ConvertOnly(benchmark::State& state)
    {
        const std::vector<uint8_t>& client = ClientPixels();
        MipChain chain;
        for (auto _ : state)
        {
            // DoNotOptimize keeps the result in use and ClobberMemory makes the written pixels
            // count as read, so the compiler cannot drop the work.
            benchmark::DoNotOptimize(ConvertUpload(client, chain.levels[0]));
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kUploadBytes));
    }

    void ConvertAndDownsample(benchmark::State& state)
    {
        const std::vector<uint8_t>& client = ClientPixels();
        MipChain chain;
        for (auto _ : state)
        {
            ConvertUpload(client, chain.levels[0]);
            // The order matters: each level is read from the one above it, which must already hold
            // this iteration's pixels.
            for (uint32_t level = 1; level < kLevels; ++level)
            {
                vitrel::DownsampleLevel(&chain.levels[level - 1], &chain.levels[level],
                                        d3d9::D3DFMT_A8R8G8B8);
            }
            benchmark::ClobberMemory();
        }
        // Counts the 4 MB of the upload alone and not the smaller levels, so their cost shows as a
        // lower rate.
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kUploadBytes));
    }

    // The ceiling: moving the upload's bytes without looking at them. Ours
    // turns the client's RGBA into the texture's BGRA on the way
    // (ConvertRgba1024), and then also builds the ten smaller levels, each
    // read back from the level above it (UploadRgba1024WithMips): about
    // 15 MB of reads and writes where the copy moves 8 MB, none of which the
    // peer does.
    void Memcpy(benchmark::State& state)
    {
        const std::vector<uint8_t>& client = ClientPixels();
        std::vector<uint8_t> target(kUploadBytes);
        for (auto _ : state)
        {
            std::memcpy(target.data(), client.data(), kUploadBytes);
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kUploadBytes));
    }
}

BENCHMARK(ConvertOnly)->Name("ConvertRgba1024@ConvertPixels");
// Memcpy is registered twice, once under each name, so that both measurements have a peer to stand
// beside.
BENCHMARK(Memcpy)->Name("ConvertRgba1024@memcpy");
BENCHMARK(ConvertAndDownsample)->Name("UploadRgba1024WithMips@ConvertAndDownsample");
BENCHMARK(Memcpy)->Name("UploadRgba1024WithMips@memcpy");
