#pragma once

#include <cstdint>

// Turns the shared millisecond clock into the fixed simulation steps of one
// playing effect: 30 steps a second at speed 1, at most kMostSteps per
// update, the rest of a longer backlog dropped.
class ParticleStepClock
{
public:
    static constexpr std::int32_t kMostSteps = 16;
    static constexpr float kStepsPerSecond = 30.0f;

    // Steps to take now. The first call after construction or Restart takes
    // one step at once, playing or not. A paused clock takes none but still
    // consumes the time, as does a speed that is not a positive finite
    // number.
    std::int32_t Advance(std::uint32_t now, float speed, bool playing);
    // The next Advance starts afresh.
    void Restart() { lastStepTime_ = 0; }
    // Clock time up to which steps were taken; 0 before the first one.
    std::uint32_t GetLastStepTime() const { return lastStepTime_; }
    // Whole milliseconds a step lasts at that speed, at least 1; 0 for a
    // speed that cannot step.
    static std::uint32_t StepLength(float speed);

private:
    std::uint32_t lastStepTime_ = 0;
};
