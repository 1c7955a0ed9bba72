/*
 * Drives the GLSL loader with a fake context and checks that submitted jobs run, in which order,
 * and how often the context is used. Jobs write their id and argument to a shared log, and the
 * tests compare it with the order of submission. The cases cover plain waiting, one job object
 * submitted again and again, shutdown with a full queue, pause requests, and submissions from
 * several threads at once.
 */
#include "dal/DAL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_Sheduler.h"
#include "support/BlockingJob.h"
#include "support/FakeLoaderContext.h"
#include "support/RecordingJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
class ShedulerThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DAL_Device::SelectType(DAL_DEVICE_GLSL);
        ASSERT_TRUE(DAL_GLSL_Sheduler::Create(&context_));
    }
    // Also runs after the shutdown test, which has already destroyed the loader itself.
    void TearDown() override { DAL_GLSL_Sheduler::Destroy(); }

    // The loader works with a pointer to this context, and TearDown stops it before the context is
    // destroyed.
    FakeLoaderContext context_;
    RecordingJob::Log log_;
};
} // namespace

TEST_F(ShedulerThreadsTest, SubmissionsRunInOrderAndWaitersSeeThemDone)
{
    RecordingJob a(log_, 1), b(log_, 2), c(log_, 3);
    a.Schedule(10);
    b.Schedule(20);
    c.Schedule(30);
    // Waiting makes a job more urgent: wait in submission order.
    a.WaitUntilDone();
    b.WaitUntilDone();
    c.WaitUntilDone();
    EXPECT_EQ(log_.Ids(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log_.entries[2].argument, 30u);
    // Completion is signalled once per job, while the context is bound a single time and stays
    // bound from job to job.
    EXPECT_EQ(context_.completions.load(), 3);
    EXPECT_EQ(context_.binds.load(), 1);
}

TEST_F(ShedulerThreadsTest, ResubmittingAPendingJobWaitsForItsEarlierRun)
{
    RecordingJob job(log_, 1);
    // A single job object has room for one pending run, so each Schedule first waits for the run
    // before it. All 50 arguments therefore arrive, from 0 to 49, and none is overwritten.
    for (std::uint32_t argument = 0; argument < 50; ++argument)
        job.Schedule(argument);
    job.WaitUntilDone();
    ASSERT_EQ(log_.entries.size(), 50u);
    for (std::uint32_t i = 0; i < 50; ++i)
        EXPECT_EQ(log_.entries[i].argument, i);
    EXPECT_FALSE(log_.overlapped.load());
}

TEST_F(ShedulerThreadsTest, ShutdownRunsEveryQueuedJobInQueueOrder)
{
    BlockingJob blocker;
    blocker.Schedule(0);
    // From here the loader is busy, so the eight jobs below are still queued when the shutdown
    // begins.
    blocker.started.Wait();
    std::vector<std::unique_ptr<RecordingJob>> jobs;
    for (int id = 0; id < 8; ++id)
    {
        jobs.push_back(std::make_unique<RecordingJob>(log_, id));
        jobs.back()->Schedule(0);
    }
    // Destroy waits for the loader, which the blocker still holds, so it gets its own thread and
    // this one can open the blocker.
    std::thread stopper([] { DAL_GLSL_Sheduler::Destroy(); });
    blocker.release.Set();
    stopper.join();
    EXPECT_EQ(log_.Ids(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (const auto& job : jobs)
        EXPECT_FALSE(job->GetTicket().IsPending());
    EXPECT_EQ(context_.unbinds.load(), 1);
    EXPECT_EQ(DAL_GLSL_Sheduler::Instance(), nullptr);
}

TEST_F(ShedulerThreadsTest, PauseRequestsDoNotHoldTheLoaderBack)
{
    DAL_PauseShedulers();
    EXPECT_TRUE(DAL_GLSL_Sheduler::IsPauseRequested());
    RecordingJob job(log_, 1);
    // A second request while the first is still pending; one job run is enough to clear both, as
    // the last check shows.
    DAL_PauseShedulers();
    job.Schedule(5);
    job.WaitUntilDone();
    EXPECT_EQ(log_.Ids(), (std::vector<int>{1}));
    EXPECT_FALSE(DAL_GLSL_Sheduler::IsPauseRequested());
}

// An idle loader pauses itself; submissions from many threads still wake it.
TEST_F(ShedulerThreadsTest, SubmissionsFromManyThreadsAllRun)
{
    constexpr int kThreads = 4;
    constexpr int kJobsPerThread = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kJobsPerThread; ++i)
            {
                // Ids run from 0 to 99: thread 3 with i = 24 gives 3 * 25 + 24 = 99. The job is
                // local and its destruction waits for its run, so each thread has at most one job
                // queued.
                RecordingJob job(log_, t * kJobsPerThread + i);
                job.Schedule(static_cast<std::uint32_t>(i));
                // In rounds 0, 5, 10, 15 and 20 the thread rests before its next submission,
                // giving the loader a chance to run dry and pause.
                if (i % 5 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(12));
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(log_.Ids().size(), static_cast<std::size_t>(kThreads * kJobsPerThread));
}
