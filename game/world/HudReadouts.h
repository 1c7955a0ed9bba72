#pragma once

#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>

// A distance as the HUD writes it: whole metres below a kilometre, else
// kilometres with one decimal.
struct HudDistance
{
    bool kilometres = false;
    // Metres, or whole kilometres.
    std::int32_t whole = 0;
    // The first decimal of the kilometres.
    std::int32_t tenth = 0;
};

// The two colours of the missile warning's bar.
struct HudMissileBar
{
    float redLength = 0.0f;
    float restLength = 0.0f;
};

// The numbers the cockpit HUD shows and the colours it shows them in, apart
// from any drawing. One world unit is 10 m.
class HudReadouts
{
public:
    static constexpr float kMetresPerUnit = 10.0f;
    static constexpr float kUndimmedBlipDistance = 100.0f;
    static constexpr std::int32_t kFullBlipFactor = 255;
    static constexpr std::int32_t kDimmestBlipFactor = 128;
    static constexpr float kMissileBarPerUnit = 0.0005f;
    static constexpr float kMissileBarLength = 0.2f;
    static constexpr float kMissileBarRedLength = 0.05f;

    // The target frame's distance: metres below 100 units.
    static HudDistance FrameDistance(float units);
    // " 999 m " or " 1.0 km ".
    static void FormatFrameDistance(const HudDistance& distance, char* text, std::size_t size);
    // The target texts' distance: whole units in metres, kilometres from
    // 1000 m on.
    static HudDistance TargetTextDistance(float units);
    // The colour (red in the low byte) of a radar blip that far away: its
    // red, green and blue dimmed with the distance, alpha kept.
    static std::uint32_t DimBlipColour(std::uint32_t colour, float distance);
    static HudMissileBar MissileBar(float distance);
    // 0..1..0 over the warning's half-second blink phase.
    static float WarningBlink(float phase);
    // The gauge cluster's scale: fixed in the cockpit, shrinking with the
    // throttle in the chase view.
    static float GaugeScale(float hudScale, bool cockpit, float throttle);
    // Red when the shield is down, pale green when it is full.
    static Vector4 ShieldColour(float fraction, float alpha);
    // A packed colour with its alpha byte replaced.
    static std::uint32_t WithAlpha(std::uint32_t colour, std::uint32_t alpha);
};
