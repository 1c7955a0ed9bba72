/*
 * Turns the measured output peaks into one gain per voice group. Configure sets when the limiter
 * acts, and each Step puts the newest peak into a short history, compares the average with the
 * threshold and moves the gains along their group's curve by the time passed. The gains last until
 * the next Step or Reset, and GetGroupGain reads them.
 */
#include "sound/OutputLimiter.h"

#include "sound/OutputMeter.h"
#include "sound/SAL_MeterData.h"
#include "sound/SoundClock.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
    constexpr float kUnchangedTolerance = 0.0001f;
    constexpr float kMinThreshold = 0.01f;
    constexpr float kMaxThreshold = 1.0f;
    // The floor also keeps recovery possible: raising multiplies, so a gain of 0 would stay 0.
    constexpr float kMinGain = 0.075f;
    constexpr float kMaxGain = 1.0f;
    constexpr std::uint32_t kAveragedPeaks = 4;
    constexpr double kPartialStepMinimum = 0.0001;
    // A stalled thread must not make the step loops run for every 10 ms of
    // the stall; after 10 s of loudness or quiet the gains have long settled.
    constexpr double kMaxStepMilliseconds = 10000.0;

    struct GroupCurve
    {
        double lowerStepMilliseconds;
        // Single-precision constants raised to a power in double precision.
        float lowerBase;
        double raiseStepMilliseconds;
    };

    constexpr GroupCurve kGroupCurves[OutputLimiter::kGroupCount] = {
        {90.0, 0.995f, 30.0}, {50.0, 0.985f, 30.0}, {20.0, 0.975f, 40.0}, {10.0, 0.973f, 50.0}, {10.0, 0.97f, 50.0},
    };

    const GroupCurve& CurveOf(std::uint32_t group)
    {
        return kGroupCurves[std::min(group, OutputLimiter::kGroupCount - 1)];
    }

    // g x base^e with e = 2g clamped to 0.25..2: loud output pulls high gains
    // down faster than low ones.
    double LoweredOnce(float gain, float base)
    {
        // With base 0.97 a gain of 1.0 gets exponent 2 and drops to 0.9409, while 0.1 gets 0.25
        // and drops only to about 0.0992.
        const float exponent = std::clamp(2.0f * gain, 0.25f, 2.0f);
        return gain * std::pow(static_cast<double>(base), static_cast<double>(exponent));
    }

    // g x f with f = (1 - g) x 1.25 clamped to 1.004..1.008.
    double RaisedOnce(float gain)
    {
        // Gains below about 0.194 grow by 0.8 percent per step and those above about 0.197 by 0.4
        // percent: 0.1 becomes 0.1008 and 0.5 becomes 0.502.
        const double factor = std::clamp((1.0 - gain) * 1.25, 1.004, 1.008);
        return gain * factor;
    }

    template <typename Once>
    float Advance(float gain, double milliseconds, double stepMilliseconds, Once once)
    {
        // Whole steps compound and the rest is a linear share of one more step, so the result
        // depends little on how often Step runs. With steps of 50 ms, 120 ms make two full steps
        // and 40 percent of a third.
        double remaining = milliseconds;
        for (; remaining >= stepMilliseconds; remaining -= stepMilliseconds)
            gain = static_cast<float>(once(gain));
        if (remaining > kPartialStepMinimum)
            gain = static_cast<float>(gain + (once(gain) - gain) * remaining / stepMilliseconds);
        return gain;
    }

    bool Near(float a, float b)
    {
        return std::fabs(a - b) <= kUnchangedTolerance;
    }
}

