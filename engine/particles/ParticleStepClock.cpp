/*
 * Converts elapsed clock time into whole steps, with lastStepTime_ marking the time already used
 * up.
 */
#include "particles/ParticleStepClock.h"

#include <cmath>

namespace
{
constexpr float kStepClockMillisecondsPerSecond = 1000.0f;
} // namespace

std::uint32_t ParticleStepClock::StepLength(float speed)
{
    if (!std::isfinite(speed) || speed <= 0.0f)
        return 0;
    // At speed 1 this is 33.33, cut to 33 ms.
    const float length = kStepClockMillisecondsPerSecond / (speed * kStepsPerSecond);
    if (!(length >= 1.0f))
        return 1;
    // A tiny speed gives a step longer than the clock can count: never due.
    if (length >= 4294967295.0f)
        return 0;
    return static_cast<std::uint32_t>(length);
}

std::int32_t ParticleStepClock::Advance(std::uint32_t now, float speed, bool playing)
{
    if (lastStepTime_ == 0)
    {
        lastStepTime_ = now;
        return 1;
    }
    const std::uint32_t length = StepLength(speed);
    if (length == 0)
    {
        lastStepTime_ = now;
        return 0;
    }
    // Unsigned subtraction stays right when the clock wraps. Only whole steps are consumed: 100 ms
    // at length 33 gives 3 steps and leaves 1 ms for the next call.
    const std::uint32_t due = (now - lastStepTime_) / length;
    lastStepTime_ += due * length;
    std::int32_t steps = static_cast<std::int32_t>(due > static_cast<std::uint32_t>(kMostSteps) ? kMostSteps : due);
    if (due > static_cast<std::uint32_t>(kMostSteps))
        lastStepTime_ = now;
    return playing ? steps : 0;
}
