#include "support/SightOnScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// A stored crop of the game's screen laid on a black 1280x720 screen with
// its middle at the given point.
GoldenImage::Picture ScreenWith(const char* crop, const ScreenPoint& middle)
{
    GoldenImage::Picture part;
    EXPECT_TRUE(GoldenImage::ReadPng(std::filesystem::path(TOLV_PLAY_GOLDEN_FOLDER) / crop, part)) << crop;
    GoldenImage::Picture screen{1280, 720, std::vector<std::uint8_t>(1280u * 720u * 4u, 0)};
    for (std::size_t at = 3; at < screen.rgba.size(); at += 4)
        screen.rgba[at] = 255;
    const int left = middle.x - static_cast<int>(part.width) / 2;
    const int top = middle.y - static_cast<int>(part.height) / 2;
    for (std::uint32_t y = 0; y < part.height; ++y)
        for (std::uint32_t x = 0; x < part.width; ++x)
            for (std::size_t channel = 0; channel < 4; ++channel)
                screen.rgba[((static_cast<std::size_t>(top) + y) * 1280u + static_cast<std::size_t>(left) + x) * 4u +
                            channel] = part.rgba[(static_cast<std::size_t>(y) * part.width + x) * 4u + channel];
    return screen;
}
} // namespace

// The screen pilot fires on the game's lock as a player does: the locked
// sight's dim red is a sight too, and not the ready one.
TEST(SightOnScreenTest, FindsTheSightReadyOrLockedAndNoSightInATargetFrame)
{
    struct Case
    {
        const char* crop;
        ScreenPoint middle;
        bool found;
        bool locked;
    };
    // In a tight turn the chase view shows the sight as far out as beside
    // the right-hand radar.
    const Case cases[] = {
        {"SightReady.png", {600, 400}, true, false},
        {"SightReady.png", {972, 106}, true, false},
        {"SightLocked.png", {600, 400}, true, true},
        {"TargetFrameNoSight.png", {600, 400}, false, false},
    };
    for (const Case& each : cases)
    {
        const ScreenPoint& middle = each.middle;
        const std::optional<SightOnScreen::Sight> sight = SightOnScreen::Find(ScreenWith(each.crop, middle));
        ASSERT_EQ(sight.has_value(), each.found) << each.crop << " at " << middle.x << "," << middle.y;
        if (!sight)
            continue;
        EXPECT_EQ(sight->locked, each.locked) << each.crop;
        EXPECT_LE(std::abs(sight->at.x - middle.x), 2) << each.crop;
        EXPECT_LE(std::abs(sight->at.y - middle.y), 2) << each.crop;
    }
}
