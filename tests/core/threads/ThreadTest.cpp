/*
 * Drives Thread through start, pause, resume, stop and join, and checks the registry that maps
 * names to thread objects. The running threads execute a step function on a probe, whose events
 * tell the test that a step was entered and can hold it there, so the test and not the timing
 * decides the order. A negative step result ends the thread. The registry tests build threads
 * without a step function, since construction alone registers them and destruction removes them.
 */
#include "core/Event.h"
#include "core/Platform.h"
#include "core/Thread.h"

#include "platform/ThreadName.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Counts steps; each step first passes the gate (open unless closed by
    // the test) and announces that it was entered.
    struct StepProbe
    {
        std::atomic<int> steps{0};
        std::atomic<std::int64_t> result{0};
        Event entered;
        Event gate;
        Thread* thread = nullptr;
        std::function<void(int)> onStep;

        StepProbe()
        {
            // This event resets itself, so a wait uses up the signal. The gate is manual-reset and
            // starts open, so steps pass freely until a test resets it.
            entered.Create(nullptr, false, false);
            gate.Create(nullptr, true, true);
        }

        // A step held at the gate is not counted yet. The callback runs before the result is read,
        // so it can end the thread with the very step it is called from.
        static std::int64_t Step(void* self, std::int32_t)
        {
            StepProbe& probe = *static_cast<StepProbe*>(self);
            probe.entered.Set();
            probe.gate.Wait();
            const int step = probe.steps.fetch_add(1) + 1;
            if (probe.onStep)
                probe.onStep(step);
            return probe.result.load();
        }
    };

    // Polls without a time limit: a condition that never comes true hangs the test instead of
    // failing it.
    void WaitUntil(const std::function<bool()>& condition)
    {
        while (!condition())
            Platform::YieldThread();
    }

    // The keys come in the map's own order, which the tests rely on when they compare whole
    // vectors.
    std::vector<std::string> RegistryKeys()
    {
        ThreadRegistryMap snapshot;
        Thread::GetRegistrySnapshot(snapshot);
        std::vector<std::string> keys;
        for (const auto& entry : snapshot)
            keys.emplace_back(entry.first.CStr());
        return keys;
    }

    Thread* Registered(const char* key)
    {
        ThreadRegistryMap snapshot;
        Thread::GetRegistrySnapshot(snapshot);
        const auto entry = snapshot.find(String(key));
        return entry == snapshot.end() ? nullptr : entry->second;
    }
}

TEST(Thread, AThreadStartedPausedRunsNoStepBeforeResume)
{
    // Declared before the thread so that it is destroyed after it, because the step works on the
    // probe through a plain pointer.
    StepProbe probe;
    // The first step already ends the thread, so exactly one step can follow the resume.
    probe.result = -1;
    Thread thread("Paused", &StepProbe::Step, &probe, 1, true, 0, -1, -1);
    ASSERT_TRUE(thread.Start());
    WaitUntil([&] { return thread.GetPauseState() == Thread::kPaused; });
    EXPECT_EQ(probe.steps.load(), 0);
    thread.Resume();
    probe.entered.Wait();
    thread.Join();
    EXPECT_EQ(probe.steps.load(), 1);
}

TEST(Thread, APauseRequestedTwiceTakesEffectOnceAndAStopRunsOneMoreStep)
{
    StepProbe probe;
    // With the gate closed before the start, the first step is held inside the function and both
    // pause requests arrive while it is still running.
    probe.gate.Reset();
    Thread thread("Stepper", &StepProbe::Step, &probe, 1, false, 0x20000, -1, -1);
    ASSERT_TRUE(thread.Start());
    probe.entered.Wait();
    // The return value is the state the request found: running at first, then already requested.
    EXPECT_EQ(thread.RequestPause(), Thread::kRunning);
    EXPECT_EQ(thread.RequestPause(), Thread::kPauseRequested);
    probe.gate.Set();
    WaitUntil([&] { return thread.GetPauseState() == Thread::kPaused; });
    EXPECT_EQ(probe.steps.load(), 1);
    // The stop has to wake the paused thread, which runs one more step before it ends, so the
    // count goes from 1 to 2.
    thread.Stop();
    EXPECT_EQ(probe.steps.load(), 2);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, ANegativeStepEndsTheThreadAndJoinStillCleansUp)
{
    StepProbe probe;
    probe.result = -1;
    Thread thread("Once", &StepProbe::Step, &probe, 1, false, 0, -1, -1);
    ASSERT_TRUE(thread.Start());
    // Refused until a join has cleaned up, even if the single step has ended the thread by now.
    EXPECT_FALSE(thread.Create());
    // The negative step result shows up as a stop request, so this flag tells when the thread has
    // ended itself.
    WaitUntil([&] { return thread.IsStopRequested(); });
    // The thread is gone: a pause request must not make the join wait for it.
    thread.RequestPause();
    thread.Join();
    EXPECT_EQ(probe.steps.load(), 1);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetThreadId(), 0u);

    // A joined thread object can be started again. The join follows at once, yet the step must
    // still run one time.
    ASSERT_TRUE(thread.Start());
    thread.Join();
    EXPECT_EQ(probe.steps.load(), 2);
}

