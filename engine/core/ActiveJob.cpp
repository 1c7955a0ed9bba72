#include "core/ActiveJob.h"

ActiveJob::ActiveJob()
{
    // Manual reset: the record ends once, and every waiter must see it.
    ended_.Create(nullptr, false, true);
    lock_.Create();
}

void ActiveJob::SetCallback(const CompletionCallback& callback)
{
    CriticalSectionGuard guard(lock_);
    callback_ = callback;
    const std::int32_t state = GetState();
    if (IsSignalled() && (state == kCancelled || state == kFinished))
        NotifyCallback();
}

void ActiveJob::ClearCallback()
{
    CriticalSectionGuard guard(lock_);
    callback_ = CompletionCallback{};
}

void ActiveJob::NotifyCallback()
{
    CriticalSectionGuard guard(lock_);
    if (callback_.function != nullptr)
        callback_.function(callback_.object, GetState());
}

bool ActiveJob::IsActive() const
{
    const std::int32_t state = GetState();
    return state != 0 && state != kNothingToRun;
}

void ActiveJob::Wait()
{
    if (!IsSignalled())
        ended_.Wait();
}

void ActiveJob::Finish(std::int32_t state)
{
    CriticalSectionGuard guard(lock_);
    state_.store(state, std::memory_order_release);
    // Waiters wake after the callback, so they see what it did.
    NotifyCallback();
    signalled_.store(1, std::memory_order_release);
    ended_.Set();
}
