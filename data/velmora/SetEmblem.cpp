/*
 * Computes the emblem's colour for one pixel from its place alone, testing the ring first, then
 * the planet, and leaving the rest transparent.
 */
#include "SetEmblem.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float kPlanetRadius = 0.34f;
    constexpr float kRingInner = 0.40f;
    constexpr float kRingOuter = 0.47f;
    // The ring is a circle seen from above its plane, flattened this much.
    constexpr float kRingFlattening = 0.35f;

    std::uint8_t Channel(float value)
    {
        // Converting a float outside 0..255 to a byte is undefined, hence the clamp.
        return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
    }
}

SetEmblem::Rgba SetEmblem::PixelAt(std::int32_t x, std::int32_t y, std::int32_t side)
{
    // Centre-relative coordinates, 1 across the picture.
    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(side) - 0.5f;
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(side) - 0.5f;
    const float planet = std::sqrt(u * u + v * v);
    // Stretching v turns the ellipse back into a circle: the outer edge reaches 0.47 sideways but
    // only about 0.16 up and down.
    const float ringV = v / kRingFlattening;
    const float ring = std::sqrt(u * u + ringV * ringV);
    const bool ringInFront = v > 0.0f;
    const bool onRing = ring >= kRingInner && ring <= kRingOuter;

    // The lower half of the ring passes before the planet; the upper half shows only where the
    // planet does not cover it.
    if (onRing && (ringInFront || planet > kPlanetRadius))
        return {230, 190, 120, 255};
    if (planet <= kPlanetRadius)
    {
        // Lit from the upper left.
        const float light = std::clamp(1.0f - (planet + u + v) / (2.0f * kPlanetRadius), 0.15f, 1.0f);
        return {Channel(40.0f + 60.0f * light), Channel(90.0f + 120.0f * light), Channel(140.0f + 115.0f * light),
                255};
    }
    return {0, 0, 0, 0};
}
