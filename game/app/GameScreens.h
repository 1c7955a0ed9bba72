#pragma once

#include <cstdint>

class Text2D;

// The game interface's screens as the game drives them. The screen shown
// decides what every frame runs and draws; the game reaches the interface
// only through this.
class GameScreens
{
public:
    virtual ~GameScreens() = default;

    // 0 while no screen is current.
    virtual std::int32_t GetCurrentScreenId() const = 0;
    // -1 shows the current screen's back screen; immediate skips the
    // transition.
    virtual void ShowScreen(std::int32_t screenId, bool immediate) = 0;
    // The start-up part of the interface files, or all of them.
    virtual void Load(float aspect, bool startupOnly) = 0;
    virtual void InitInput() = 0;
    virtual void Update(float frameTime) = 0;
    // Draws the current screen.
    virtual void Draw() = 0;
    // The interface font with that ID, or null.
    virtual Text2D* FindFont(std::int32_t fontId) = 0;
    virtual void Clear() = 0;
};
