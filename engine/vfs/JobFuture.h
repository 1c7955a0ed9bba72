#pragma once

#include "core/ActiveJob.h"
#include "core/SharedRef.h"

// The caller's handle on a job posted to a worker: it waits for the job and
// reads the result the job stored. Job and result are shared with the job,
// so either side may go first. An empty future holds no job.
template <typename T>
class JobFuture
{
public:
    JobFuture() = default;
    JobFuture(SharedRef<ActiveJob> job, SharedRef<T> result) : job_(std::move(job)), result_(std::move(result)) {}

    bool IsEmpty() const { return !job_; }
    bool IsDone() const { return job_ && job_->GetState() != ActiveJob::kPending; }
    void Wait() const
    {
        if (job_)
            job_->Wait();
    }
    // Waits for the job; a default value for an empty future.
    T Get() const
    {
        if (!job_)
            return T();
        job_->Wait();
        return *result_;
    }

private:
    SharedRef<ActiveJob> job_;
    SharedRef<T> result_;
};
