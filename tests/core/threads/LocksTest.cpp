/*
 * Puts the recursive critical section, the spin lock and the event under real threads. Exclusion
 * is checked in two ways: a helper thread probes with TryEnter and reports through a captured
 * flag, and groups of threads bump a plain, non-atomic counter whose total is right only if no
 * increment was lost. The event tests count how many waiters get through after a Set. Helper
 * threads are joined before their results are read, and that join is what makes the plain
 * variables readable.
 */
#include "core/CriticalSection.h"
#include "core/Event.h"
#include "core/SpinLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

TEST(CriticalSection, DestroyIsHarmlessWhenNeverCreatedOrRepeated)
{
    CriticalSection never;
    never.Destroy();
    never.Destroy();

    CriticalSection lock;
    lock.Create();
    lock.Destroy();
    lock.Destroy();
    EXPECT_FALSE(lock.IsCreated());
}

TEST(CriticalSection, CreateReplacesAHeldLockWithAFreshOne)
{
    CriticalSection lock;
    lock.Create();
    lock.Enter();
    lock.Create();
    bool taken = false;
    std::thread other([&] {
        // The probe has to come from another thread: the owner could re-enter the old lock as
        // well, which would prove nothing.
        taken = lock.TryEnter();
        if (taken)
            lock.Leave();
    });
    other.join();
    EXPECT_TRUE(taken);
}

TEST(CriticalSection, TheOwnerReentersAndOthersWaitUntilEveryEntryLeft)
{
    CriticalSection lock;
    lock.Create();
    lock.Enter();
    EXPECT_TRUE(lock.TryEnter());
    lock.Enter();

    auto tryFromOtherThread = [&] {
        bool taken = false;
        std::thread other([&] {
            taken = lock.TryEnter();
            if (taken)
                lock.Leave();
        });
        other.join();
        return taken;
    };
    EXPECT_FALSE(tryFromOtherThread());
    // Three entries were made (Enter, TryEnter, Enter), so two leaves still keep others out. The
    // third returns 0 and frees the lock.
    lock.Leave();
    lock.Leave();
    EXPECT_FALSE(tryFromOtherThread());
    EXPECT_EQ(lock.Leave(), 0);
    EXPECT_TRUE(tryFromOtherThread());
}

TEST(CriticalSection, SerialisesManyThreads)
{
    CriticalSection lock;
    lock.Create();
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                CriticalSectionGuard outer(lock);
                // Takes the lock a second time on the same thread, which would deadlock if it were
                // not recursive.
                CriticalSectionGuard inner(lock);
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
}

TEST(SpinLock, GuardsACounterAndUnlockOfAFreeLockKeepsItFree)
{
    SpinLock lock;
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());

    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                SpinLockGuard guard(lock);
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
    EXPECT_FALSE(lock.IsLocked());
}

TEST(Event, AutoResetReleasesExactlyOneWaiterPerSet)
{
    Event event;
    ASSERT_TRUE(event.Create("JobDone", false, false));
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
    {
        waiters.emplace_back([&] {
            if (event.WaitFor(300))
                ++released;
        });
    }
    // Gives the three waiters time to block. The single Set then frees one of them, while the
    // other two run into their 300 ms timeout and are not counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    event.Set();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released.load(), 1);
}

TEST(Event, ManualResetReleasesEveryWaiterUntilReset)
{
    Event event;
    event.Create(nullptr, false, true);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
    {
        waiters.emplace_back([&] {
            event.Wait();
            ++released;
        });
    }
    // Some waiters may not have reached Wait yet. They still pass, because a manual-reset event
    // stays set.
    event.Set();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released.load(), 3);
    EXPECT_TRUE(event.WaitFor(0));
    event.Reset();
    EXPECT_FALSE(event.WaitFor(10));
}

TEST(Event, InitialStateAndClosing)
{
    Event event;
    // An event that was never created answers -1 instead of blocking.
    EXPECT_EQ(event.Wait(), -1);
    event.Create("Ready", true, false);
    EXPECT_STREQ(event.Name(), "Ready");
    // The event starts set and resets itself, so this wait uses up the signal and the next one
    // times out.
    EXPECT_EQ(event.Wait(), 0);
    EXPECT_FALSE(event.WaitFor(10));
    event.Close();
    event.Close();
    EXPECT_FALSE(event.IsCreated());
}
