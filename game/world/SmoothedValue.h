#pragma once

#include <cstdint>

// A scalar that follows its target: physically (constant deceleration that
// lands on the target after the time with no speed left) or exponentially
// (a share of the remaining distance per frame at the rate).
class SmoothedValue
{
public:
    static constexpr float kCloseEnough = 0.001f;

    void Init(float value, bool physical);
    void InitTimed(float value, bool physical, float time);
    void Reset(float value);
    void SetTarget(float value);
    // Advances by dt seconds; the current value.
    float Update(float dt);

    float GetCurrent() const { return current_; }
    float GetTarget() const { return target_; }
    float GetTime() const { return time_; }
    void SetTime(float time) { time_ = time; }
    bool IsPhysical() const { return physical_; }
    void SetPhysical(bool physical) { physical_ = physical; }
    bool AtTarget() const;
    float GetVelocity() const { return velocity_; }
    float GetAcceleration() const { return acceleration_; }

private:
    float acceleration_ = 0.0f;
    float velocity_ = 0.0f;
    // Seconds to arrive (physical) or the rate (exponential).
    float time_ = 1.0f;
    float current_ = 0.0f;
    float target_ = 0.0f;
    bool physical_ = false;
};
