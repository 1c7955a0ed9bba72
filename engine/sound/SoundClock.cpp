#include "sound/SoundClock.h"

#include "core/Platform.h"

namespace
{
    class PerformanceClock final : public SoundClock
    {
    public:
        std::uint64_t GetCounter() const override { return Platform::GetPerformanceCounter(); }
        std::uint64_t GetFrequency() const override { return Platform::GetPerformanceFrequency(); }
    };
}

const SoundClock& SoundClock::Performance()
{
    static const PerformanceClock clock;
    return clock;
}
