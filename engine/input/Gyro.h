#pragma once

#include "input/MotionSensor.h"

// Rotation rates about the three axes.
class Gyro : public MotionSensor
{
public:
    Gyro();

    // True while turning.
    bool IsActive() const override;
    InputVector GetRotation() const { return Sample(); }
};
