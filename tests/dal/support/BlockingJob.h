#pragma once

#include "dal/DAL_ShedulerJob.h"

#include <atomic>
#include <thread>

// Holds the loader thread until released, so that jobs queued behind it are
// seen before they run.
class BlockingJob : public DAL_ShedulerJob
{
public:
    ~BlockingJob() override
    {
        Open();
        WaitUntilDone();
    }
    void Execute(std::uint32_t) override
    {
        running_.store(true);
        while (!open_.load())
            std::this_thread::yield();
    }
    void HoldLoader()
    {
        Schedule(1);
        while (!running_.load())
            std::this_thread::yield();
    }
    void Open() { open_.store(true); }

private:
    std::atomic<bool> running_{false};
    std::atomic<bool> open_{false};
};
