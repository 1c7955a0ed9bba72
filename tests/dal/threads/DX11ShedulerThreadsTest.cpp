/*
 * Runs jobs on the DX11 loader thread and checks their order, their priorities, and how the loader
 * stops, idles and wakes. The fixture selects the DX11 device kind and starts its loader; some
 * tests add a GLSL loader beside it. To get a known queue, several tests first park the loader
 * inside a blocking job, queue their jobs behind it and then release it. Results come back through
 * a shared log or through fields of the job, which are read once the run is known to be over.
 */
#include "core/Platform.h"
#include "core/Thread.h"
#include "dal/DAL_Device.h"
#include "dal/Device_DX11/DAL_DX11_Sheduler.h"
#include "dal/Device_OpenGL/DAL_GLSL_Sheduler.h"
#include "support/BlockingJob.h"
#include "support/FakeLoaderContext.h"
#include "support/RecordingJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Notes the thread it ran on.
class ThreadNoteJob : public DAL_ShedulerJob
{
public:
    // The wait belongs in this destructor: by the time a base destructor runs, threadName is
    // already gone and Execute could still be writing to it.
    ~ThreadNoteJob() override { WaitUntilDone(); }
    void Execute(std::uint32_t) override
    {
        // Written on the loader thread and read by the test after WaitUntilDone, so the fields
        // need no lock of their own.
        threadId = Platform::GetCurrentThreadId();
        const Thread* thread = Thread::Find(threadId);
        threadName = thread != nullptr ? thread->GetName().CStr() : "";
    }
    std::uint64_t threadId = 0;
    std::string threadName;
};

class DX11ShedulerThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DAL_Device::SelectType(DAL_DEVICE_DX11);
        ASSERT_TRUE(DAL_DX11_Sheduler::Create());
    }
    void TearDown() override
    {
        DAL_DX11_Sheduler::Destroy();
        // Called after every test, including those that never created a GLSL loader.
        DAL_GLSL_Sheduler::Destroy();
    }

    // Polls the log instead of waiting on a job, because WaitUntilDone makes a job more urgent and
    // could change the very order under test.
    void WaitForEntries(std::size_t count)
    {
        while (log_.Ids().size() < count)
            Platform::YieldThread();
    }

    // The GLSL loader is given a pointer to this context. TearDown stops the loader before the
    // fixture's members are destroyed.
    FakeLoaderContext glContext_;
    RecordingJob::Log log_;
};
} // namespace

TEST_F(DX11ShedulerThreadsTest, OneLoaderPerKindAndCountersStartAfresh)
{
    // SetUp has already started the DX11 loader, so a second one is refused.
    EXPECT_FALSE(DAL_DX11_Sheduler::Create());
    EXPECT_EQ(DAL_ShedulerLoader::NextPriority(DAL_ShedulerKind::DX11), 65536u);
    EXPECT_EQ(DAL_ShedulerLoader::NextPriority(DAL_ShedulerKind::DX11), 65537u);
    ASSERT_TRUE(DAL_GLSL_Sheduler::Create(&glContext_));
    EXPECT_EQ(DAL_ShedulerLoader::NextPriority(DAL_ShedulerKind::GLSL), 65536u);
    // The GLSL number taken in between leaves the DX11 count alone: it goes from 65537 straight to
    // 65538.
    EXPECT_EQ(DAL_ShedulerLoader::NextPriority(DAL_ShedulerKind::DX11), 65538u);
}

// Each call goes to the loader of the kind current at that moment.
TEST_F(DX11ShedulerThreadsTest, JobsRunOnTheLoaderOfTheCurrentDeviceKind)
{
    ASSERT_TRUE(DAL_GLSL_Sheduler::Create(&glContext_));
    ThreadNoteJob job;
    job.Schedule(0);
    job.WaitUntilDone();
    EXPECT_EQ(job.threadName, "DAL-DX11 Sheduler");

    // Both loaders are running; changing the selected kind is enough to send the same job object
    // to the other one.
    DAL_Device::SelectType(DAL_DEVICE_GLSL);
    job.Schedule(0);
    job.WaitUntilDone();
    EXPECT_EQ(job.threadName, "DAL-GLSL Sheduler");
    DAL_Device::SelectType(DAL_DEVICE_DX11);
}