OutputLimiter::Change OutputLimiter::Configure(float threshold, float second, float holdTime, float fourth)
{
    // The comparison is with the clamped values. A threshold of 1.5 is stored as 1.0, so asking
    // for 1.5 again counts as a change.
    if (Near(threshold, threshold_) && Near(second, second_) && Near(holdTime, holdTime_) && Near(fourth, fourth_))
        return Change::None;
    if (threshold < 0.0f && second < 0.0f && holdTime < 0.0f && fourth < 0.0f)
    {
        threshold_ = second_ = holdTime_ = fourth_ = -1.0f;
        Reset();
        return Change::SwitchedOff;
    }
    // One setting of 0 or more is enough to get here, and negative ones are then raised to their
    // minimum: a threshold of -1 becomes 0.01.
    threshold_ = std::clamp(threshold, kMinThreshold, kMaxThreshold);
    second_ = std::max(second, 0.0f);
    holdTime_ = std::max(holdTime, 0.0f);
    // Uses the threshold as just clamped, so it must come after it. A threshold of 0.5 allows at
    // most 0.05.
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

bool OutputLimiter::Step(OutputMeter& meter, const SAL_MeterData& measured, const SoundClock& clock)
{
    if (!meter.IsMeterRunning())
    {
        meter.StartMeter();
        Reset();
        return false;
    }

    const std::uint64_t now = clock.Now();
    const double frequency = static_cast<double>(clock.TicksPerSecond());
    // A lastStepTime_ of 0 marks the first step after a Reset. No time has passed for it, so the
    // gains stay put.
    double milliseconds = 0.0;
    if (lastStepTime_ != 0 && frequency > 0.0)
        milliseconds = std::min(static_cast<double>(now - lastStepTime_) / frequency * 1000.0, kMaxStepMilliseconds);
    lastStepTime_ = now;

    float peak = 0.0f;
    const std::uint32_t channels = std::min(measured.channelCount, SAL_MeterData::kMaxChannels);
    for (std::uint32_t channel = 0; channel < channels; ++channel)
        peak = std::max(peak, measured.peak[channel]);
    // Shifts the history by one and drops the oldest peak. Copying from the back keeps the
    // overlapping ranges from overwriting each other.
    std::copy_backward(history_, history_ + kHistoryLength - 1, history_ + kHistoryLength);
    history_[0] = peak;

    float sum = 0.0f;
    for (std::uint32_t i = 0; i < kAveragedPeaks; ++i)
        sum += history_[i];
    // After silence a steady peak of 1.0 averages 0.25, 0.5, then 0.75, so it passes a threshold
    // of 0.5 on the third step.
    const float average = sum * 0.25f;

    // Quiet output within the hold time takes neither branch and the gains rest. holdTime_ counts
    // seconds, while the curves count milliseconds.
    if (average > threshold_)
    {
        lastLoudTime_ = now;
        for (std::uint32_t group = 0; group < kGroupCount; ++group)
            gains_[group] = LowerGain(group, gains_[group], milliseconds);
    }
    else if (frequency > 0.0 && static_cast<double>(now - lastLoudTime_) / frequency > holdTime_)
    {
        for (std::uint32_t group = 0; group < kGroupCount; ++group)
            gains_[group] = RaiseGain(group, gains_[group], milliseconds);
    }

    // LowerGain and RaiseGain do not limit their results. A gain of 1.0 raised to 1.004 comes back
    // to 1.0 here.
    for (float& gain : gains_)
        gain = std::clamp(gain, kMinGain, kMaxGain);
    return true;
}

float OutputLimiter::LowerGain(std::uint32_t group, float gain, double milliseconds)
{
    const GroupCurve& curve = CurveOf(group);
    return Advance(gain, milliseconds, curve.lowerStepMilliseconds,
                   [&curve](float g) { return LoweredOnce(g, curve.lowerBase); });
}

float OutputLimiter::RaiseGain(std::uint32_t group, float gain, double milliseconds)
{
    return Advance(gain, milliseconds, CurveOf(group).raiseStepMilliseconds, RaisedOnce);
}

void OutputLimiter::Reset()
{
    std::fill(std::begin(gains_), std::end(gains_), 1.0f);
    std::fill(std::begin(history_), std::end(history_), 0.0f);
    lastStepTime_ = 0;
    lastLoudTime_ = 0;
}
