#include "platform/SdlVideoHold.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace
{
    bool IsSet(const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr && value[0] != '\0';
    }

    bool IsHeadlessDriver(const char* driver)
    {
        return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    }

    // The program or the environment named a driver.
    bool DriverAskedFor()
    {
        const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        return hint != nullptr && hint[0] != '\0';
    }

    // SDL only says that no driver worked; the usual reason is a missing
    // display name.
    std::string DescribeFailure(std::string reason)
    {
        if (!IsSet("SDL_VIDEODRIVER") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
            return "no display to open (DISPLAY is not set): " + reason;
        const char* display = std::getenv("DISPLAY");
        return std::string("the display") + (display != nullptr ? std::string(" ") + display : std::string()) +
               " could not be opened: " + reason;
    }
}

SdlVideoHold::SdlVideoHold()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        const char* error = SDL_GetError();
        failure_ = DescribeFailure(error != nullptr && error[0] != '\0' ? error : "unknown error");
        return;
    }
    // Where no display answers SDL falls back to a driver that shows
    // nothing: a window there would never be seen.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsHeadlessDriver(driver) && !DriverAskedFor())
    {
        failure_ = DescribeFailure(std::string("only SDL's ") + driver + " driver started, which shows nothing");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    held_ = true;
}

SdlVideoHold::~SdlVideoHold()
{
    if (held_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
