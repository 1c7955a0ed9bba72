#pragma once

#include "input/InputControlSet.h"

// Accelerometer and gyro: control 1 is the sample, an analog vector.
class SensorControlSet final : public InputControlSet
{
public:
    static constexpr std::uint32_t kSample = 1;

    // sampleName names control 1 ("Acceleration", "Rotation").
    explicit SensorControlSet(const char* sampleName);

private:
    const char* names_[2];
};
