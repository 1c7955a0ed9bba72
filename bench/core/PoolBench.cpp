/*
 * Times the engine's two pools against glibc's malloc: ObjectPool with objects of one size,
 * MemoryPool with blocks of mixed sizes. AllocFreeBatches takes a whole batch and then gives it
 * back in the same order. It hands the block's index to both lambdas, because MemoryPool is given
 * the size again on release and BlockSize works it out from the index.
 */
#include "GlibcHeap.h"
#include "core/MemoryPool.h"
#include "core/ObjectPool.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace
{
    constexpr std::size_t kBatch = 100;
    // The file system's entry records: 104 bytes, 128 to a page.
    constexpr std::size_t kObjectSize = 104;

    template <typename Allocate, typename Release>
    void AllocFreeBatches(benchmark::State& state, Allocate allocate, Release release)
    {
        std::array<void*, kBatch> blocks{};
        for (auto _ : state)
        {
            for (std::size_t i = 0; i < kBatch; ++i)
                blocks[i] = allocate(i);
            benchmark::DoNotOptimize(blocks.data());
            for (std::size_t i = 0; i < kBatch; ++i)
                release(blocks[i], i);
        }
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBatch));
    }

    std::size_t BlockSize(std::size_t i)
    {
        // 37 and 497 share no factor, so the 100 indices of a batch give 100 different sizes from
        // 16 to 512: index 0 gives 16, 1 gives 53, and 14 wraps round to 37.
        return 16 + (i * 37) % 497;
    }

    void ObjectPoolObjects(benchmark::State& state)
    {
        // Made before the timed loop, so its construction is not counted.
        ObjectPool pool(kObjectSize, 128);
        AllocFreeBatches(state, [&](std::size_t) { return pool.Allocate(); }, [&](void* p, std::size_t) { pool.Free(p); });
    }

    void GlibcObjects(benchmark::State& state)
    {
        AllocFreeBatches(state, [](std::size_t) { return GlibcHeap::Malloc(kObjectSize); }, [](void* p, std::size_t) { GlibcHeap::Free(p); });
    }

    void MemoryPoolBlocks(benchmark::State& state)
    {
        MemoryPool& pool = MemoryPool::Global();
        AllocFreeBatches(state, [&](std::size_t i) { return pool.Allocate(BlockSize(i)); },
                         [&](void* p, std::size_t i) { pool.Free(p, BlockSize(i)); });
    }

    void GlibcBlocks(benchmark::State& state)
    {
        AllocFreeBatches(state, [](std::size_t i) { return GlibcHeap::Malloc(BlockSize(i)); }, [](void* p, std::size_t) { GlibcHeap::Free(p); });
    }
}

BENCHMARK(ObjectPoolObjects)->Name("FixedObjects104@ObjectPool");
BENCHMARK(GlibcObjects)->Name("FixedObjects104@glibc");
BENCHMARK(MemoryPoolBlocks)->Name("Blocks16to512@MemoryPool");
BENCHMARK(GlibcBlocks)->Name("Blocks16to512@glibc");
