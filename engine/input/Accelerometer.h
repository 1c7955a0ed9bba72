#pragma once

#include "input/MotionSensor.h"

// Acceleration in g; lying flat at rest it reads (0, 0, -1).
class Accelerometer : public MotionSensor
{
public:
    Accelerometer();

    // False only while at rest, lying flat.
    bool IsActive() const override;
    InputVector GetAcceleration() const { return Sample(); }
};
