#pragma once

#include "sound/SoundClock.h"

#include <atomic>
#include <cstdint>
#include <thread>

// A sound clock that stands still until the test moves it, and whose pauses
// only yield; installed for the object's lifetime.
class FakeSoundClock final : public SoundClock
{
public:
    static constexpr std::uint64_t kTicksPerSecond = 1000;

    FakeSoundClock() { SetSoundClock(this); }
    ~FakeSoundClock() override { SetSoundClock(nullptr); }
    FakeSoundClock(const FakeSoundClock&) = delete;
    FakeSoundClock& operator=(const FakeSoundClock&) = delete;

    std::uint64_t Now() const override { return now_.load(); }
    std::uint64_t TicksPerSecond() const override { return kTicksPerSecond; }
    void Pause(std::uint32_t) const override
    {
        pauses_.fetch_add(1);
        std::this_thread::yield();
    }

    void AdvanceSeconds(std::uint64_t seconds) { now_.fetch_add(seconds * kTicksPerSecond); }
    std::uint64_t Pauses() const { return pauses_.load(); }

private:
    std::atomic<std::uint64_t> now_{1000000};
    mutable std::atomic<std::uint64_t> pauses_{0};
};
