#pragma once

#include <cstdint>

// Screen IDs the frame's update and drawing know by number.
namespace ScreenId
{
    constexpr std::int32_t kNone = 0;
    constexpr std::int32_t kMainMenu = 1;
    // The flight's game menu ("Game paused"): the flight waits behind it.
    constexpr std::int32_t kGameMenu = 2;
    constexpr std::int32_t kFlight = 3;
    constexpr std::int32_t kMapPanel = 4;
    constexpr std::int32_t kDocked = 5;
    // The HUD options, shown over the flight with the HUD beneath them.
    constexpr std::int32_t kHudOptions = 15;
    // A chapter played before: started anew or its saved game continued.
    constexpr std::int32_t kPlayedChapter = 28;
    constexpr std::int32_t kCutscene = 29;
    constexpr std::int32_t kMovie = 30;
    constexpr std::int32_t kPadMainMenu = 31;
    constexpr std::int32_t kBackground = 34;
    constexpr std::int32_t kStart = 100;
    constexpr std::int32_t kLanguageChoice = 101;
    constexpr std::int32_t kLoading = 102;
}

// What a frame's update runs for the screen shown.
enum class ScreenWork
{
    kFlight,
    kDocked,
    // The mission step alone (the map panel in flight, upgrades).
    kMission,
    // A menu over the running background scene.
    kMenu,
    // The same, unless the menu pause stops the scene.
    kPausableMenu,
    kStrategicMap,
    kCutscene,
    kMovie,
    kLoading,
    kStartScreen,
    kNothing,
};

ScreenWork ScreenWorkFor(std::int32_t screenId);

// Whether the scene under the screen stands still, so that only the screen
// itself can move: a screen the frame runs no work for (the flight's game
// menu and what it opens, the exit warning, the briefing), a pausable menu
// while the menu pause stops the scene, and the first screens, which have
// no scene.
bool ShowsStillPicture(std::int32_t screenId, bool menuPause);

// The first menu after loading: the pad's variant when a pad is connected.
constexpr std::int32_t FirstMenuScreen(bool padConnected)
{
    return padConnected ? ScreenId::kPadMainMenu : ScreenId::kMainMenu;
}
