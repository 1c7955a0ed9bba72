/*
 * Keeps the latest sample, which OnSample overwrites and the queries read back without history or
 * averaging.
 */
#include "input/MotionSensor.h"

#include "input/SensorControlSet.h"

// Only the pointer to sampleName is kept and Init reads it later, so the text must still exist
// then.
MotionSensor::MotionSensor(std::uint32_t type, const char* sampleName, float fallbackValue)
    : InputDevice(type), sampleName_(sampleName), fallbackValue_(fallbackValue)
{
}

void MotionSensor::Init()
{
    SetControlSet(new SensorControlSet(sampleName_));
    SetConnected(true);
    InputDevice::Init();
}

float MotionSensor::GetValue(std::uint32_t controlClass, std::uint32_t control) const
{
    if (controlClass == InputControlClass::kAnalog && control == SensorControlSet::kSample)
        return x_;
    // Set by the derived sensor, so an unanswered scalar query need not read as 0.
    return fallbackValue_;
}

InputVector MotionSensor::GetVector(std::uint32_t controlClass, std::uint32_t control) const
{
    if (controlClass == InputControlClass::kAnalog && control == SensorControlSet::kSample)
        return Sample();
    return {};
}

void MotionSensor::OnSample(float x, float y, float z, std::uint32_t a, std::uint32_t b)
{
    x_ = x;
    y_ = y;
    z_ = z;
    a_ = a;
    b_ = b;
}
