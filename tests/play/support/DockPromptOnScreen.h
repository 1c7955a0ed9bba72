#pragma once

#include "ScreenRegion.h"

// The flight prompt "Press Enter to dock.", as the eye finds it: white text
// at the bottom right, right-aligned, while the fighter is near its carrier
// with no transmission playing. Enter docks then, wherever the pilot meant
// it for. The longer prompts on that line (the transmission's skip hint,
// the autopilot's) reach further left.
class DockPromptOnScreen
{
public:
    static constexpr ScreenRegion kPromptEnd{930, 648, 300, 38};
    static constexpr ScreenRegion kLongerPromptStart{690, 648, 220, 38};

    static bool Shows(const GoldenImage::Picture& screen);
};
