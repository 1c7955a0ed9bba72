#pragma once

#include <cstdint>

// A notice the game raises over whatever screen is current, and the screen
// it goes back to once the player closes it.
struct ScreenNotice
{
    static constexpr std::int32_t kNoScreen = -1;

    void Clear()
    {
        shown = false;
        returnScreen = kNoScreen;
    }

    bool shown = false;
    std::int32_t returnScreen = kNoScreen;
};
