/*
 * Covers handing work to a background thread: the lock-free queue, the counted reference it
 * carries, the active object with its job records, and the scheduler that owns its jobs. Test jobs
 * write into a shared log, which is then compared with the posting order. Before reading it, a
 * test waits on a job record or lets the worker's destructor finish the queue; jobs without a
 * function end inside Post and need neither. A gate job keeps the worker busy where later posts
 * have to pile up behind it.
 */
#include "core/ActiveObject.h"
#include "core/JobScheduler.h"
#include "core/LockFreeQueue.h"
#include "core/Platform.h"
#include "core/SharedRef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    // Everything a test job touches: the order jobs ran in, the threads
    // they ran on, and the states their callbacks heard.
    struct Log
    {
        std::mutex mutex;
        std::vector<int> ran;
        std::vector<std::int32_t> states;
        std::vector<std::uint64_t> threads;

        void Ran(int job)
        {
            // Job number and thread id are added under one lock, so equal positions in both lists
            // belong to the same job.
            std::lock_guard<std::mutex> guard(mutex);
            ran.push_back(job);
            threads.push_back(Platform::GetCurrentThreadId());
        }
    };

    struct LoggedJob
    {
        Log* log;
        int number;

        static void Run(void* self)
        {
            auto* job = static_cast<LoggedJob*>(self);
            job->log->Ran(job->number);
        }
        // The delegate carries a plain pointer to this job, so the job must stay in place until it
        // has run. The tests declare their jobs before the worker for that reason.
        JobDelegate Delegate() { return JobDelegate{this, &LoggedJob::Run}; }
    };

    void RecordState(void* log, std::int32_t state)
    {
        auto* target = static_cast<Log*>(log);
        std::lock_guard<std::mutex> guard(target->mutex);
        target->states.push_back(state);
    }

    // Holds the worker inside a job until the test opens the gate.
    struct GateJob
    {
        Event entered;
        Event gate;
        GateJob()
        {
            // Both events are manual-reset and start unset, so neither signal is lost if it comes
            // before the other side waits.
            entered.Create(nullptr, false, true);
            gate.Create(nullptr, false, true);
        }
        static void Run(void* self)
        {
            auto* job = static_cast<GateJob*>(self);
            job->entered.Set();
            job->gate.Wait();
        }
        JobDelegate Delegate() { return JobDelegate{this, &GateJob::Run}; }
    };

    // Unlike the delegate jobs, these are made with new and handed over to the scheduler. The
    // destructor's count shows that it deletes them.
    struct CountingJob : ScheduledJob
    {
        Log& log;
        int number;
        std::atomic<int>& destroyed;
        CountingJob(Log& target, int n, std::atomic<int>& d) : log(target), number(n), destroyed(d) {}
        ~CountingJob() override { destroyed.fetch_add(1); }
        void Execute() override { log.Ran(number); }
    };
}

TEST(LockFreeQueue, PopsNothingWhenEmptyAndValuesInOrder)
{
    LockFreeQueue<int> queue;
    int value = 0;
    EXPECT_FALSE(queue.TryPop(value));
    ASSERT_TRUE(queue.Push(7));
    ASSERT_TRUE(queue.Push(8));
    EXPECT_TRUE(queue.TryPop(value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(queue.TryPop(value));
    EXPECT_EQ(value, 8);
    EXPECT_FALSE(queue.TryPop(value));
}

TEST(LockFreeQueue, KeepsOrderAcrossReusedBlocksAndReleasesWhatIsLeft)
{
    struct Counted
    {
        int value;
        int* deletions;
        ~Counted() { ++*deletions; }
    };
    int deletions = 0;
    {
        // Several blocks' worth, twice, so read blocks come back into use.
        LockFreeQueue<SharedRef<Counted>> queue;
        int pushed = 0;
        int popped = 0;
        SharedRef<Counted> item;
        // The first round pushes 300 and pops them all; the second pushes 300 and pops 100, which
        // leaves 200 for the destructor.
        for (const int toPop : {300, 100})
        {
            for (int i = 0; i < 300; ++i, ++pushed)
                ASSERT_TRUE(queue.Push(SharedRef<Counted>(new Counted{pushed, &deletions})));
            for (int i = 0; i < toPop; ++i, ++popped)
            {
                ASSERT_TRUE(queue.TryPop(item));
                // Both counters run on across the rounds, so the next value expected is simply the
                // number popped so far.
                ASSERT_EQ(item->value, popped);
            }
        }
        // Each pop replaces the reference in item and so deletes the object before it: 400 pops
        // make 399 deletions.
        EXPECT_EQ(deletions, 399) << "the last popped item is still held";
    }
    // Locals go in reverse order, so item releases its object first and the queue follows: 399 + 1
    // + 200 = 600.
    EXPECT_EQ(deletions, 600) << "the queue's destructor releases the 200 left";
}

TEST(LockFreeQueue, ManyProducersOneConsumerKeepEachProducersOrder)
{
    constexpr int kProducers = 4;
    constexpr std::uint32_t kItems = 20000;
    // Shared values exercise the counts across threads; items left in the
    // queue at the end are released by its destructor.
    LockFreeQueue<SharedRef<std::uint64_t>> queue;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&queue, p] {
            // The producer goes into the upper 32 bits and its running number into the lower ones:
            // producer 2, item 5 is 0x200000005. The consumer splits the value the same way.
            for (std::uint32_t i = 0; i < kItems; ++i)
                queue.Push(SharedRef<std::uint64_t>(new std::uint64_t((std::uint64_t(p) << 32) | i)));
        });

    std::vector<std::uint32_t> next(kProducers, 0);
    std::uint32_t received = 0;
    SharedRef<std::uint64_t> item;
    while (received < kProducers * kItems)
    {
        // Empty here just means that the producers are behind, so the loop yields and tries again
        // until all 80000 items have arrived.
        if (!queue.TryPop(item))
        {
            Platform::YieldThread();
            continue;
        }
        // By now neither the producer's temporary nor the queue's slot may still hold a reference,
        // or the count would be above 1.
        ASSERT_EQ(item.UseCount(), 1);
        const auto producer = static_cast<std::uint32_t>(*item >> 32);
        ASSERT_LT(producer, static_cast<std::uint32_t>(kProducers));
        // Items of different producers may interleave freely. What must hold is that one
        // producer's numbers arrive without a gap or a swap.
        ASSERT_EQ(static_cast<std::uint32_t>(*item), next[producer]);
        ++next[producer];
        ++received;
    }
    for (std::thread& producer : producers)
        producer.join();
    EXPECT_FALSE(queue.TryPop(item));
}

