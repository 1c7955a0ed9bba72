/*
 * Times LockFreeQueue against two other lock-free queues with one or four producers and one
 * consumer, and a job's trip through JobScheduler. The queue benchmarks share
 * ProducersAndOneConsumer and differ in the push and pop they pass in. Each keeps one queue for
 * all its rounds; a round pops as many items as it pushes, so the next one starts with an empty
 * queue.
 */
#include "core/Event.h"
#include "core/JobScheduler.h"
#include "core/LockFreeQueue.h"

#include <benchmark/benchmark.h>
#include <boost/lockfree/queue.hpp>
#include <concurrentqueue/concurrentqueue.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace
{
    constexpr std::int64_t kItems = 1 << 16;

    // Producers share kItems pushes; the calling thread pops them all.
    template <typename Push, typename Pop>
    void ProducersAndOneConsumer(benchmark::State& state, Push push, Pop pop)
    {
        const int producers = static_cast<int>(state.range(0));
        for (auto _ : state)
        {
            // Starting and joining the threads is part of the timed round, for each queue alike.
            std::vector<std::thread> threads;
            for (int p = 0; p < producers; ++p)
                threads.emplace_back([&, p] {
                    // With 4 producers, producer 1 pushes the values 2, 6, 10 and so on; together
                    // the strides cover 1 to 65536 once each.
                    for (std::int64_t i = p; i < kItems; i += producers)
                        push(static_cast<std::uint64_t>(i) + 1);
                });
            std::int64_t received = 0;
            std::uint64_t value = 0;
            // A failed pop means only that nothing is there yet, so the consumer spins until it
            // has counted kItems successes.
            while (received < kItems)
                if (pop(value))
                    ++received;
            for (std::thread& thread : threads)
                thread.join();
            benchmark::DoNotOptimize(value);
        }
        state.SetItemsProcessed(state.iterations() * kItems);
    }

    void OurQueue(benchmark::State& state)
    {
        LockFreeQueue<std::uint64_t> queue;
        ProducersAndOneConsumer(
            state, [&](std::uint64_t v) { queue.Push(v); }, [&](std::uint64_t& v) { return queue.TryPop(v); });
    }

    // Keeps one queue per producer, so it keeps no order across producers.
    void UnorderedPeerQueue(benchmark::State& state)
    {
        moodycamel::ConcurrentQueue<std::uint64_t> queue;
        ProducersAndOneConsumer(
            state, [&](std::uint64_t v) { queue.enqueue(v); }, [&](std::uint64_t& v) { return queue.try_dequeue(v); });
    }

    // First in, first out across producers, as ours: the peer that does the
    // same work.
    void OrderedPeerQueue(benchmark::State& state)
    {
        // Nodes for a full round, so that no push waits for the heap.
        boost::lockfree::queue<std::uint64_t> queue(kItems);
        ProducersAndOneConsumer(
            state, [&](std::uint64_t v) { queue.push(v); }, [&](std::uint64_t& v) { return queue.pop(v); });
    }

    // Borrows the event, which must outlive the job.
    struct SignalJob : ScheduledJob
    {
        Event* done;
        explicit SignalJob(Event* event) : done(event) {}
        void Execute() override { done->Set(); }
    };

    void SchedulerRoundTrip(benchmark::State& state)
    {
        JobScheduler scheduler;
        Event done;
        done.Create(nullptr, false, false);
        for (auto _ : state)
        {
            // The job's allocation is part of the trip. Waiting before the next Schedule keeps one
            // job under way at a time.
            scheduler.Schedule(new SignalJob(&done));
            done.Wait();
        }
        state.SetItemsProcessed(state.iterations());
    }
}

// Measured by the wall clock, since the calling thread's CPU time would leave out the producers'
// work.
BENCHMARK(OurQueue)->Name("MpscQueue@LockFreeQueue")->Arg(1)->Arg(4)->UseRealTime();
BENCHMARK(UnorderedPeerQueue)->Name("MpscQueue@moodycamel")->Arg(1)->Arg(4)->UseRealTime();
BENCHMARK(OrderedPeerQueue)->Name("MpscQueue@Boost.Lockfree")->Arg(1)->Arg(4)->UseRealTime();
BENCHMARK(SchedulerRoundTrip)->Name("JobRoundTrip@JobScheduler")->UseRealTime();
