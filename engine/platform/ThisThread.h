#pragma once

#include <cstdint>

// Services for the calling thread.
namespace ThisThread
{
    // The kernel's id of the calling thread.
    std::uint64_t Id();

    void SleepMilliseconds(std::uint32_t milliseconds);

    // Gives the rest of the time slice to another ready thread.
    void Yield();
}
