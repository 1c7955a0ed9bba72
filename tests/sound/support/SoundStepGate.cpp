/*
 * Passes control between the sound thread and the test with two counters under one lock: the
 * thread blocks in Arrive, and Step lets it through and waits for the next arrival.
 */
#include "support/SoundStepGate.h"

SoundManager::StepPacer SoundStepGate::Pacer()
{
    return [this](std::int32_t) { Arrive(); };
}

void SoundStepGate::Arrive()
{
    std::unique_lock<std::mutex> guard(lock_);
    ++arrived_;
    changed_.notify_all();
    changed_.wait(guard, [this] { return open_ || released_ >= arrived_; });
    // After an open run this catches up, so Hold waits for a fresh arrival.
    released_ = arrived_;
}

void SoundStepGate::Close()
{
    std::lock_guard<std::mutex> guard(lock_);
    open_ = false;
}

void SoundStepGate::Hold()
{
    std::unique_lock<std::mutex> guard(lock_);
    open_ = false;
    changed_.wait(guard, [this] { return arrived_ > released_; });
}

void SoundStepGate::Step(int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        std::unique_lock<std::mutex> guard(lock_);
        // Held at arrival 3, a step releases 3 and returns at 4.
        const int target = arrived_ + 1;
        released_ = arrived_;
        changed_.notify_all();
        changed_.wait(guard, [&] { return arrived_ >= target; });
    }
}

void SoundStepGate::Open()
{
    std::lock_guard<std::mutex> guard(lock_);
    open_ = true;
    changed_.notify_all();
}
