#pragma once

#include "sound/SoundClock.h"

#include <atomic>
#include <cstdint>
#include <thread>

// A millisecond sound clock that stands still until the test moves it, and
// whose pauses only yield.
class FakeSoundClock final : public SoundClock
{
public:
    static constexpr std::uint64_t kTicksPerSecond = 1000;

    std::uint64_t Now() const override { return counter.load(); }
    std::uint64_t TicksPerSecond() const override { return kTicksPerSecond; }
    void Pause(std::uint32_t) const override
    {
        pauses_.fetch_add(1);
        std::this_thread::yield();
    }

    void AdvanceSeconds(std::uint64_t seconds) { counter.fetch_add(seconds * kTicksPerSecond); }
    std::uint64_t Pauses() const { return pauses_.load(); }

    std::atomic<std::uint64_t> counter{1000};

private:
    mutable std::atomic<std::uint64_t> pauses_{0};
};

// The sound system's own timing (file cache ages, decoder pauses) runs on
// the clock while this lives.
class InstalledSoundClock
{
public:
    explicit InstalledSoundClock(const SoundClock& clock) { SetSoundClock(&clock); }
    ~InstalledSoundClock() { SetSoundClock(nullptr); }
    InstalledSoundClock(const InstalledSoundClock&) = delete;
    InstalledSoundClock& operator=(const InstalledSoundClock&) = delete;
};
