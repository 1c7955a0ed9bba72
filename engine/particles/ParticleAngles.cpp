/*
 * Converts integer vectors to angles of 256 units a turn, and such angles to sine and cosine,
 * without the library's trigonometry. Both direction functions go through DirectionOf, which picks
 * an octant and looks up the ratio of the smaller component to the larger; SlopeAngle256 does the
 * same over half a turn. Two helpers work in radians on floats instead, and the last function
 * intersects a segment with a horizontal line. No state is kept between calls.
 */
#include "particles/ParticleAngles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// A ratio of exactly 1 gives index 256, hence 257 entries rather than 256.
const std::array<std::int32_t, 257> ArcTangentTable256 = {
    0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 4,
    4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7,
    8, 8, 8, 8, 8, 8, 8, 9, 9, 9, 9, 9, 9, 10, 10, 10, 10, 10, 10, 10, 11, 11, 11, 11,
    11, 11, 11, 12, 12, 12, 12, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 14, 14, 14, 14, 14, 14, 14,
    15, 15, 15, 15, 15, 15, 15, 16, 16, 16, 16, 16, 16, 16, 17, 17, 17, 17, 17, 17, 17, 17, 18, 18,
    18, 18, 18, 18, 18, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20, 20, 20, 20, 20, 20, 21, 21, 21,
    21, 21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22, 22, 22, 23, 23, 23, 23, 23, 23, 23, 23, 23, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 26, 26, 26, 26, 26, 26,
    26, 26, 26, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28,
    29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 31, 31,
    31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 32, 32, 32, 32, 32, 32, 32};

namespace
{
constexpr std::int64_t kReduceAt = 0x7FFFFF;
constexpr float kRadiansPer256 = 0.0245437f;
// Serves as the per-element tolerance of the identity test and as the lower limit of a squared
// length, so a column shorter than about 0.031 counts as zero.
constexpr float kIdentityTolerance = 0.000978f;

// The table at an index the arithmetic keeps within 0..256 for valid
// input; out-of-range callers get the nearest end instead of a stray read.
std::int32_t Arc(std::int64_t index)
{
    return ArcTangentTable256[static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, 256))];
}

float FastSine(std::int32_t u)
{
    // Valid only for u from -128 to 128, half a turn either way: the parabola below meets the sine
    // at 0, a quarter and half a turn, and the last line corrects it in between.
    const float x = static_cast<float>(u) * kRadiansPer256;
    const float y = 1.2732395f * x - 0.4052847f * x * std::fabs(x);
    return 0.225f * (y * std::fabs(y) - y) + y;
}

// Large vectors are divided by 256 so that 256 x a component fits 32 bits.
void Reduce(std::int64_t& a, std::int64_t& b)
{
    // Both components shrink together, which keeps their ratio and so the angle.
    if (std::llabs(a) >= kReduceAt || std::llabs(b) >= kReduceAt)
    {
        a /= 256;
        b /= 256;
    }
}

std::int32_t DirectionOf(std::int64_t dx, std::int64_t dy)
{
    // The axes are tested again after the reduction, which can make a
    // small component zero.
    for (int pass = 0; pass < 2; ++pass)
    {
        // A zero vector ends here too and yields 64.
        if (dy == 0)
            return dx >= 0 ? 64 : 192;
        if (dx == 0)
            return dy > 0 ? 0 : 128;
        if (pass == 0)
            Reduce(dx, dy);
    }
    // The smaller component is always divided by the larger, so the index stays within 0..256. For
    // (3, 4) it is 256 * 3 / 4 = 192, entry 26, and the angle is 26.
    if (dx > 0 && dy > 0)
        return dx > dy ? 64 - Arc(256 * dy / dx) : Arc(256 * dx / dy);
    if (dx > 0)
        return dx > -dy ? 64 + Arc(-(256 * dy / dx)) : 128 - Arc(-(256 * dx / dy));
    // With a tiny dx, such as (-1, 1000), the quotient is 0 and the result 256; the callers' cast
    // to 8 bits wraps it to 0, the same direction.
    if (dy > 0)
        return -dx > dy ? 192 + Arc(-(256 * dy / dx)) : 256 - Arc(-(256 * dx / dy));
    return dx < dy ? 192 - Arc(256 * dy / dx) : 128 + Arc(256 * dx / dy);
}

// Differences wrap in 32 bits as the integer arithmetic of the format does.
std::int64_t Difference(std::int32_t to, std::int32_t from)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
}
} // namespace

