/*
 * Tells rest from movement: IsActive answers false only when the sample lies within 0.0001 of (0,
 * 0, -1) on each axis.
 */
#include "input/Accelerometer.h"

#include "input/InputDeviceType.h"

#include <cmath>

Accelerometer::Accelerometer() : MotionSensor(InputDeviceType::kAccelerometer, "Acceleration", 0.0f)
{
}

bool Accelerometer::IsActive() const
{
    const InputVector sample = Sample();
    const bool atRest = std::fabs(sample.x) <= 0.0001f && std::fabs(sample.y) <= 0.0001f &&
                        sample.z >= -1.0001f && sample.z <= -0.9999f;
    return !atRest;
}
