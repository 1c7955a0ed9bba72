#pragma once

#include "TargetFrameOnScreen.h"

#include <optional>

// The gun sight, the point the guns aim at, as the eye finds it: a ring
// with four ticks, blue while the gun is ready and a dim red (flashing
// white) while the game has locked the gun onto the target. The chase view
// moves it with the fighter's speed and turns, as far as the screen's top
// corners in a tight turn, so the pilot looks for it each time.
class SightOnScreen
{
public:
    // Where its middle may stand, and its ring's radius on a 1280x720
    // screen.
    static constexpr ScreenRegion kArea{30, 30, 1220, 660};
    static constexpr int kRadius = 20;

    struct Sight
    {
        ScreenPoint at;
        // Locked on, the gun's shots are led onto the target wherever its
        // frame stands: in the chase view a near target's frame lies well
        // below the sight, which marks the shots' full reach.
        bool locked = false;
    };

    static std::optional<Sight> Find(const GoldenImage::Picture& screen);
};
