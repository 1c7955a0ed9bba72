#pragma once

// Four floats on a 16-byte boundary, so a vector fills one SSE register.
// Points carry w = 1, directions w = 0.
struct alignas(16) Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
