/*
 * Keeps process-wide allocation statistics with little contention by giving each thread its own
 * tally and folding the tallies into shared atomics. A thread registers its tally on first need,
 * and a thread-local object retires it when the thread ends. Readers take the registry lock and
 * add the live tallies to the shared totals, so a figure is complete even though tallies still
 * hold unflushed bytes. Threads without a tally count straight into the shared atomics.
 */
#include "core/MemoryStats.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace
{
    // Set once a thread's tally was retired: anything it still counts while
    // it ends goes straight into the shared totals.
    thread_local bool t_retired = false;

    constinit MemoryStats* s_instance = nullptr;
    alignas(MemoryStats) unsigned char s_storage[sizeof(MemoryStats)];
}

// The first call must come before threads compete for it, as the null test takes no lock.
MemoryStats& MemoryStats::Instance()
{
    // Placement into static storage: never destroyed, so threads that end
    // after the globals' destructors still find it.
    if (s_instance == nullptr)
        s_instance = new (s_storage) MemoryStats();
    return *s_instance;
}

bool MemoryStats::RegisterThread()
{
    if (t_retired)
        return false;
    // The tally is taken from the C library so that it is never counted.
    void* memory = std::aligned_alloc(alignof(ThreadTally), sizeof(ThreadTally));
    if (memory == nullptr)
        return false;
    auto* tally = new (memory) ThreadTally();
    {
        // The lock covers only the linking; readers walk this list under the same lock.
        std::lock_guard<std::mutex> guard(registryLock_);
        tally->next = firstTally_;
        if (firstTally_ != nullptr)
            firstTally_->previous = tally;
        firstTally_ = tally;
    }
    t_tally = tally;
    struct TallyRetirer
    {
        ~TallyRetirer()
        {
            ThreadTally* retiring = t_tally;
            // Both flags change before the tally is freed. Later counts on this thread then cannot
            // touch it, and RegisterThread cannot create a second tally that no retirer would
            // release.
            t_tally = nullptr;
            t_retired = true;
            MemoryStats::Instance().RetireThread(retiring);
        }
    };
    // Constructed when control first passes here, so only threads that own a tally run the
    // destructor at their end.
    thread_local TallyRetirer retirer;
    (void)retirer;
    return true;
}

void MemoryStats::CountAllocUntallied(std::uint64_t bytes)
{
    // Once registered, the thread has a tally and the count is simply repeated through the normal
    // path.
    if (RegisterThread())
    {
        CountAlloc(bytes);
        return;
    }
    retiredAllocs_.fetch_add(1, std::memory_order_relaxed);
    // fetch_add returns the old value, so adding bytes gives the total this thread produced. A
    // fresh load could already include other threads' changes.
    const std::int64_t total = flushedBytes_.fetch_add(static_cast<std::int64_t>(bytes)) + static_cast<std::int64_t>(bytes);
    RaisePeak(total);
    RaiseLargest(bytes);
}

void MemoryStats::CountFreeUntallied(std::uint64_t bytes)
{
    if (RegisterThread())
    {
        CountFree(bytes);
        return;
    }
    // Neither peak nor largest block needs attention here, because a free only lowers the total.
    retiredFrees_.fetch_add(1, std::memory_order_relaxed);
    flushedBytes_.fetch_sub(static_cast<std::int64_t>(bytes));
}

void MemoryStats::Flush(ThreadTally* tally)
{
    const std::int64_t pending = Load(tally->pending);
    const std::int64_t high = Load(tally->pendingHigh);
    const std::int64_t before = flushedBytes_.fetch_add(pending);
    // The high is measured from the last flush. With 1000 bytes flushed before, 200 pending and a
    // high of 500, the total becomes 1200 but the peak candidate is 1500.
    RaisePeak(before + high);
    Store(tally->pending, std::int64_t{0});
    Store(tally->pendingHigh, std::int64_t{0});
}

void MemoryStats::RaisePeak(std::int64_t candidate)
{
    std::int64_t peak = peakBytes_.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends as soon as another thread has stored an
    // equal or higher value.
    while (candidate > peak && !peakBytes_.compare_exchange_weak(peak, candidate, std::memory_order_relaxed))
    {
    }
}

void MemoryStats::RaiseLargest(std::uint64_t candidate)
{
    std::uint64_t largest = largestBlock_.load(std::memory_order_relaxed);
    while (candidate > largest && !largestBlock_.compare_exchange_weak(largest, candidate, std::memory_order_relaxed))
    {
    }
}

