#pragma once

#include "core/Vector4.h"

// The listener as a device last received it. The output volume is the
// master volume times the gain.
struct SAL_Listener
{
    Vector4 position;
    Vector4 forward{1.0f, 0.0f, 0.0f, 0.0f};
    Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    Vector4 velocity;
    float gain = 1.0f;
};
