#include "SightOnScreen.h"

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

// How many points around the circle, within a pixel of its radius, are
// sight blue.
int OnRing(const GoldenImage::Picture& screen, int middleX, int middleY)
{
    int hits = 0;
    for (int look = 0; look < kLooks; ++look)
    {
        const double angle = 2.0 * std::numbers::pi * look / kLooks;
        bool hit = false;
        for (int radius = SightOnScreen::kRadius - 2; radius <= SightOnScreen::kRadius + 2 && !hit; ++radius)
        {
            const int x = middleX + static_cast<int>(std::lround(radius * std::cos(angle)));
            const int y = middleY + static_cast<int>(std::lround(radius * std::sin(angle)));
            hit = IsSightBlue(PixelAt(screen, x, y));
        }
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
