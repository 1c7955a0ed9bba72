#include "SightOnScreen.h"

#include <array>
#include <cmath>
#include <numbers>

namespace
{
constexpr int kLooks = 32;
// The ring's share of looks that must land on its blue.
constexpr int kLeastOnRing = 26;
// A coarse look over the area, then a fine one around the best point.
constexpr int kCoarseStep = 4;

bool IsSightBlue(const Colour& pixel)
{
    return pixel.blue > 90.0f && pixel.blue > pixel.red + 50.0f && pixel.green > pixel.red;
}

// Where each look around the circle falls, for each radius within a pixel
// of the ring's: worked out once, since the pilot looks many times a second.
struct RingOffsets
{
    static constexpr int kRadii = 5;
    std::array<std::array<ScreenPoint, kRadii>, kLooks> at{};

    RingOffsets()
    {
        for (int look = 0; look < kLooks; ++look)
        {
            const double angle = 2.0 * std::numbers::pi * look / kLooks;
            for (int step = 0; step < kRadii; ++step)
            {
                const int radius = SightOnScreen::kRadius - 2 + step;
                at[look][step] = {static_cast<int>(std::lround(radius * std::cos(angle))),
                                  static_cast<int>(std::lround(radius * std::sin(angle)))};
            }
        }
    }
};

// How many points around the circle, within a pixel of its radius, are
// sight blue.
int OnRing(const GoldenImage::Picture& screen, int middleX, int middleY)
{
    static const RingOffsets ring;
    int hits = 0;
    for (const auto& look : ring.at)
    {
        bool hit = false;
        for (std::size_t step = 0; step < look.size() && !hit; ++step)
            hit = IsSightBlue(PixelAt(screen, middleX + look[step].x, middleY + look[step].y));
        hits += hit ? 1 : 0;
    }
    return hits;
}
} // namespace

std::optional<ScreenPoint> SightOnScreen::Find(const GoldenImage::Picture& screen)
{
    int best = 0;
    ScreenPoint coarse;
    for (int y = kArea.y; y < kArea.y + kArea.height; y += kCoarseStep)
    {
        for (int x = kArea.x; x < kArea.x + kArea.width; x += kCoarseStep)
        {
            const int hits = OnRing(screen, x, y);
            if (hits > best)
            {
                best = hits;
                coarse = {x, y};
            }
        }
    }
    // No point of a ring anywhere: the fine look would start at the
    // picture's corner, reaching outside it.
    if (best == 0)
        return std::nullopt;
    best = kLeastOnRing - 1;
    std::optional<ScreenPoint> found;
    for (int y = coarse.y - kCoarseStep; y <= coarse.y + kCoarseStep; ++y)
    {
        for (int x = coarse.x - kCoarseStep; x <= coarse.x + kCoarseStep; ++x)
        {
            const int hits = OnRing(screen, x, y);
            if (hits > best)
            {
                best = hits;
                found = ScreenPoint{x, y};
            }
        }
    }
    return found;
}
