#pragma once

#include "core/EventListener.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A listener that copies each event record (of type T) as it arrives on a
// service's worker, so the test thread can wait for them. An optional hook
// runs inside the handler, on the worker.
template <typename T>
class EventRecorder : public EventListener
{
public:
    void OnEvent(void* eventData) override
    {
        if (hook)
            hook();
        std::lock_guard<std::mutex> guard(lock_);
        events_.push_back(*static_cast<T*>(eventData));
        threads_.push_back(std::this_thread::get_id());
        arrived_.notify_all();
    }

    // The events once there are at least count; fails the wait after a
    // minute so that a lost event ends the test instead of hanging it.
    std::vector<T> WaitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> guard(lock_);
        arrived_.wait_for(guard, std::chrono::minutes(1), [&] { return events_.size() >= count; });
        return events_;
    }

    std::vector<T> Events()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return events_;
    }

    // The thread each event arrived on.
    std::vector<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return threads_;
    }

    std::function<void()> hook;

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<T> events_;
    std::vector<std::thread::id> threads_;
};

// Lets a test hold a worker inside a handler until it opens the gate.
class Gate
{
public:
    void WaitInside()
    {
        std::unique_lock<std::mutex> guard(lock_);
        inside_ = true;
        changed_.notify_all();
        changed_.wait_for(guard, std::chrono::minutes(1), [&] { return open_; });
    }

    void WaitUntilInside()
    {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait_for(guard, std::chrono::minutes(1), [&] { return inside_; });
    }

    void Open()
    {
        std::lock_guard<std::mutex> guard(lock_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool inside_ = false;
    bool open_ = false;
};
