/*
 * Serves time and pauses from the platform's performance counter, yield and sleep until
 * SetSoundClock installs another clock.
 */
#include "sound/SoundClock.h"

#include "core/Platform.h"

#include <atomic>

namespace
{
    class SystemSoundClock final : public SoundClock
    {
    public:
        std::uint64_t Now() const override { return Platform::GetPerformanceCounter(); }
        std::uint64_t TicksPerSecond() const override { return Platform::GetPerformanceFrequency(); }
        void Pause(std::uint32_t milliseconds) const override
        {
            if (milliseconds == 0)
                Platform::YieldThread();
            else
                Platform::Sleep(milliseconds);
        }
    };

    const SystemSoundClock systemClock;
    // Not owned: an installed clock must live until it is replaced and no caller still uses it.
    std::atomic<const SoundClock*> installed{nullptr};
}

const SoundClock& GetSoundClock()
{
    // Pairs with the release store, so the clock's construction is visible along with its pointer.
    const SoundClock* clock = installed.load(std::memory_order_acquire);
    return clock ? *clock : systemClock;
}

void SetSoundClock(const SoundClock* clock)
{
    installed.store(clock, std::memory_order_release);
}
