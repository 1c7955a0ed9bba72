#pragma once

#include "core/Event.h"
#include "core/Thread.h"

#include <cstdint>

// What the worker owners share: their thread's step function and the idle
// policy (look, wait a little, look again, then pause until the next post).
// Posters set the owner's post event, so a post during the little wait ends
// it at once instead of waiting out the time.
namespace WorkerCycle
{
    constexpr std::uint32_t kStackSize = 0x20000;
    constexpr std::uint32_t kIdleMilliseconds = 10;

    // The step function of an owner's thread: one Owner::Step per call.
    template <typename Owner>
    std::int64_t Step(void* owner, std::int32_t value)
    {
        if (owner == nullptr && value == 0)
            return -1;
        static_cast<Owner*>(owner)->Step();
        return 0;
    }

    // drain() moves queued work into the owner's hands and tells whether it
    // found any. False means the worker asked to pause after this step.
    template <typename Drain>
    bool FindWork(Thread& worker, Event& posted, Drain drain)
    {
        if (drain())
            return true;
        if (!worker.IsStopRequested())
            posted.WaitFor(kIdleMilliseconds);
        if (drain())
            return true;
        worker.RequestPause();
        // A post whose Resume came before the request is visible now.
        if (!drain())
            return false;
        worker.Resume();
        return true;
    }
}
