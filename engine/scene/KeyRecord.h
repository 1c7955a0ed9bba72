#pragma once

#include <cstdint>

// One key of a track as stored in an animation document and kept in memory:
// a frame number and four values (x, y, z, w; a quaternion for rotations).
// Full records hold 32-bit floats, half records binary16 patterns.
struct FullKeyRecord
{
    std::int32_t frame;
    float values[4];
};
static_assert(sizeof(FullKeyRecord) == 20, "full key records are 20 bytes in documents");

struct HalfKeyRecord
{
    std::uint16_t frame;
    std::uint16_t values[4];
};
static_assert(sizeof(HalfKeyRecord) == 10, "half key records are 10 bytes in documents");