void MemoryStats::RetireThread(ThreadTally* tally)
{
    if (tally == nullptr)
        return;
    // Flushing, adding to the retired counts and unlinking happen under one lock, so a reader
    // finds this thread's numbers either in its tally or in the shared totals, never in both.
    std::lock_guard<std::mutex> guard(registryLock_);
    Flush(tally);
    retiredAllocs_.fetch_add(Load(tally->allocs), std::memory_order_relaxed);
    retiredFrees_.fetch_add(Load(tally->frees), std::memory_order_relaxed);
    RaiseLargest(Load(tally->largest));
    if (tally->previous != nullptr)
        tally->previous->next = tally->next;
    else
        firstTally_ = tally->next;
    if (tally->next != nullptr)
        tally->next->previous = tally->previous;
    // Destroyed by hand and freed with std::free, to match the placement new on memory from
    // std::aligned_alloc.
    tally->~ThreadTally();
    std::free(tally);
}

std::uint64_t MemoryStats::AllocCount()
{
    std::lock_guard<std::mutex> guard(registryLock_);
    std::uint64_t count = retiredAllocs_.load(std::memory_order_relaxed);
    for (ThreadTally* tally = firstTally_; tally != nullptr; tally = tally->next)
        count += Load(tally->allocs);
    return count;
}

std::uint64_t MemoryStats::FreeCount()
{
    std::lock_guard<std::mutex> guard(registryLock_);
    std::uint64_t count = retiredFrees_.load(std::memory_order_relaxed);
    for (ThreadTally* tally = firstTally_; tally != nullptr; tally = tally->next)
        count += Load(tally->frees);
    return count;
}

// The caller must hold registryLock_, since the list is walked here.
MemoryStats::Totals MemoryStats::SumLiveTallies()
{
    Totals totals;
    totals.bytes = flushedBytes_.load();
    for (ThreadTally* tally = firstTally_; tally != nullptr; tally = tally->next)
    {
        const std::int64_t pending = Load(tally->pending);
        totals.bytes += pending;
        // The largest extra is taken, not the sum, because threads need not have reached their
        // highs together. Pending 200 with high 500 and pending 50 with high 60 give 300.
        totals.unflushedPeakExtra = std::max(totals.unflushedPeakExtra, Load(tally->pendingHigh) - pending);
    }
    return totals;
}

std::uint64_t MemoryStats::BytesInUse()
{
    std::lock_guard<std::mutex> guard(registryLock_);
    // The sum can be negative, for example when blocks allocated before a Reset are freed after
    // it. Unclamped, it would turn into a huge unsigned number.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, SumLiveTallies().bytes));
}

std::uint64_t MemoryStats::PeakBytes()
{
    std::lock_guard<std::mutex> guard(registryLock_);
    // Pending highs not flushed yet are peaks too: one thread's high above its
    // current pending bytes was reached on top of today's total.
    const Totals totals = SumLiveTallies();
    // The result is stored as well, so a later call cannot report a lower peak unless Reset comes
    // between.
    RaisePeak(totals.bytes + totals.unflushedPeakExtra);
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, peakBytes_.load()));
}

std::uint64_t MemoryStats::LargestBlock()
{
    std::lock_guard<std::mutex> guard(registryLock_);
    // Tallies keep their own largest block until they are asked here or retired.
    for (ThreadTally* tally = firstTally_; tally != nullptr; tally = tally->next)
        RaiseLargest(Load(tally->largest));
    return largestBlock_.load(std::memory_order_relaxed);
}

void MemoryStats::Reset()
{
    std::lock_guard<std::mutex> guard(registryLock_);
    // Live tallies are zeroed but stay registered, as their threads still use them. Left alone,
    // their old counts would reappear in the next sum.
    for (ThreadTally* tally = firstTally_; tally != nullptr; tally = tally->next)
    {
        Store(tally->allocs, std::uint64_t{0});
        Store(tally->frees, std::uint64_t{0});
        Store(tally->pending, std::int64_t{0});
        Store(tally->pendingHigh, std::int64_t{0});
        Store(tally->largest, std::uint64_t{0});
    }
    flushedBytes_.store(0);
    retiredAllocs_.store(0);
    retiredFrees_.store(0);
    peakBytes_.store(0);
    largestBlock_.store(0);
}
