#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

// Process-wide allocation statistics of the engine heap.
//
// Every thread counts into a tally of its own, so counting never contends
// between threads; the getters sum the tallies and therefore give exact
// counts and bytes in use whenever no other thread is allocating at the same
// moment. The two maxima (peak bytes, largest block) never decrease; the peak
// is exact on one thread and may be off by a few kilobytes under races.
class MemoryStats
{
public:
    // Written only by its own thread (plain loads and stores, no
    // read-modify-write) and read by the getters of any thread. A cache line
    // of its own keeps the threads' counting apart.
    struct alignas(64) ThreadTally
    {
        std::atomic<std::uint64_t> allocs{0};
        std::atomic<std::uint64_t> frees{0};
        // Bytes counted by this thread and not yet added to flushedBytes_.
        std::atomic<std::int64_t> pending{0};
        // Highest value pending reached since the last flush.
        std::atomic<std::int64_t> pendingHigh{0};
        std::atomic<std::uint64_t> largest{0};
        ThreadTally* next = nullptr;
        ThreadTally* previous = nullptr;
    };

    // The one instance. It has static storage and a trivial destructor, so it
    // outlives every other global; whether it counts is decided by the
    // attachment pointer of MemoryManager.
    static MemoryStats& Instance();

    // Inline: they run on every allocation and release of the engine heap.
    void CountAlloc(std::uint64_t bytes)
    {
        ThreadTally* tally = t_tally;
        if (tally == nullptr) [[unlikely]]
        {
            CountAllocUntallied(bytes);
            return;
        }
        Store(tally->allocs, Load(tally->allocs) + 1);
        const std::int64_t pending = Load(tally->pending) + static_cast<std::int64_t>(bytes);
        Store(tally->pending, pending);
        // Between calls pending stays below kFlushBytes, and so does its high.
        if (pending > Load(tally->pendingHigh))
        {
            Store(tally->pendingHigh, pending);
            if (pending >= kFlushBytes) [[unlikely]]
                Flush(tally);
        }
        if (bytes > Load(tally->largest))
            Store(tally->largest, bytes);
    }

    void CountFree(std::uint64_t bytes)
    {
        ThreadTally* tally = t_tally;
        if (tally == nullptr) [[unlikely]]
        {
            CountFreeUntallied(bytes);
            return;
        }
        Store(tally->frees, Load(tally->frees) + 1);
        const std::int64_t pending = Load(tally->pending) - static_cast<std::int64_t>(bytes);
        Store(tally->pending, pending);
        if (pending <= -kFlushBytes) [[unlikely]]
            Flush(tally);
    }

    std::uint64_t AllocCount();
    std::uint64_t FreeCount();
    std::uint64_t BytesInUse();
    std::uint64_t PeakBytes();
    std::uint64_t LargestBlock();

    // Zeroes every counter; called when the statistics are (re)created.
    void Reset();

    // Folds the calling thread's tally into the totals when the thread ends.
    void RetireThread(ThreadTally* tally);

private:
    struct Totals
    {
        std::int64_t bytes = 0;
        std::int64_t unflushedPeakExtra = 0;
    };

    // A tally flushes its bytes into the shared total once they drift this far.
    static constexpr std::int64_t kFlushBytes = 64 * 1024;

    // The calling thread's tally; null before its first count and once the
    // thread has retired it.
    static inline thread_local ThreadTally* t_tally = nullptr;

    template <typename T>
    static void Store(std::atomic<T>& field, T value)
    {
        field.store(value, std::memory_order_relaxed);
    }

    template <typename T>
    static T Load(const std::atomic<T>& field)
    {
        return field.load(std::memory_order_relaxed);
    }

    void CountAllocUntallied(std::uint64_t bytes);
    void CountFreeUntallied(std::uint64_t bytes);
    bool RegisterThread();
    void Flush(ThreadTally* tally);
    void RaisePeak(std::int64_t candidate);
    void RaiseLargest(std::uint64_t candidate);
    Totals SumLiveTallies();

    std::mutex registryLock_;
    ThreadTally* firstTally_ = nullptr;

    // Totals of bytes already flushed by tallies and of retired threads.
    std::atomic<std::int64_t> flushedBytes_{0};
    std::atomic<std::uint64_t> retiredAllocs_{0};
    std::atomic<std::uint64_t> retiredFrees_{0};
    std::atomic<std::int64_t> peakBytes_{0};
    std::atomic<std::uint64_t> largestBlock_{0};
};
