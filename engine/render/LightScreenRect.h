#pragma once

// The part of the screen a light's volume covers, from 0 to 1 with u to the
// right and v downwards.
struct LightScreenRect
{
    float minU = 0.0f;
    float maxU = 1.0f;
    float minV = 0.0f;
    float maxV = 1.0f;
};
