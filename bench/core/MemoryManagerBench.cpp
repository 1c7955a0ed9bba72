/*
 * Times allocating and freeing batches of small blocks through MemoryManager, glibc and mimalloc,
 * on one thread and on four. Each benchmark passes its allocator to AllocFreeBatches as two
 * lambdas, and the fixed list of sizes gives each of them the same requests.
 */
#include "GlibcHeap.h"
#include "core/MemoryManager.h"

#include <benchmark/benchmark.h>
#include <mimalloc.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace
{
    constexpr std::size_t kBatch = 64;

    // Sizes between 16 and 512 bytes, the same sequence for every allocator.
    std::array<std::size_t, kBatch> BatchSizes()
    {
        std::array<std::size_t, kBatch> sizes{};
        std::uint32_t state = 0x9E3779B9u;
        for (std::size_t& size : sizes)
        {
            state = state * 1664525u + 1013904223u;
            // The shift drops the low bits, which repeat after a few steps in a generator of this
            // kind. The remainder is 0 to 496, so sizes run from 16 to 512, both included.
            size = 16 + (state >> 8) % (512 - 16 + 1);
        }
        return sizes;
    }

    template <typename Allocate, typename Release>
    void AllocFreeBatches(benchmark::State& state, Allocate allocate, Release release)
    {
        const auto sizes = BatchSizes();
        // Local to the call, so each thread frees just the blocks it allocated itself.
        std::array<void*, kBatch> blocks{};
        for (auto _ : state)
        {
            // Every block is written once, as a real caller would.
            for (std::size_t i = 0; i < kBatch; ++i)
            {
                blocks[i] = allocate(sizes[i]);
                *static_cast<char*>(blocks[i]) = static_cast<char>(i);
            }
            // Makes the blocks count as used, so that the compiler does not drop the work.
            benchmark::DoNotOptimize(blocks.data());
            for (std::size_t i = 0; i < kBatch; ++i)
                release(blocks[i]);
        }
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBatch));
    }

    void EngineHeap(benchmark::State& state)
    {
        AllocFreeBatches(state, [](std::size_t n) { return MemoryManager::Alloc(n); }, [](void* p) { MemoryManager::Free(p); });
    }

    void Glibc(benchmark::State& state)
    {
        AllocFreeBatches(state, [](std::size_t n) { return GlibcHeap::Malloc(n); }, [](void* p) { GlibcHeap::Free(p); });
    }

    void Mimalloc(benchmark::State& state)
    {
        AllocFreeBatches(state, [](std::size_t n) { return mi_malloc(n); }, [](void* p) { mi_free(p); });
    }
}

// The thread count is part of the case key, so the three need the same counts to be compared.
BENCHMARK(EngineHeap)->Name("AllocFree16to512@MemoryManager")->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(Glibc)->Name("AllocFree16to512@glibc")->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(Mimalloc)->Name("AllocFree16to512@mimalloc")->Threads(1)->Threads(4)->UseRealTime();
