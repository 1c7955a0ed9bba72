#pragma once

#include "ScreenRegion.h"

#include <optional>

// The picked target's blip on the HUD's radars, a small yellow-green ring
// among the parties' dots: the front radar at the top left shows what lies
// ahead, the rear radar at the top right what lies behind, each as seen
// from the pilot's seat (a target up and to the left shows up and left of
// the radar's middle).
class TargetBlipOnRadar
{
public:
    // The radars' middles on a 1280x720 screen, and how far from the middle
    // a blip at right angles to the flight stands.
    static constexpr int kFrontX = 141;
    static constexpr int kRearX = 1139;
    static constexpr int kRadarY = 109;
    static constexpr int kBlipReach = 50;

    struct Blip
    {
        bool ahead = true;
        // From the radar's middle, in pixels; y grows downwards.
        int dx = 0;
        int dy = 0;
    };

    static std::optional<Blip> Find(const GoldenImage::Picture& screen);
};
