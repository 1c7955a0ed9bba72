#pragma once

#include <cstdint>

// The output limiter's settings and the five voice-group gains it steers.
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