TEST(SharedRef, TheLastReferenceDeletesTheObject)
{
    struct Counted
    {
        int* deletions;
        ~Counted() { ++*deletions; }
    };
    int deletions = 0;
    SharedRef<Counted> first(new Counted{&deletions});
    {
        SharedRef<Counted> copy = first;
        EXPECT_EQ(first.UseCount(), 2);
        SharedRef<Counted> moved = std::move(copy);
        // Moving empties the source and leaves the count alone, so two references remain and not
        // three.
        EXPECT_FALSE(copy);
        EXPECT_EQ(first.UseCount(), 2);
    }
    EXPECT_EQ(deletions, 0);
    first.Reset(nullptr);
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(first);
}

TEST(ActiveObject, JobsRunInPostingOrderOnTheWorker)
{
    Log log;
    LoggedJob jobs[3] = {{&log, 1}, {&log, 2}, {&log, 3}};
    ActiveObject worker;
    ASSERT_TRUE(worker.HasWorker());
    // The last job alone gets a record. Jobs run in posting order, so once it has ended the
    // earlier two and the callback are done as well.
    SharedRef<ActiveJob> last(new ActiveJob);
    worker.Post(jobs[0].Delegate());
    worker.Post(jobs[1].Delegate(), CompletionCallback{&log, &RecordState});
    worker.Post(jobs[2].Delegate(), last);
    last->Wait();
    EXPECT_EQ(last->GetState(), ActiveJob::kFinished);
    std::lock_guard<std::mutex> guard(log.mutex);
    EXPECT_EQ(log.ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log.states, (std::vector<std::int32_t>{ActiveJob::kFinished}));
    EXPECT_NE(log.threads[0], Platform::GetCurrentThreadId());
}

TEST(ActiveObject, ACancelledJobIsNotRunAndItsCallbackHearsCancelled)
{
    Log log;
    GateJob gate;
    LoggedJob cancelled{&log, 1};
    ActiveObject worker;
    worker.Post(gate.Delegate());
    // Makes sure that the worker is held inside the gate job, so the next job is still queued when
    // it is cancelled.
    gate.entered.Wait();
    SharedRef<ActiveJob> record(new ActiveJob);
    record->SetCallback(CompletionCallback{&log, &RecordState});
    worker.Post(cancelled.Delegate(), record);
    record->RequestCancel();
    gate.gate.Set();
    // A cancelled job must signal its record too, or this wait would never return.
    record->Wait();
    EXPECT_EQ(record->GetState(), ActiveJob::kCancelled);
    std::lock_guard<std::mutex> guard(log.mutex);
    EXPECT_TRUE(log.ran.empty());
    // The callback has to run before the record is signalled, otherwise the list could still be
    // empty here.
    EXPECT_EQ(log.states, (std::vector<std::int32_t>{ActiveJob::kCancelled}));
}

