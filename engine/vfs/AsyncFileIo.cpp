/*
 * Runs positioned file transfers on one background thread, in the order they were submitted.
 * Submit queues a request and wakes the thread, which performs it with the mutex unlocked and
 * publishes the outcome in the request's atomics. Cancel takes a request out of the queue or waits
 * until it is no longer the running one. The mutex guards the queue, the running request, the stop
 * flag and the hold count.
 */
#include "vfs/AsyncFileIo.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
    void Transfer(AsyncFileRequest& request)
    {
        bool failed = false;
        const std::uint32_t moved =
            request.handle->TransferAt(request.buffer, request.length, request.offset, request.write, failed);
        // A short transfer can never complete; reporting it keeps waiters from
        // waiting for ever on a file that shrank.
        request.failed.store(failed || moved < request.length, std::memory_order_release);
        request.bytes.store(moved, std::memory_order_release);
    }

    class Worker
    {
    public:
        Worker() : thread_([this] { Run(); }) {}
        ~Worker()
        {
            {
                std::lock_guard<std::mutex> guard(mutex_);
                stopping_ = true;
            }
            wake_.notify_all();
            thread_.join();
        }

        void Submit(const std::shared_ptr<AsyncFileRequest>& request)
        {
            {
                std::lock_guard<std::mutex> guard(mutex_);
                queue_.push_back(request);
            }
            wake_.notify_all();
        }

        std::uint64_t FinishedTransfers() const { return finishedCount_.load(std::memory_order_relaxed); }

        void SetHeld(bool held)
        {
            {
                std::lock_guard<std::mutex> guard(mutex_);
                // A count rather than a flag, so with two holds alive the worker resumes only
                // after both are gone.
                holds_ += held ? 1 : -1;
            }
            wake_.notify_all();
        }

        void Cancel(const std::shared_ptr<AsyncFileRequest>& request)
        {
            std::unique_lock<std::mutex> guard(mutex_);
            const auto queued = std::find(queue_.begin(), queue_.end(), request);
            if (queued != queue_.end())
            {
                queue_.erase(queued);
                return;
            }
            // The wait gives up the mutex, which Run needs to clear running_. A request that
            // finished earlier is neither queued nor running and passes at once.
            finished_.wait(guard, [&] { return running_ != request; });
        }

    private:
        void Run()
        {
            std::unique_lock<std::mutex> guard(mutex_);
            for (;;)
            {
                // Stopping overrides a hold, and the loop returns only on an empty queue, so
                // shutdown first carries out the transfers still queued.
                wake_.wait(guard, [this] { return stopping_ || (!queue_.empty() && holds_ == 0); });
                if (queue_.empty())
                    return;
                // Done under the same lock as the pop, so Cancel finds the request either in the
                // queue or here, never in between.
                running_ = queue_.front();
                queue_.pop_front();
                guard.unlock();
                Transfer(*running_);
                // Stored after failed and bytes, so a reader that loads done with acquire and sees
                // true also sees the outcome.
                running_->done.store(true, std::memory_order_release);
                finishedCount_.fetch_add(1, std::memory_order_relaxed);
                guard.lock();
                running_.reset();
                finished_.notify_all();
            }
        }

        std::mutex mutex_;
        std::condition_variable wake_;
        std::condition_variable finished_;
        std::deque<std::shared_ptr<AsyncFileRequest>> queue_;
        std::shared_ptr<AsyncFileRequest> running_;
        bool stopping_ = false;
        int holds_ = 0;
        std::atomic<std::uint64_t> finishedCount_{0};
        // Declared last because Run starts during construction and uses the members above.
        std::thread thread_;
    };

    Worker& GetWorker()
    {
        static Worker worker;
        return worker;
    }
}

void AsyncFileIo::Submit(const std::shared_ptr<AsyncFileRequest>& request)
{
    GetWorker().Submit(request);
}

void AsyncFileIo::Cancel(const std::shared_ptr<AsyncFileRequest>& request)
{
    GetWorker().Cancel(request);
}

std::uint64_t AsyncFileIo::FinishedTransfers()
{
    return GetWorker().FinishedTransfers();
}

AsyncFileIo::Hold::Hold()
{
    GetWorker().SetHeld(true);
}

AsyncFileIo::Hold::~Hold()
{
    GetWorker().SetHeld(false);
}
