#include "SightOnScreen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
constexpr int kLooks = 32;
// The ring's share of looks that must land on its blue.
constexpr int kLeastOnRing = 26;
// A coarse look over the area, then a fine one around the best point.
constexpr int kCoarseStep = 4;
// The coarse look tries every fourth point of the ring first; a point up to
// two pixels off the middle still finds half of them on the ring.
constexpr int kSparseStride = 4;
constexpr int kLeastOnSparseRing = 4;
// A coarse point this near a ring is looked at closely; a few at most.
constexpr int kLeastNearRing = 16;
constexpr std::size_t kMostCandidates = 6;

bool IsSightBlue(const Colour& pixel)
{
    return pixel.blue > 90.0f && pixel.blue > pixel.red + 50.0f && pixel.green > pixel.red;
}

// The locked sight's dim red, over space or a hull; a frame's full red is
// brighter, a raider's maroon hull fills the ring's middle.
bool IsLockedRed(const Colour& pixel)
{
    return pixel.red > 60.0f && pixel.red < 200.0f && pixel.red > pixel.green + 25.0f && pixel.red > pixel.blue + 30.0f;
}

bool IsSightInk(const Colour& pixel)
{
    return IsSightBlue(pixel) || IsLockedRed(pixel);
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
// of the sight's ink.
int OnRing(const GoldenImage::Picture& screen, int middleX, int middleY, bool (*ink)(const Colour&), int stride = 1)
{
    static const RingOffsets ring;
    int hits = 0;
    for (int index = 0; index < kLooks; index += stride)
    {
        const auto& look = ring.at[static_cast<std::size_t>(index)];
        bool hit = false;
        for (std::size_t step = 0; step < look.size() && !hit; ++step)
            hit = ink(PixelAt(screen, middleX + look[step].x, middleY + look[step].y));
        hits += hit ? 1 : 0;
    }
    return hits;
}

// The ring is hollow: between its ticks, half way in, lies what is behind,
// where a raider's hull of the locked sight's red is filled.
bool Hollow(const GoldenImage::Picture& screen, const ScreenPoint& middle)
{
    constexpr int kHalfWay = SightOnScreen::kRadius / 2;
    constexpr ScreenPoint kBetweenTicks[] = {
        {kHalfWay, kHalfWay}, {-kHalfWay, kHalfWay}, {kHalfWay, -kHalfWay}, {-kHalfWay, -kHalfWay}};
    int filled = 0;
    for (const ScreenPoint& offset : kBetweenTicks)
        filled += IsLockedRed(PixelAt(screen, middle.x + offset.x, middle.y + offset.y)) ? 1 : 0;
    return filled <= 1;
}
} // namespace

std::optional<SightOnScreen::Sight> SightOnScreen::Find(const GoldenImage::Picture& screen)
{
    // Coarse points near a ring, best first: a radar's or a text's curve may
    // come near one too.
    std::vector<std::pair<int, ScreenPoint>> near;
    for (int y = kArea.y; y < kArea.y + kArea.height; y += kCoarseStep)
    {
        for (int x = kArea.x; x < kArea.x + kArea.width; x += kCoarseStep)
        {
            // A quarter of the looks first: most of the screen has no ring.
            if (OnRing(screen, x, y, IsSightInk, kSparseStride) < kLeastOnSparseRing)
                continue;
            const int hits = OnRing(screen, x, y, IsSightInk);
            if (hits >= kLeastNearRing)
                near.push_back({hits, ScreenPoint{x, y}});
        }
    }
    std::sort(near.begin(), near.end(), [](const auto& one, const auto& other) { return one.first > other.first; });
    if (near.size() > kMostCandidates)
        near.resize(kMostCandidates);
    int best = kLeastOnRing - 1;
    std::optional<ScreenPoint> found;
    for (const auto& [coarseHits, coarse] : near)
    {
        for (int y = coarse.y - kCoarseStep; y <= coarse.y + kCoarseStep; ++y)
        {
            for (int x = coarse.x - kCoarseStep; x <= coarse.x + kCoarseStep; ++x)
            {
                const int hits = OnRing(screen, x, y, IsSightInk);
                if (hits > best)
                {
                    best = hits;
                    found = ScreenPoint{x, y};
                }
            }
        }
    }
    if (!found)
        return std::nullopt;
    // Mostly red is a lock; its white flash shows no ring for a moment.
    const bool locked =
        OnRing(screen, found->x, found->y, IsLockedRed) > OnRing(screen, found->x, found->y, IsSightBlue);
    if (locked && !Hollow(screen, *found))
        return std::nullopt;
    return Sight{*found, locked};
}
