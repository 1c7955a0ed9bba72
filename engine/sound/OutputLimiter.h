#pragma once

#include <cstdint>

class OutputMeter;
class SoundClock;
struct SAL_MeterData;

// Ducks the five voice groups while the output peaks pass a threshold and
// raises them again once the output stayed below it for the hold time.
// Group 0 gives way slowest, group 4 fastest.
//
// The limiter is on while any of the four settings is 0 or more; only the
// threshold and the hold time steer it, the second and fourth settings are
// kept and reported.
class OutputLimiter
{
public:
    static constexpr std::uint32_t kGroupCount = 5;
    static constexpr std::uint32_t kHistoryLength = 16;

    enum class Change
    {
        None,
        SwitchedOff,
        Set,
    };

    OutputLimiter() { Reset(); }

    // New values each within 0.0001 of the stored ones change nothing. Four
    // negative values switch the limiter off and reset the gains to 1.0;
    // otherwise the values are clamped into their ranges and stored.
    Change Configure(float threshold, float second, float holdTime, float fourth);
    bool IsOn() const;
    void GetSettings(float& threshold, float& second, float& holdTime, float& fourth) const;

    // Groups above 4 share group 4's gain.
    float GetGroupGain(std::uint32_t group) const;

    // One step on the output just measured; the device runs it once per
    // update while the limiter is on. A step that finds the meter stopped
    // starts it and resets the gains; it returns false, as the voices need
    // nothing then. Otherwise the peak enters the history and the gains move
    // over the time since the previous step.
    bool Step(OutputMeter& meter, const SAL_MeterData& measured, const SoundClock& clock);

    // A group's gain after lowering or raising it for the given time.
    static float LowerGain(std::uint32_t group, float gain, double milliseconds);
    static float RaiseGain(std::uint32_t group, float gain, double milliseconds);

private:
    // Gains back to 1.0, history and timestamps cleared.
    void Reset();

    float threshold_ = -1.0f;
    float second_ = -1.0f;
    float holdTime_ = -1.0f;
    float fourth_ = -1.0f;
    float gains_[kGroupCount] = {};
    float history_[kHistoryLength] = {};
    std::uint64_t lastStepTime_ = 0;
    std::uint64_t lastLoudTime_ = 0;
};
