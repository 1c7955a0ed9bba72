#include "platform/AlignedHeap.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#if TOLV_HEAP_MIMALLOC
#include "platform/SmallBlockCache.h"

#include <mimalloc.h>
#else
#include <malloc.h>
#endif

namespace
{
    bool IsPowerOfTwo(std::size_t value)
    {
        return value != 0 && (value & (value - 1)) == 0;
    }
}

namespace AlignedHeap
{
#if TOLV_HEAP_MIMALLOC
    // Each block carries a 16-byte header with its usable size: asking
    // mimalloc for a block's size costs more than the allocation itself.
    constexpr std::size_t kHeader = 16;

    static std::size_t UsableFor(std::size_t size)
    {
        return (std::max<std::size_t>(size, 1) + 15) & ~std::size_t{15};
    }

    static void* Finish(void* raw, std::size_t usable)
    {
        if (raw == nullptr)
            return nullptr;
        std::memcpy(raw, &usable, sizeof usable);
        void* block = static_cast<unsigned char*>(raw) + kHeader;
        // Across link-time inlining the compiler pairs mimalloc's block with
        // the engine's operator delete and warns of a free at an offset; the
        // header is ours to take off again, so hide where the pointer came from.
        asm("" : "+r"(block));
        return block;
    }

    // Without an arena every large block (a decoded picture, a streaming
    // buffer) is mapped fresh from the system and faults in page by page on
    // each allocation. Address space reserved once, committed on use, lets
    // mimalloc hand such blocks out again.
    constexpr std::size_t kReservedArena = std::size_t{1} << 30;

    static bool ReserveArena()
    {
        return mi_reserve_os_memory(kReservedArena, true, true) == 0;
    }

    [[maybe_unused]] static const bool s_arenaReserved = ReserveArena();

    // mimalloc gives freed pages back to the system 25 ms after they empty,
    // so a tree torn down and built again at once (a level, a menu's files)
    // faults its pages in anew, a large share of the rebuild where page
    // faults are slow, as in virtual machines. Freed pages are kept for a
    // second instead; the environment's MIMALLOC_DECOMMIT_DELAY still wins.
    constexpr long kDecommitDelayMs = 1000;

    static bool DelayDecommit()
    {
        mi_option_set_default(mi_option_decommit_delay, kDecommitDelayMs);
        return true;
    }

    [[maybe_unused]] static const bool s_decommitDelayed = DelayDecommit();

    // Each thread keeps a few of its released small blocks for its next
    // requests of the same size; they go back to mimalloc when it ends.
    enum class CacheState : std::uint8_t
    {
        kUnused,
        kActive,
        kDrained
    };

    static constinit thread_local SmallBlockCache t_cache;
    static constinit thread_local CacheState t_cacheState = CacheState::kUnused;

    struct CacheDrainer
    {
        ~CacheDrainer()
        {
            // Blocks released later in the thread's end go straight to mimalloc.
            t_cacheState = CacheState::kDrained;
            t_cache.Drain([](void* raw) { mi_free(raw); });
        }
    };

    static bool KeepInCache(void* raw, std::size_t usable)
    {
        if (t_cacheState != CacheState::kActive) [[unlikely]]
        {
            if (t_cacheState == CacheState::kDrained)
                return false;
            thread_local CacheDrainer drainer;
            (void)drainer;
            t_cacheState = CacheState::kActive;
        }
        return t_cache.Keep(raw, usable);
    }

    // The alignment is a power of two: a mask, not a division, on every allocation.
    static bool IsAligned(const void* raw, std::size_t alignment)
    {
        return ((reinterpret_cast<std::uintptr_t>(raw) + kHeader) & (alignment - 1)) == 0;
    }

    void* Allocate(std::size_t size, std::size_t alignment)
    {
        if (!IsPowerOfTwo(alignment) || size > SIZE_MAX - 2 * kHeader)
            return nullptr;
        const std::size_t usable = UsableFor(size);
        // Cached blocks are 16-byte aligned like every fresh one.
        if (alignment <= kHeader)
        {
            if (void* cached = t_cache.Take(usable))
                return Finish(cached, usable);
        }
        // mimalloc hands out 16-byte aligned blocks from 16 bytes up; the
        // aligned path is only taken for stricter alignments.
        void* raw = alignment <= kHeader ? mi_malloc(usable + kHeader) : nullptr;
        if (raw != nullptr && !IsAligned(raw, alignment))
        {
            mi_free(raw);
            raw = nullptr;
        }
        if (raw == nullptr)
            raw = mi_malloc_aligned_at(usable + kHeader, std::max(alignment, kHeader), kHeader);
        return Finish(raw, usable);
    }

    void* Reallocate(void* block, std::size_t size, std::size_t alignment)
    {
        if (block == nullptr)
            return Allocate(size, alignment);
        if (!IsPowerOfTwo(alignment) || size > SIZE_MAX - 2 * kHeader)
            return nullptr;
        const std::size_t usable = UsableFor(size);
        void* raw = static_cast<unsigned char*>(block) - kHeader;
        void* moved = mi_realloc_aligned_at(raw, usable + kHeader, std::max(alignment, kHeader), kHeader);
        return Finish(moved, usable);
    }

    void Release(void* block)
    {
        if (block == nullptr)
            return;
        void* raw = static_cast<unsigned char*>(block) - kHeader;
        if (!KeepInCache(raw, UsableSize(block)))
            mi_free(raw);
    }

    std::size_t UsableSize(const void* block)
    {
        std::size_t usable;
        std::memcpy(&usable, static_cast<const unsigned char*>(block) - kHeader, sizeof usable);
        return usable;
    }
#else
    // posix_memalign wants at least the alignment of a pointer.
    static std::size_t UsableAlignment(std::size_t alignment)
    {
        return std::max(alignment, sizeof(void*));
    }

    void* Allocate(std::size_t size, std::size_t alignment)
    {
        if (!IsPowerOfTwo(alignment))
            return nullptr;
        void* block = nullptr;
        // A zero-byte request still yields a distinct block.
        if (posix_memalign(&block, UsableAlignment(alignment), std::max<std::size_t>(size, 1)) != 0)
            return nullptr;
        return block;
    }

    void* Reallocate(void* block, std::size_t size, std::size_t alignment)
    {
        void* moved = Allocate(size, alignment);
        if (moved == nullptr)
            return nullptr;
        if (block != nullptr)
        {
            std::memcpy(moved, block, std::min(UsableSize(block), size));
            Release(block);
        }
        return moved;
    }

    void Release(void* block)
    {
        std::free(block);
    }

    std::size_t UsableSize(const void* block)
    {
        return malloc_usable_size(const_cast<void*>(block));
    }
#endif
}