SineCosine SinCos256(std::int32_t angle)
{
    const std::int32_t t = static_cast<std::int32_t>(static_cast<std::uint32_t>(angle) & 255u);
    // Since sin(half turn - a) equals sin(a), 128 - t brings 0..255 into FastSine's range, as
    // -127..128. The cosine is the sine a quarter turn further on, masked again to stay in range.
    return {FastSine(128 - t), FastSine(128 - ((t + 64) & 255))};
}

std::uint8_t DirectionAngle256(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    return static_cast<std::uint8_t>(DirectionOf(Difference(x1, x0), Difference(y1, y0)));
}

std::uint8_t DirectionAngle256FromDelta(std::int32_t dy, std::int32_t dx)
{
    return static_cast<std::uint8_t>(DirectionOf(dx, dy));
}

std::int8_t SlopeAngle256(std::int32_t run, std::int32_t rise)
{
    std::int64_t x = run;
    std::int64_t y = rise;
    std::int32_t angle = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        if (y == 0)
            return 0;
        if (x == 0)
            return static_cast<std::int8_t>(y > 0 ? 64 : -64);
        if (pass == 0)
            Reduce(x, y);
    }
    // For (4, 3) this gives 26 and for (3, 4) it gives 64 - 26 = 38; a negative rise mirrors both.
    if (y > 0)
        angle = x > y ? Arc(256 * y / x) : 64 - Arc(256 * x / y);
    else
        angle = x > -y ? -Arc(-(256 * y / x)) : Arc(-(256 * x / y)) - 64;
    return static_cast<std::int8_t>(angle);
}

float SignedArcCos(float c, float s)
{
    // c must lie within -1..1, as std::acos gives NaN outside it.
    const float angle = std::acos(c);
    return s < 0.0f ? -angle : angle;
}

Vector4 HeadingOfMatrix(const Matrix4& m)
{
    bool identity = true;
    for (int row = 0; row < 3; ++row)
    {
        const Vector4& r = m.rows[row];
        const float expected[4] = {row == 0 ? 1.0f : 0.0f, row == 1 ? 1.0f : 0.0f, row == 2 ? 1.0f : 0.0f, 0.0f};
        const float actual[4] = {r.x, r.y, r.z, r.w};
        for (int i = 0; i < 4; ++i)
            identity = identity && std::fabs(actual[i] - expected[i]) <= kIdentityTolerance;
    }
    if (identity)
        return {};
    // z counts only towards the length, so the result is the angle between the column and the x
    // axis, signed by y. A column (0.6, -0.8, 0) gives about -0.927.
    float x = m.rows[0].x;
    float y = m.rows[1].x;
    const float z = m.rows[2].x;
    const float lengthSquared = x * x + y * y + z * z;
    if (lengthSquared < kIdentityTolerance)
    {
        // The arc cosine of 0 makes the heading of such a column a quarter turn, not zero.
        x = 0.0f;
        y = 0.0f;
    }
    else
    {
        const float length = std::sqrt(lengthSquared);
        x /= length;
        y /= length;
    }
    return {SignedArcCos(x, y), 0.0f, 0.0f, 0.0f};
}

bool IntersectSegmentWithRow(float x0, float y0, float x1, float y1, float row, float xMin, float xMax, float& outX,
                             float& outY)
{
    // A horizontal segment never crosses, even when it lies on the row.
    if (y0 == y1)
        return false;
    if (row < std::min(y0, y1) || row > std::max(y0, y1))
        return false;
    if (x0 == x1)
    {
        if (x0 < xMin || x0 > xMax)
            return false;
        outX = x0;
        outY = row;
        return true;
    }
    const float slope = (y1 - y0) / (x1 - x0);
    // A steep segment is handled like a vertical one, with its middle as the crossing: (0, 0) to
    // (1, 100) gives x = 0.5 on every row it reaches.
    if (std::fabs(slope) > 50.0f)
    {
        if (x0 < xMin || x0 > xMax)
            return false;
        outX = (x0 + x1) * 0.5f;
        outY = row;
        return true;
    }
    // Solves y = slope * x + intercept for x. From (2, 1) to (6, 9) with row 5, the slope is 2,
    // the intercept -3 and x = 4.
    const float x = (row - (y0 * x1 - x0 * y1) / (x1 - x0)) / slope;
    outX = x;
    if (x < xMin || x > xMax || x < std::min(x0, x1) || x > std::max(x0, x1))
        return false;
    outY = row;
    return true;
}
