/*
 * Turns a curve of points into a table of gains and looks gains up by distance. Build spreads the
 * points over the entries by linear interpolation, and GetGain turns a distance into a nearness
 * from 0 to 1 that picks an entry without interpolating again.
 */
#include "sound/SoundDistanceTable.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace
{
    constexpr std::size_t kSteps = SoundDistanceTable::kEntries - 1;
    constexpr float kSpanMargin = 0.0001f;

    constexpr SoundDistanceTable::Point kCurve[] = {
        {0.0f, 0.0f},           {0.124406f, 0.024006f}, {0.219418f, 0.044701f}, {0.305522f, 0.057119f},
        {0.400534f, 0.077814f}, {0.486638f, 0.106788f}, {0.581650f, 0.127483f}, {0.679631f, 0.168874f},
        {0.768705f, 0.226821f}, {0.831057f, 0.288907f}, {0.884501f, 0.367549f}, {0.917161f, 0.450331f},
        {0.943883f, 0.562086f}, {0.961698f, 0.665569f}, {0.973574f, 0.764906f}, {0.985451f, 0.835269f},
        {0.988420f, 0.889078f}, {0.996339f, 0.926325f}, {0.996339f, 0.967712f}, {0.996339f, 1.0f},
        {1.0f, 1.0f},
    };

    std::int32_t IndexOf(float x)
    {
        // Truncates: an x of 0.996339 gives 1020.25 and so entry 1020.
        return static_cast<std::int32_t>(static_cast<float>(kSteps) * x);
    }
}

SoundDistanceTable::SoundDistanceTable()
{
    Build(kCurve, std::size(kCurve));
}

void SoundDistanceTable::Build(const Point* points, std::size_t count)
{
    if (count < 2)
        return;
    const Point& first = points[0];
    const Point& last = points[count - 1];
    for (std::size_t i = 0; i < kSteps; ++i)
    {
        const float x = static_cast<float>(i) / static_cast<float>(kSteps);
        // Gives a curve that does not span 0 to 1 flat ends; the loop over the pairs then fills
        // what lies between.
        if (x <= first.x)
            entries_[i] = first.y;
        if (x >= last.x)
            entries_[i] = last.y;
    }
    // A later pair overwrites the entries it shares with an earlier one.
    for (std::size_t k = 0; k + 1 < count; ++k)
    {
        const Point& from = points[k];
        const Point& to = points[k + 1];
        const std::int32_t start = IndexOf(from.x);
        const std::int32_t end = IndexOf(to.x);
        if (end < start)
            continue;
        // Pairs that fall on one entry have a span of 0, raised to 1 for the division. The
        // built-in curve has three points at entry 1020: the pairs write 0.926325, then 0.967712,
        // and the last one leaves 1.0.
        const float span = static_cast<float>(std::max(end - start, 1));
        for (std::int32_t i = std::max(start, 0); i <= end && i < static_cast<std::int32_t>(kSteps); ++i)
        {
            const float t = std::clamp(static_cast<float>(i - start) / span, 0.0f, 1.0f);
            entries_[static_cast<std::size_t>(i)] = from.y + (to.y - from.y) * t;
        }
    }
    entries_[kSteps] = entries_[kSteps - 1];
}

float SoundDistanceTable::GetGain(float distance, float minDistance, float maxDistance) const
{
    // Tested before the maximum, so when both distances are equal a sound exactly there gets the
    // nearest gain.
    if (distance <= minDistance)
        return entries_[kSteps - 1];
    if (maxDistance <= distance)
        return entries_[0];
    // Written so that a NaN from bad positions ends at the far end, never
    // outside the table.
    const float t =
        std::max(0.0f, std::min(1.0f, (distance - minDistance) / (maxDistance - minDistance + kSpanMargin)));
    // For a distance of 5 between 1 and 10, t is about 0.444 and the index 568. std::min returns
    // its first argument when the comparison with a NaN fails, which is why the 1.0f must stay
    // first.
    return entries_[static_cast<std::size_t>((1.0f - t) * static_cast<float>(kSteps))];
}
