#pragma once

#include <cstdint>

// Time as the sound thread sees it: the counter that dates released cache
// entries, and the pause a decoder takes while it waits for a read in
// flight. The system clock serves unless another is installed.
class SoundClock
{
public:
    virtual ~SoundClock() = default;

    virtual std::uint64_t Now() const = 0;
    virtual std::uint64_t TicksPerSecond() const = 0;
    // 0 yields the processor; anything else sleeps that many milliseconds.
    virtual void Pause(std::uint32_t milliseconds) const = 0;
};

const SoundClock& GetSoundClock();
// Null puts the system clock back. Only while no decoder runs.
void SetSoundClock(const SoundClock* clock);
