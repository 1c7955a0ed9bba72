#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

#include <array>
#include <cstdint>

// Particle angles run 256 units a turn (64 a right angle).

struct SineCosine
{
    float sine = 0.0f;
    float cosine = 0.0f;
};

// A fixed polynomial approximation, the same on every machine; negative
// angles wrap.
SineCosine SinCos256(std::int32_t angle);

// Entry i is the nearest integer to atan(i / 256) in 256 units a turn.
extern const std::array<std::int32_t, 257> ArcTangentTable256;

// The direction from (x0, y0) to (x1, y1), from +y towards +x. Coordinates
// of 0x7FFFFF or more are divided by 256 first, so that the table index
// cannot overflow.
std::uint8_t DirectionAngle256(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
// The same for a vector given as (dy, dx).
std::uint8_t DirectionAngle256FromDelta(std::int32_t dy, std::int32_t dx);
// The elevation of (run, rise) for run >= 0.
std::int8_t SlopeAngle256(std::int32_t run, std::int32_t rise);

// Arc cosine of c in radians, negated when s is negative.
float SignedArcCos(float c, float s);
// (angle, 0, 0, 0): the signed angle in radians of the matrix's first
// column; zero for a rotation part that is the identity.
Vector4 HeadingOfMatrix(const Matrix4& m);

// Where the segment from (x0, y0) to (x1, y1) crosses the line y = row
// within [xMin, xMax]; outX is written whenever the general case computes it.
bool IntersectSegmentWithRow(float x0, float y0, float x1, float y1, float row, float xMin, float xMax, float& outX,
                             float& outY);
