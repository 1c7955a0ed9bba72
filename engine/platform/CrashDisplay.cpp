#include "platform/CrashDisplay.h"

#include "platform/DisplayEnvironment.h"

#include <SDL.h>

namespace
{
    constexpr int kNoButton = 0;
    constexpr int kYesButton = 1;
}

bool CrashDisplay::HasDisplay()
{
    // Only a running video part holds a display connection to ask through:
    // before it starts or once it has stopped, a message box would open a
    // connection of its own from inside the crash, with whatever the crash
    // left half torn down.
    return SDL_WasInit(SDL_INIT_VIDEO) && !DisplayEnvironment::IsHeadlessDriver(SDL_GetCurrentVideoDriver()) &&
           SDL_GetNumVideoDisplays() > 0;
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
