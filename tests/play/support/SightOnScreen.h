#pragma once

#include "TargetFrameOnScreen.h"

#include <optional>

// The gun sight, the point the guns aim at, as the eye finds it: a blue
// ring with four ticks near the middle of the view. The chase view moves it
// with the fighter's speed and turns, so the pilot looks for it each time.
class SightOnScreen
{
public:
    // Where it may stand, and its ring's radius on a 1280x720 screen.
    static constexpr ScreenRegion kArea{380, 180, 520, 380};
    static constexpr int kRadius = 20;

    static std::optional<ScreenPoint> Find(const GoldenImage::Picture& screen);
};
