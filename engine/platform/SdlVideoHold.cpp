#include "platform/SdlVideoHold.h"

#include "platform/DisplayEnvironment.h"

#include <SDL.h>

#include <cstdlib>

namespace
{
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
        if (!DisplayEnvironment::IsSet("SDL_VIDEODRIVER") && !DisplayEnvironment::IsSet("DISPLAY") && !DisplayEnvironment::IsSet("WAYLAND_DISPLAY"))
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
    if (DisplayEnvironment::IsHeadlessDriver(driver) && !DriverAskedFor())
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