TEST_F(DX11ShedulerThreadsTest, JobsRunInSubmissionOrderWithoutWaits)
{
    BlockingJob blocker;
    blocker.Schedule(0);
    // Once started is set, the blocker has left the queue and occupies the loader, so the jobs
    // below pile up in a known order.
    blocker.started.Wait();
    RecordingJob a(log_, 1), b(log_, 2), c(log_, 3);
    a.Schedule(10);
    b.Schedule(20);
    c.Schedule(30);
    blocker.release.Set();
    WaitForEntries(3);
    EXPECT_EQ(log_.Ids(), (std::vector<int>{1, 2, 3}));
}

// The waited job has reached the floor before the loader sees it; one bubble
// pass per step moves it one place forward.
TEST_F(DX11ShedulerThreadsTest, AWaitedJobOvertakesOnePlacePerStep)
{
    BlockingJob blocker;
    blocker.Schedule(0);
    blocker.started.Wait();
    std::vector<std::unique_ptr<RecordingJob>> jobs;
    for (int id = 0; id < 5; ++id)
    {
        jobs.push_back(std::make_unique<RecordingJob>(log_, id));
        jobs.back()->Schedule(0);
    }
    RecordingJob urgent(log_, 9);
    urgent.Schedule(0);
    // The wait needs a thread of its own, since it cannot end before this thread releases the
    // blocker.
    std::thread waiter([&urgent] { urgent.WaitUntilDone(); });
    while (urgent.GetTicket().GetPriority() > DAL_ShedulerTicket::kPriorityFloor)
        Platform::YieldThread();
    blocker.release.Set();
    waiter.join();
    WaitForEntries(6);
    // The queue starts as 0 1 2 3 4 9. One pass gives 0 1 2 3 9 4 and 0 runs; the next gives 1 2 9
    // 3 4 and 1 runs; the third gives 9 2 3 4, so 9 runs before 2.
    EXPECT_EQ(log_.Ids(), (std::vector<int>{0, 1, 9, 2, 3, 4}));
}

TEST_F(DX11ShedulerThreadsTest, DeletingAQueuedJobReturnsOnlyAfterItsRun)
{
    BlockingJob blocker;
    blocker.Schedule(0);
    blocker.started.Wait();
    auto* job = new RecordingJob(log_, 4);
    job->Schedule(44);
    std::atomic<bool> deleted{false};
    std::thread deleter([&] {
        delete job;
        deleted.store(true);
    });
    // Holds however far the deleter has got, because the job cannot run while the blocker has the
    // loader.
    EXPECT_FALSE(deleted.load());
    blocker.release.Set();
    deleter.join();
    ASSERT_EQ(log_.Ids(), (std::vector<int>{4}));
    // The job object is gone by now, so its argument is read from the log, which outlives it.
    EXPECT_EQ(log_.entries[0].argument, 44u);
}

TEST_F(DX11ShedulerThreadsTest, StoppingRunsEveryQueuedJob)
{
    BlockingJob blocker;
    blocker.Schedule(0);
    blocker.started.Wait();
    std::vector<std::unique_ptr<RecordingJob>> jobs;
    for (int id = 0; id < 6; ++id)
    {
        jobs.push_back(std::make_unique<RecordingJob>(log_, id));
        jobs.back()->Schedule(0);
    }
    // Stopping has to wait for the blocker, so it runs on another thread while this one is free to
    // release it.
    std::thread stopper([] { DAL_DX11_Sheduler::Destroy(); });
    blocker.release.Set();
    stopper.join();
    EXPECT_EQ(log_.Ids(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (const auto& job : jobs)
        EXPECT_FALSE(job->GetTicket().IsPending());
    EXPECT_EQ(DAL_DX11_Sheduler::Instance(), nullptr);
}

TEST_F(DX11ShedulerThreadsTest, AnIdleLoaderPausesAndASubmissionWakesIt)
{
    ThreadNoteJob note;
    note.Schedule(0);
    note.WaitUntilDone();
    const Thread* loader = Thread::Find(note.threadId);
    ASSERT_NE(loader, nullptr);
    // Waits for the loader to be really paused; otherwise the next submission might be picked up
    // without any wake-up.
    while (loader->GetPauseState() != Thread::kPaused)
        Platform::YieldThread();
    RecordingJob job(log_, 1);
    job.Schedule(7);
    WaitForEntries(1);
    EXPECT_EQ(log_.entries[0].argument, 7u);
}