TEST(ActiveObject, AJobWithoutFunctionEndsAtOnceWithNothingToRun)
{
    Log log;
    ActiveObject worker;
    worker.Post(JobDelegate{}, CompletionCallback{&log, &RecordState});
    // Read without a wait or a lock: a job with no function is finished inside Post, on the
    // posting thread.
    EXPECT_EQ(log.states, (std::vector<std::int32_t>{ActiveJob::kNothingToRun}));

    SharedRef<ActiveJob> record(new ActiveJob);
    worker.Post(JobDelegate{}, record);
    EXPECT_TRUE(record->IsSignalled());
    EXPECT_EQ(record->GetState(), ActiveJob::kNothingToRun);
    EXPECT_FALSE(record->IsActive());
}

TEST(ActiveJob, ACallbackSetAfterTheEndIsCalledAtOnce)
{
    Log log;
    ActiveJob record;
    EXPECT_TRUE(record.IsActive());
    // The record is ended by hand, with no worker involved, before a callback exists.
    record.Finish(ActiveJob::kFinished);
    record.SetCallback(CompletionCallback{&log, &RecordState});
    EXPECT_EQ(log.states, (std::vector<std::int32_t>{ActiveJob::kFinished}));
    record.ClearCallback();
    // With the callback cleared this must add nothing, so the list stays at one entry.
    record.NotifyCallback();
    EXPECT_EQ(log.states.size(), 1u);
    // Any number of waiters return once the record has ended.
    record.Wait();
    record.Wait();
}

TEST(ActiveObject, PostsThatMeetTheIdleWorkerAtAnyMomentAreNeverLeftWaiting)
{
    Log log;
    LoggedJob job{&log, 1};
    ActiveObject worker;
    // Each post finds the worker somewhere else in its idle cycle: running,
    // sleeping, about to pause or paused.
    for (int round = 0; round < 40; ++round)
    {
        SharedRef<ActiveJob> record(new ActiveJob);
        worker.Post(job.Delegate(), record);
        record->Wait();
        // The pause grows from 0 to 1950 yields, which moves the next post through the worker's
        // idle cycle. A lost wake-up would leave the record's wait hanging.
        for (int spin = 0; spin < round * 50; ++spin)
            Platform::YieldThread();
    }
    EXPECT_EQ(log.ran.size(), 40u);
}

TEST(ActiveObject, JobsStillQueuedAtDestructionAreRun)
{
    Log log;
    GateJob gate;
    std::vector<LoggedJob> jobs;
    for (int i = 0; i < 5; ++i)
        jobs.push_back(LoggedJob{&log, i});
    {
        // Leaving this scope destroys the worker, which must first run what is queued. After that
        // no other thread touches the log, so it can be read without the lock.
        ActiveObject worker;
        worker.Post(gate.Delegate());
        gate.entered.Wait();
        for (LoggedJob& job : jobs)
            worker.Post(job.Delegate());
        gate.gate.Set();
    }
    EXPECT_EQ(log.ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(ActiveObject, ManyPostersEachSeeTheirJobsRunInOrder)
{
    constexpr int kPosters = 4;
    constexpr int kJobs = 500;
    Log log;
    std::vector<LoggedJob> jobs;
    // The list is filled completely before the first post, since growing it later would move jobs
    // that delegates point to. Numbers encode the poster: job 7 of poster 2 is 2 * 500 + 7 = 1007.
    for (int p = 0; p < kPosters; ++p)
        for (int i = 0; i < kJobs; ++i)
            jobs.push_back(LoggedJob{&log, p * kJobs + i});
    {
        ActiveObject worker;
        std::vector<std::thread> posters;
        for (int p = 0; p < kPosters; ++p)
            posters.emplace_back([&, p] {
                for (int i = 0; i < kJobs; ++i)
                    worker.Post(jobs[p * kJobs + i].Delegate(), CompletionCallback{&log, &RecordState});
            });
        // Posters use the worker, so they must be finished before the scope ends and destroys it.
        for (std::thread& poster : posters)
            poster.join();
    }
    ASSERT_EQ(log.ran.size(), static_cast<std::size_t>(kPosters * kJobs));
    EXPECT_EQ(log.states.size(), static_cast<std::size_t>(kPosters * kJobs));
    std::vector<int> next(kPosters, 0);
    for (int number : log.ran)
    {
        // Undoes the numbering: 1007 / 500 is poster 2 and 1007 % 500 is its job 7.
        const int poster = number / kJobs;
        ASSERT_EQ(number % kJobs, next[poster]);
        ++next[poster];
    }
}

TEST(JobScheduler, RunsJobsInOrderDeletesThemAndRunsTheQueuedOnesAtDestruction)
{
    Log log;
    std::atomic<int> destroyed{0};
    {
        JobScheduler scheduler;
        ASSERT_TRUE(scheduler.HasWorker());
        // A null job is refused, so it neither reaches the worker nor counts as scheduled.
        EXPECT_FALSE(scheduler.Schedule(nullptr));
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(scheduler.Schedule(new CountingJob(log, i, destroyed)));
    }
    EXPECT_EQ(log.ran, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(destroyed.load(), 6);
}
