/*
 * Turns the sizes of a box and a mask of enabled faces into running sums that end at 0x7FFF.
 * ComputeBoxFaceTable clears the table, picks the flat or the full case, has the separate share of
 * each face written, and only then adds the shares up. ShareFlatBoxFaces and ShareByWeight write
 * plain shares and leave other entries alone, so they rely on a cleared table.
 */
#include "particles/BoxFaceTable.h"

#include "core/TruncToInt32.h"

#include <algorithm>

namespace
{
constexpr std::int16_t kWhole = 0x7FFF;
constexpr std::int16_t kHalf = 0x3FFF;

bool Enabled(std::int32_t mask, std::int32_t face)
{
    return (mask >> face & 1) != 0;
}

// Each enabled face gets trunc(weight / sum x 0x7FFF); nothing when the
// enabled weights sum to 0.
void ShareByWeight(std::int16_t* table, std::int32_t mask, const float (&weights)[6])
{
    float sum = 0.0f;
    for (std::int32_t face = 0; face < 6; ++face)
        if (Enabled(mask, face))
            sum += weights[face];
    // Written as a negation so that a NaN sum also leaves the table untouched instead of reaching
    // the division.
    if (!(sum > 0.0f))
        return;
    for (std::int32_t face = 0; face < 6; ++face)
        if (Enabled(mask, face))
            table[face] = static_cast<std::int16_t>(TruncToInt32(weights[face] / sum * kWhole));
}
} // namespace

void ShareFlatBoxFaces(std::int16_t* table, std::int32_t mask, std::int32_t first, std::int32_t second,
                       const std::int32_t (&edges)[4], float weightA, float weightB)
{
    const bool hasFirst = Enabled(mask, first);
    const bool hasSecond = Enabled(mask, second);
    if (hasFirst && hasSecond)
    {
        table[first] = kHalf;
        // The odd unit goes to the second face, so 16383 + 16384 makes exactly 0x7FFF.
        table[second] = kHalf + 1;
    }
    else if (hasFirst || hasSecond)
    {
        table[hasFirst ? first : second] = kWhole;
    }
    else
    {
        // Weights are indexed by face number, not by position in edges. With a = 3, b = 1 and c =
        // 0, faces 2 and 4 weigh 3 and faces 3 and 5 weigh 1, giving 12287 and 4095 each when all
        // four are enabled.
        float weights[6] = {};
        weights[edges[0]] = weightA;
        weights[edges[1]] = weightA;
        weights[edges[2]] = weightB;
        weights[edges[3]] = weightB;
        std::int32_t edgeMask = 0;
        for (std::int32_t edge : edges)
            edgeMask |= mask & (1 << edge);
        ShareByWeight(table, edgeMask, weights);
    }
}

void ComputeBoxFaceTable(std::int16_t* table, float a, float b, float c, std::int32_t mask)
{
    std::fill(table, table + 6, std::int16_t{0});
    // The order decides when several sizes are 0: a box without c counts as flat along z even if a
    // or b is 0 too.
    if (c <= 0.0f)
    {
        ShareFlatBoxFaces(table, mask, 0, 1, {2, 4, 3, 5}, a, b);
    }
    else if (a <= 0.0f)
    {
        ShareFlatBoxFaces(table, mask, 3, 5, {0, 1, 2, 4}, b, c);
    }
    else if (b <= 0.0f)
    {
        ShareFlatBoxFaces(table, mask, 2, 4, {0, 1, 3, 5}, a, c);
    }
    else
    {
        const float top = a * b;
        const float side = a * c;
        const float end = b * c;
        if ((mask & 63) == 63)
        {
            // Each area occurs on two opposite faces, so this is the whole surface.
            const float twice = 2.0f * (top + side + end);
            table[0] = table[1] = static_cast<std::int16_t>(TruncToInt32(top / twice * kWhole));
            table[2] = table[4] = static_cast<std::int16_t>(TruncToInt32(side / twice * kWhole));
            table[3] = table[5] = static_cast<std::int16_t>(TruncToInt32(end / twice * kWhole));
        }
        else
        {
            ShareByWeight(table, mask, {top, top, side, end, side, end});
        }
    }
    for (std::int32_t face = 1; face < 6; ++face)
        table[face] = static_cast<std::int16_t>(table[face] + table[face - 1]);
    // Truncated shares can add up short: a cube gives 5461 per face and a sum of 32766. Setting
    // the end closes that gap, and with no face enabled the table is five zeros and 0x7FFF.
    table[5] = kWhole;
}
