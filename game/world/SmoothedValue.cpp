/*
 * Moves a value towards its target over successive updates. In physical mode SetTarget sets a
 * starting velocity that Update brakes to zero; otherwise Update closes a share of the gap on each
 * call. Init and InitTimed choose the mode and its time.
 */
#include "game/world/SmoothedValue.h"

#include <algorithm>
#include <cmath>

void SmoothedValue::Init(float value, bool physical)
{
    InitTimed(value, physical, 1.0f);
}

void SmoothedValue::InitTimed(float value, bool physical, float time)
{
    physical_ = physical;
    time_ = std::max(time, 0.0f);
    Reset(value);
}

void SmoothedValue::Reset(float value)
{
    acceleration_ = 0.0f;
    velocity_ = 0.0f;
    current_ = value;
    target_ = value;
}

void SmoothedValue::SetTarget(float value)
{
    if (value == target_)
        return;
    target_ = value;
    if (!physical_)
        return;
    if (time_ == 0.0f)
    {
        current_ = value;
        acceleration_ = 0.0f;
        velocity_ = 0.0f;
        return;
    }
    // Braking evenly from this velocity covers the gap in time_: a gap of 10 in 2 seconds gives
    // acceleration 5 and velocity 10, and 10 * 2 - 5 * 2 * 2 / 2 is 10.
    acceleration_ = 2.0f * (value - current_) / (time_ * time_);
    velocity_ = acceleration_ * time_;
}

float SmoothedValue::Update(float dt)
{
    if (physical_)
    {
        const float slowed = velocity_ - acceleration_ * dt;
        const bool moving = (acceleration_ > 0.0f && slowed > 0.0f) || (acceleration_ < 0.0f && slowed < 0.0f);
        if (moving)
        {
            velocity_ = slowed;
            current_ += slowed * dt;
        }
        else
        {
            velocity_ = 0.0f;
            acceleration_ = 0.0f;
            current_ = target_;
        }
        return current_;
    }
    if (AtTarget())
    {
        current_ = target_;
        return current_;
    }
    // A larger time_ closes the gap faster here: with time_ at 1, a dt of 0.015 covers about half.
    const float share = std::clamp(time_ * dt * 33.3333f, 0.0f, 1.0f);
    current_ += (target_ - current_) * share;
    return current_;
}

bool SmoothedValue::AtTarget() const
{
    return std::fabs(current_ - target_) < kCloseEnough;
}
