/*
 * Sorts screen numbers into the kinds of work a frame does. ShowsStillPicture builds its answer on
 * the same switch, so moving a screen to another case changes both what runs and whether its
 * picture counts as still.
 */
#include "game/app/ScreenWork.h"

ScreenWork ScreenWorkFor(std::int32_t screenId)
{
    switch (screenId)
    {
    case ScreenId::kFlight:
        return ScreenWork::kFlight;
    case ScreenId::kDocked:
        return ScreenWork::kDocked;
    case ScreenId::kMapPanel:
    case 19:
        return ScreenWork::kMission;
    case ScreenId::kMainMenu:
    case 13:
    case 23:
    case 24:
    case 25:
    case 28:
    case ScreenId::kPadMainMenu:
    case ScreenId::kBackground:
    case 35:
    case 36:
        return ScreenWork::kMenu;
    case 6:
    case 10:
    case 14:
    case 15:
    case 16:
    case 17:
    case 20:
    case 40:
    case 42:
        return ScreenWork::kPausableMenu;
    case 11:
    case 12:
        return ScreenWork::kStrategicMap;
    case ScreenId::kCutscene:
        return ScreenWork::kCutscene;
    case ScreenId::kMovie:
        return ScreenWork::kMovie;
    case ScreenId::kLoading:
        return ScreenWork::kLoading;
    case ScreenId::kStart:
    case ScreenId::kLanguageChoice:
        return ScreenWork::kStartScreen;
    // Unlisted numbers end here, among them kGameMenu (2) and kNone (0).
    default:
        return ScreenWork::kNothing;
    }
}

bool ShowsStillPicture(std::int32_t screenId, bool menuPause)
{
    switch (ScreenWorkFor(screenId))
    {
    case ScreenWork::kPausableMenu:
        return menuPause;
    case ScreenWork::kStartScreen:
        return true;
    case ScreenWork::kNothing:
        // Both 0 and 2 have no work, but 0 means no screen at all: it gives false, while 2 gives
        // true.
        return screenId != ScreenId::kNone;
    default:
        return false;
    }
}
