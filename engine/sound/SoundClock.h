#pragma once

#include <cstdint>

// The counter the sound system measures time with. Devices take the
// performance counter; tests hand in a clock they set themselves.
class SoundClock
{
public:
    virtual ~SoundClock() = default;
    virtual std::uint64_t GetCounter() const = 0;
    // Counter ticks per second.
    virtual std::uint64_t GetFrequency() const = 0;

    // The platform's performance counter.
    static const SoundClock& Performance();
};
