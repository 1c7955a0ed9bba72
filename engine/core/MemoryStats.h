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
    struct ThreadTally;

    // The one instance. It has static storage and a trivial destructor, so it
    // outlives every other global; whether it counts is decided by the
    // attachment pointer of MemoryManager.
    static MemoryStats& Instance();

    void CountAlloc(std::uint64_t bytes);
    void CountFree(std::uint64_t bytes);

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

    ThreadTally* CurrentTally();
    ThreadTally* RegisterThread();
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