TEST(Thread, WithoutAStepFunctionNothingStarts)
{
    Thread thread("Idle", nullptr, nullptr, 0, false, 0, -1, -1);
    EXPECT_FALSE(thread.Start());
    thread.Stop();
    // Without a thread there is nothing to pause: the request must not leave a pending state
    // behind that the Resume below would wait on.
    EXPECT_EQ(thread.RequestPause(), Thread::kRunning);
    thread.Resume();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, ResumeOnARunningThreadReturnsAndFindSeesOnlyLivingThreads)
{
    StepProbe probe;
    Thread thread("Runner", &StepProbe::Step, &probe, 1, false, 0, -1, -1);
    ASSERT_TRUE(thread.Start());
    const std::uint64_t id = thread.GetThreadId();
    EXPECT_NE(id, 0u);
    // With no pause pending, Resume must return instead of waiting for a change of state.
    for (int i = 0; i < 3; ++i)
        thread.Resume();
    EXPECT_EQ(Thread::Find(id), &thread);
    // The step keeps returning 0 here, so the join itself has to bring the loop to an end.
    thread.Join();
    EXPECT_EQ(Thread::Find(id), nullptr);
    // A thread that is not running has id 0, which must find nothing.
    EXPECT_EQ(Thread::Find(0), nullptr);
}

TEST(Thread, AResumeFromInsideTheStepWithdrawsItsOwnPauseRequest)
{
    StepProbe probe;
    Thread thread("Self", &StepProbe::Step, &probe, 1, false, 0, -1, -1);
    probe.thread = &thread;
    probe.onStep = [&probe](int step) {
        // If the pause request survived the Resume, the thread would pause with nobody to wake it,
        // and step 3, which ends the loop, would never come.
        if (step == 1)
        {
            probe.thread->RequestPause();
            probe.thread->Resume();
        }
        if (step == 3)
            probe.result = -1;
    };
    ASSERT_TRUE(thread.Start());
    WaitUntil([&] { return thread.IsStopRequested(); });
    thread.Join();
    EXPECT_EQ(probe.steps.load(), 3);
}

TEST(ThreadRegistry, UnnamedThreadsAreKeyedByCountWithoutDisplacingLivingOnes)
{
    // The number keys depend on how many entries exist, so a thread left over from another test
    // would shift them.
    ASSERT_TRUE(RegistryKeys().empty());
    Thread* first = new Thread(nullptr, nullptr, nullptr, 0, false, 0, -1, -1);
    Thread second(nullptr, nullptr, nullptr, 0, false, 0, -1, -1);
    EXPECT_EQ(RegistryKeys(), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(Registered("0"), first);
    EXPECT_TRUE(first->GetName().IsEmpty());

    // One entry left, so the count names the living second thread's key.
    delete first;
    // Key "1" is taken, so the third thread has to move on to "2" rather than replace the second
    // one's entry.
    Thread third(nullptr, nullptr, nullptr, 0, false, 0, -1, -1);
    Thread loader("Loader", nullptr, nullptr, 0, false, 0, -1, -1);
    EXPECT_EQ(RegistryKeys(), (std::vector<std::string>{"1", "2", "Loader"}));
    EXPECT_EQ(Registered("1"), &second);
    EXPECT_EQ(Registered("2"), &third);
}

TEST(ThreadRegistry, ALaterThreadOfTheSameNameKeepsTheEntry)
{
    Thread* earlier = new Thread("Worker", nullptr, nullptr, 0, false, 0, -1, -1);
    {
        Thread later("Worker", nullptr, nullptr, 0, false, 0, -1, -1);
        EXPECT_EQ(Registered("Worker"), &later);
        // The entry belongs to the later thread by now. Removing it by name alone, without
        // checking the owner, would drop a living thread.
        delete earlier;
        EXPECT_EQ(Registered("Worker"), &later);
    }
    EXPECT_TRUE(RegistryKeys().empty());
}

// A static object that owns a thread goes at exit, after the registry's
// first use made it: the registry the thread leaves must still be there, as
// when a library ends the program with exit().
TEST(ThreadRegistry, AThreadThatAStaticObjectOwnsLeavesTheRegistryAtExit)
{
    // This style runs the child as a fresh execution of the test program. std::exit destroys the
    // static owner there, and a crash on the way out would show as a different exit status.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct Owner
            {
                std::unique_ptr<Thread> thread;
            };
            static Owner owner;
            owner.thread = std::make_unique<Thread>("Owned", nullptr, nullptr, 0, false, 0, -1, -1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Thread, TheSystemNameIsCutToFifteenBytesAndTheRegistryKeepsItWhole)
{
    StepProbe probe;
    probe.result = -1;
    char systemName[32] = {};
    // Asked from inside the step, because pthread_self() must be the new thread and not the
    // test's.
    probe.onStep = [&systemName](int) { pthread_getname_np(pthread_self(), systemName, sizeof(systemName)); };
    // The name has 17 characters. Linux allows 16 bytes with the terminator, so the last two are
    // lost in the system name.
    Thread thread("DAL-DX11 Sheduler", &StepProbe::Step, &probe, 1, false, 0, -1, -1);
    ASSERT_TRUE(thread.Start());
    thread.Join();
    EXPECT_STREQ(systemName, "DAL-DX11 Shedul");
    EXPECT_STREQ(thread.GetName().CStr(), "DAL-DX11 Sheduler");
    EXPECT_EQ(Registered("DAL-DX11 Sheduler"), &thread);
}

TEST(ThreadName, LongNamesAreCutAtACharacterBoundary)
{
    EXPECT_EQ(ThreadName::FittingLength("short"), 5u);
    EXPECT_EQ(ThreadName::FittingLength("exactly-15-byte"), 15u);
    // Byte 15 is the second byte of the last letter, which must not be split
    // from its first.
    EXPECT_EQ(ThreadName::FittingLength("Watek roboczy \xC4\x85"), 14u);
}
