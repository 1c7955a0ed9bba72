#include "sound/OutputLimiter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
    constexpr float kUnchangedTolerance = 0.0001f;
    constexpr float kMinThreshold = 0.01f;
    constexpr float kMaxThreshold = 1.0f;

    bool Near(float a, float b)
    {
        return std::fabs(a - b) <= kUnchangedTolerance;
    }
}

OutputLimiter::Change OutputLimiter::Configure(float threshold, float second, float holdTime, float fourth)
{
    if (Near(threshold, threshold_) && Near(second, second_) && Near(holdTime, holdTime_) && Near(fourth, fourth_))
        return Change::None;
    if (threshold < 0.0f && second < 0.0f && holdTime < 0.0f && fourth < 0.0f)
    {
        threshold_ = second_ = holdTime_ = fourth_ = -1.0f;
        Reset();
        return Change::SwitchedOff;
    }
    threshold_ = std::clamp(threshold, kMinThreshold, kMaxThreshold);
    second_ = std::max(second, 0.0f);
    holdTime_ = std::max(holdTime, 0.0f);
    fourth_ = std::min(std::max(fourth, 0.0f), threshold_ / 10.0f);
    return Change::Set;
}

bool OutputLimiter::IsOn() const
{
    return threshold_ >= 0.0f || second_ >= 0.0f || holdTime_ >= 0.0f || fourth_ >= 0.0f;
}

void OutputLimiter::GetSettings(float& threshold, float& second, float& holdTime, float& fourth) const
{
    threshold = threshold_;
    second = second_;
    holdTime = holdTime_;
    fourth = fourth_;
}

float OutputLimiter::GetGroupGain(std::uint32_t group) const
{
    return gains_[std::min(group, kGroupCount - 1)];
}

void OutputLimiter::Reset()
{
    std::fill(std::begin(gains_), std::end(gains_), 1.0f);
    std::fill(std::begin(history_), std::end(history_), 0.0f);
    lastStepTime_ = 0;
    lastLoudTime_ = 0;
}
