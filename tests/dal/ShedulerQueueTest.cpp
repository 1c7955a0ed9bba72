/*
 * Drives the scheduler queue by hand, one step at a time, with jobs that log their runs. A
 * submitted ticket waits until a step takes submissions in, makes one bubble pass by priority and
 * pops the front ticket to run it. Since a lower priority value is more urgent, a raised job can
 * be followed forward and the run order predicted exactly. The last test uses no queue steps and
 * schedules a job directly.
 */
#include "dal/DAL_ShedulerLoader.h"
#include "dal/DAL_ShedulerQueue.h"
#include "support/RecordingJob.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class ShedulerQueueTest : public ::testing::Test
{
protected:
    // Queues the jobs' tickets the way a submission does, without a loader.
    void Submit(RecordingJob& job)
    {
        // GetTicket gives const access, while marking and running the ticket change it.
        DAL_ShedulerTicket& ticket = const_cast<DAL_ShedulerTicket&>(job.GetTicket());
        ticket.MarkQueued(DAL_ShedulerKind::DX11, 0);
        queue_.Push(&ticket);
    }

    std::vector<const DAL_ShedulerTicket*> Order() const
    {
        return {queue_.GetPending().begin(), queue_.GetPending().end()};
    }

    // Runs one loader step's worth of queue work: take, one pass, the first.
    const DAL_ShedulerTicket* Step()
    {
        // Submissions must be taken in first, or the pass and the pop would not see them. A null
        // return means that nothing was left, which ends the callers' loops.
        queue_.TakeSubmissions();
        queue_.BubblePass();
        DAL_ShedulerTicket* ticket = queue_.PopFirst();
        if (ticket != nullptr)
        {
            ticket->Execute();
            ticket->MarkDone();
        }
        return ticket;
    }

    RecordingJob::Log log_;
    DAL_ShedulerQueue queue_;
};
} // namespace

TEST_F(ShedulerQueueTest, SubmissionsRunInTheirOrder)
{
    RecordingJob a(log_, 1), b(log_, 2), c(log_, 3);
    Submit(a);
    Submit(b);
    Submit(c);
    while (Step() != nullptr)
    {
    }
    EXPECT_EQ(log_.Ids(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(a.GetTicket().IsPending());
}

// A waited-for job that became the most urgent moves one place per step.
TEST_F(ShedulerQueueTest, AnUrgentJobMovesForwardOnePlacePerStep)
{
    std::vector<std::unique_ptr<RecordingJob>> jobs;
    for (int id = 0; id < 6; ++id)
        jobs.push_back(std::make_unique<RecordingJob>(log_, id));
    for (auto& job : jobs)
        Submit(*job);
    const DAL_ShedulerTicket* urgent = &jobs[5]->GetTicket();
    const_cast<DAL_ShedulerTicket*>(urgent)->RaisePriority();
    for (int i = 0; i < 4; ++i)
        const_cast<DAL_ShedulerTicket*>(urgent)->RaisePriority();
    ASSERT_LT(urgent->GetPriority(), jobs[0]->GetTicket().GetPriority());

    // The pass runs before the pop: 0 1 2 3 4 5 becomes 0 1 2 3 5 4, then 0 leaves, so the urgent
    // job stands at index 3 with 4 behind it. The next two passes give 1 2 5 3 4 and 5 2 3 4.
    EXPECT_EQ(Step(), &jobs[0]->GetTicket());
    EXPECT_EQ(Order().back(), &jobs[4]->GetTicket());
    EXPECT_EQ(Order()[3], urgent);
    EXPECT_EQ(Step(), &jobs[1]->GetTicket());
    EXPECT_EQ(Order()[1], urgent);
    EXPECT_EQ(Step(), urgent);
    while (Step() != nullptr)
    {
    }
    EXPECT_EQ(log_.Ids(), (std::vector<int>{0, 1, 5, 2, 3, 4}));
}

TEST_F(ShedulerQueueTest, RaisingPriorityStopsAtTheFloorAndNeedsAQueuedRun)
{
    RecordingJob job(log_, 1);
    const std::uint32_t idle = job.GetTicket().GetPriority();
    job.RaisePriority();
    EXPECT_EQ(job.GetTicket().GetPriority(), idle);

    Submit(job);
    std::uint32_t previous = job.GetTicket().GetPriority();
    while (previous > DAL_ShedulerTicket::kPriorityFloor)
    {
        job.RaisePriority();
        EXPECT_EQ(job.GetTicket().GetPriority(), previous - DAL_ShedulerTicket::kPriorityStep);
        previous = job.GetTicket().GetPriority();
    }
    job.RaisePriority();
    EXPECT_EQ(job.GetTicket().GetPriority(), previous);
    // The last raise may land below the floor, but by less than one step.
    EXPECT_GT(previous, DAL_ShedulerTicket::kPriorityFloor - DAL_ShedulerTicket::kPriorityStep);
    // Runs the job so that the queue no longer points to its ticket when the local job is
    // destroyed.
    Step();
}

TEST_F(ShedulerQueueTest, WithoutALoaderAScheduledJobRunsAtOnce)
{
    RecordingJob job(log_, 7);
    job.Schedule(42);
    EXPECT_FALSE(job.GetTicket().IsPending());
    ASSERT_EQ(log_.entries.size(), 1u);
    EXPECT_EQ(log_.entries[0].argument, 42u);
}
