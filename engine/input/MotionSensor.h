#pragma once

#include "input/InputDevice.h"

#include <cstdint>

// A sensor that reports a three-component sample (accelerometer, gyro).
// Samples arrive as events; the update has nothing to do.
class MotionSensor : public InputDevice
{
public:
    void Init() override;
    void Update(float /*seconds*/) override {}
    // Class 5, control 1: x; anything else the sensor's fallback value.
    float GetValue(std::uint32_t controlClass, std::uint32_t control) const override;
    // Class 5, control 1: the sample; anything else (0, 0, 0).
    InputVector GetVector(std::uint32_t controlClass, std::uint32_t control) const override;

    // a and b are kept as received.
    virtual void OnSample(float x, float y, float z, std::uint32_t a, std::uint32_t b);
    void SetOrientation(std::uint32_t orientation) { orientation_ = orientation; }
    std::uint32_t GetOrientation() const { return orientation_; }

protected:
    MotionSensor(std::uint32_t type, const char* sampleName, float fallbackValue);

    InputVector Sample() const { return {x_, y_, z_}; }

private:
    float x_ = 0.0f;
    float y_ = 0.0f;
    float z_ = 0.0f;
    std::uint32_t a_ = 0;
    std::uint32_t b_ = 0;
    std::uint32_t orientation_ = 3;
    const char* sampleName_;
    float fallbackValue_;
};
