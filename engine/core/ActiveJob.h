#pragma once

#include "core/CriticalSection.h"
#include "core/Event.h"

#include <atomic>
#include <cstdint>

// A unit of work: function(object).
struct JobDelegate
{
    void* object = nullptr;
    void (*function)(void* object) = nullptr;
};

// Whom to tell that a job ended: function(object, final state).
struct CompletionCallback
{
    void* object = nullptr;
    void (*function)(void* object, std::int32_t state) = nullptr;
};

// Completion record of a posted job: the poster waits on it, cancels it, or
// hears back through its callback, which runs on the worker thread.
class ActiveJob
{
public:
    static constexpr std::int32_t kPending = 1;
    static constexpr std::int32_t kCancelled = 2;
    static constexpr std::int32_t kFinished = 3;
    static constexpr std::int32_t kNothingToRun = 4;

    ActiveJob();
    ActiveJob(const ActiveJob&) = delete;
    ActiveJob& operator=(const ActiveJob&) = delete;

    // On a record that already ended cancelled or finished, the new callback
    // is called at once, on the calling thread.
    void SetCallback(const CompletionCallback& callback);
    void ClearCallback();
    void NotifyCallback();

    bool IsActive() const;
    std::int32_t GetState() const { return state_.load(std::memory_order_acquire); }
    bool IsSignalled() const { return signalled_.load(std::memory_order_acquire) != 0; }

    // Asks the worker not to run the job if it has not started it yet.
    void RequestCancel() { cancelRequest_.store(1, std::memory_order_release); }
    bool IsCancelRequested() const { return cancelRequest_.load(std::memory_order_acquire) != 0; }

    // Blocks until the state is final; any number of threads may wait.
    void Wait();

    // The worker's side: records the final state, calls the callback and
    // then releases the waiters, all under the record's lock so that a
    // callback set meanwhile is called exactly once.
    void Finish(std::int32_t state);

private:
    CompletionCallback callback_;
    std::atomic<std::int32_t> state_{kPending};
    std::atomic<std::int32_t> signalled_{0};
    std::atomic<std::int32_t> cancelRequest_{0};
    Event ended_;
    CriticalSection lock_;
};
