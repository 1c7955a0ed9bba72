#pragma once

#include <cstdint>

class DisplaySettings;
struct GameParts;

// The display options' screens: the screen size, the monitor and the 3D
// view mode stepped by their buttons, full screen and vertical sync.
// Main thread only.
class DisplayOptionActions
{
public:
    // The screen size shows on screen 15, the monitor and the 3D view mode
    // on screen 42.
    static constexpr std::int32_t kResolutionScreen = 15;
    static constexpr std::int32_t kDisplayScreen = 42;

    DisplayOptionActions(DisplaySettings& settings, const GameParts& parts) : settings_(settings), parts_(parts) {}

    // The display options' actions; true when the action changed an option
    // that the profile keeps track of.
    bool Handle(std::int32_t action, std::int32_t listStep);
    void ShowDisplayOptions() const;

private:
    DisplaySettings& settings_;
    const GameParts& parts_;
};
