#include "platform/CrashDisplay.h"

#include "platform/DisplayEnvironment.h"

#include <SDL.h>

bool CrashDisplay::HasDisplay()
{
    // Only a running video part has shown the player a window: before it
    // starts or once it has stopped, nobody looks at one.
    return SDL_WasInit(SDL_INIT_VIDEO) && !DisplayEnvironment::IsHeadlessDriver(SDL_GetCurrentVideoDriver()) &&
           SDL_GetNumVideoDisplays() > 0;
}

void CrashDisplay::Show(const char* caption, const char* message)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, message, nullptr);
}
