#include "platform/CrashDisplay.h"

#include "platform/DisplayEnvironment.h"

#include <SDL.h>

#include <cstdlib>

namespace
{
    constexpr int kNoButton = 0;
    constexpr int kYesButton = 1;
}

bool CrashDisplay::HasDisplay()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return !DisplayEnvironment::IsHeadlessDriver(SDL_GetCurrentVideoDriver()) && SDL_GetNumVideoDisplays() > 0;
    if (DisplayEnvironment::IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER")))
        return false;
    return DisplayEnvironment::IsSet("DISPLAY") || DisplayEnvironment::IsSet("WAYLAND_DISPLAY");
}

void CrashDisplay::LeaveFullscreen()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (!window)
        return;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)
        SDL_SetWindowFullscreen(window, 0);
    SDL_MinimizeWindow(window);
}

bool CrashDisplay::AskYesNo(const char* caption, const char* question)
{
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNoButton, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYesButton, "Yes"},
    };
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_WARNING, nullptr, caption, question, 2, buttons, nullptr};
    int pressed = kNoButton;
    return SDL_ShowMessageBox(&box, &pressed) == 0 && pressed == kYesButton;
}

void CrashDisplay::Show(const char* caption, const char* message)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, message, nullptr);
}
