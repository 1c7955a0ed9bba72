#pragma once

#include <cstdint>

// The game interface's screens as the game drives them each frame. The
// screen shown decides what every frame runs and draws. Loading the
// interface files, the fonts and the input devices are the interface
// manager's.
class GameScreens
{
public:
    virtual ~GameScreens() = default;

    // 0 while no screen is current.
    virtual std::int32_t GetCurrentScreenId() const = 0;
    // -1 shows the current screen's back screen; immediate skips the
    // transition.
    virtual void ShowScreen(std::int32_t screenId, bool immediate) = 0;
    // The frame's input of the current screen, then any move of the pad's
    // focus.
    virtual void Update(float frameTime) = 0;
    virtual void UpdateNavigation(float frameTime) = 0;
    // Draws the current screen.
    virtual void Draw() = 0;
};
