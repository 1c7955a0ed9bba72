/*
 * Works out the numbers and colours the HUD shows from plain inputs such as distances, fractions
 * and throttle. Distances are first split into a whole part and a tenth, and the frame's version
 * is then formatted as text. Figures are truncated, not rounded.
 */
#include "game/world/HudReadouts.h"

#include "game/world/FigureText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float kHudFrameKilometreUnits = 100.0f;
constexpr std::int32_t kHudMetresPerKilometre = 1000;
constexpr float kHudBlipDimmingStart = 265.0f;
constexpr float kHudBlipDimmingPerUnit = 0.1f;
constexpr float kHudCockpitGaugeScale = 0.69f;
constexpr float kHudChaseGaugeScale = 0.59f;
constexpr float kHudGaugeShrinkPerThrottle = 0.2f;
constexpr float kHudSmallestGaugeScale = 0.3f;
constexpr float kHudWarningQuarter = 0.25f;
constexpr float kHudWarningHalf = 0.5f;
} // namespace

// Switches to kilometres at 100 units. 257 units give whole 2 and, from the remainder 57, tenth 5;
// 199 units still read 1.9.
HudDistance HudReadouts::FrameDistance(float units)
{
    HudDistance distance;
    if (units < kHudFrameKilometreUnits)
    {
        distance.whole = static_cast<std::int32_t>(units * kMetresPerUnit);
        return distance;
    }
    distance.kilometres = true;
    distance.whole = static_cast<std::int32_t>(units * 0.01f);
    distance.tenth = static_cast<std::int32_t>(std::fmod(units, kHudFrameKilometreUnits) / 10.0f);
    return distance;
}

void HudReadouts::FormatFrameDistance(const HudDistance& distance, char* text, std::size_t size)
{
    const String whole = FigureText::Whole(distance.whole);
    if (distance.kilometres)
        std::snprintf(text, size, " %s.%d km ", whole.CStr(), distance.tenth);
    else
        std::snprintf(text, size, " %s m ", whole.CStr());
}

// Units lose their fraction before the multiplication, so 12.9 counts as 12. The switch is at 1000
// metres: 2570 gives 2 and 570 / 100 = 5.
HudDistance HudReadouts::TargetTextDistance(float units)
{
    HudDistance distance;
    const std::int32_t metres = static_cast<std::int32_t>(units) * static_cast<std::int32_t>(kMetresPerUnit);
    if (metres < kHudMetresPerKilometre)
    {
        distance.whole = metres;
        return distance;
    }
    distance.kilometres = true;
    distance.whole = metres / kHudMetresPerKilometre;
    distance.tenth = metres % kHudMetresPerKilometre / 100;
    return distance;
}

std::uint32_t HudReadouts::DimBlipColour(std::uint32_t colour, float distance)
{
    std::int32_t factor = kFullBlipFactor;
    if (distance > kUndimmedBlipDistance)
    {
        factor = static_cast<std::int32_t>(kHudBlipDimmingStart - kHudBlipDimmingPerUnit * distance);
        // Past 2650 units the raw factor is negative, so the floor has to apply before the
        // unsigned cast below.
        factor = std::max(factor, kDimmestBlipFactor);
    }
    std::uint32_t dimmed = colour & 0xFF000000u;
    for (std::uint32_t shift = 0; shift < 24; shift += 8)
    {
        // A factor of 165, from 265 - 0.1 * 1000, turns a channel of 255 into 164. Alpha is left
        // out of the loop.
        const std::uint32_t channel = (colour >> shift & 0xFFu) * static_cast<std::uint32_t>(factor) / 256u;
        dimmed |= channel << shift;
    }
    return dimmed;
}

HudMissileBar HudReadouts::MissileBar(float distance)
{
    const float length = std::min(distance * kMissileBarPerUnit, kMissileBarLength);
    HudMissileBar bar;
    // Red fills first and the rest takes what exceeds it, so the two always add up to the capped
    // length.
    bar.redLength = std::min(length, kMissileBarRedLength);
    bar.restLength = std::max(length - kMissileBarRedLength, 0.0f);
    return bar;
}

float HudReadouts::WarningBlink(float phase)
{
    // A triangle wave: 0.1 and 0.4 both give 0.4, with the peak of 1 at 0.25. Phases above 0.5
    // turn negative, so callers stay within 0..0.5.
    return phase < kHudWarningQuarter ? 4.0f * phase : 4.0f * (kHudWarningHalf - phase);
}

float HudReadouts::GaugeScale(float hudScale, bool cockpit, float throttle)
{
    if (cockpit)
        return hudScale * kHudCockpitGaugeScale;
    // At HUD scale 1 and full throttle this is 0.59 - 0.2 = 0.39; the minimum guards only this
    // view.
    return std::max(hudScale * kHudChaseGaugeScale - kHudGaugeShrinkPerThrottle * throttle, kHudSmallestGaugeScale);
}

Vector4 HudReadouts::ShieldColour(float fraction, float alpha)
{
    const float down = 1.0f - fraction;
    // Runs from pure red when empty to (0.6, 1, 0.6) when full; half gives (0.8, 0.5, 0.3).
    return {down + fraction * 0.6f, fraction, fraction * 0.6f, alpha};
}

std::uint32_t HudReadouts::WithAlpha(std::uint32_t colour, std::uint32_t alpha)
{
    // Replaces the old alpha; only the low eight bits of the new one survive the shift.
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}
