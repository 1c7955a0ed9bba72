#pragma once

#include "sound/SoundManager.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// Holds the sound thread between two of its steps until the test lets it
// take the next one, so that a test sees exactly what each step did; or
// lets it run freely, for calls that wait for the thread.
class SoundStepGate
{
public:
    // The manager's pacer.
    SoundManager::StepPacer Pacer();
    // Threads started from now on stop after their first step.
    void Close();
    // Stops the thread after the step it is in, and waits until it is held
    // there; at once when it is held already.
    void Hold();
    // Lets the held thread take more steps, and waits until it did.
    void Step(int steps = 1);
    // Until the next Hold the thread runs freely; the manager's Stop needs
    // this.
    void Open();

private:
    void Arrive();

    std::mutex lock_;
    std::condition_variable changed_;
    // Ends of steps reached, and those the thread was let past; the thread
    // is held while it reached more than it was let past.
    int arrived_ = 0;
    int released_ = 0;
    bool open_ = false;
};

// Steps the held thread until the condition holds, at most limit steps;
// false when it never did. Between steps the other threads get their turn:
// files load on the resource manager's worker.
template <typename Condition>
bool StepUntil(SoundStepGate& gate, Condition condition, int limit = 100000)
{
    for (int step = 0; step < limit; ++step)
    {
        if (condition())
            return true;
        gate.Step();
        std::this_thread::yield();
    }
    return condition();
}
