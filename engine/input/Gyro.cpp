/*
 * Counts the device as active once the rotation on at least one axis exceeds 0.0001 in either
 * direction.
 */
#include "input/Gyro.h"

#include "input/InputDeviceType.h"

#include <cmath>

Gyro::Gyro() : MotionSensor(InputDeviceType::kGyro, "Rotation", -1.0f)
{
}

bool Gyro::IsActive() const
{
    const InputVector sample = Sample();
    return std::fabs(sample.x) > 0.0001f || std::fabs(sample.y) > 0.0001f || std::fabs(sample.z) > 0.0001f;
}
