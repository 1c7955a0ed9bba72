/*
 * Carries out a device's window requests through SDL calls on the one window it was given. Callers
 * size the window by its outer edge while SDL sizes the client area, so Resize takes off the
 * borders that GetFrameSize measures.
 */
#include "dal/DAL_SdlWindow.h"

#include <SDL.h>

void DAL_SdlWindow::GetClientSize(std::int32_t& width, std::int32_t& height) const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    width = w;
    height = h;
}

void DAL_SdlWindow::GetFrameSize(std::int32_t& width, std::int32_t& height) const
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    // Where SDL cannot tell the borders they count as zero, and Resize then takes the outer size
    // as the client size.
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    width = left + right;
    height = top + bottom;
}

void DAL_SdlWindow::Resize(std::int32_t outerWidth, std::int32_t outerHeight, bool moveToOrigin)
{
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    GetFrameSize(frameWidth, frameHeight);
    // With borders of 16 x 39 in all, an outer 816 x 639 gives a client area of 800 x 600.
    SDL_SetWindowSize(window_, outerWidth - frameWidth, outerHeight - frameHeight);
    if (moveToOrigin)
        SDL_SetWindowPosition(window_, 0, 0);
}

void DAL_SdlWindow::MoveTo(std::int32_t left, std::int32_t top)
{
    SDL_SetWindowPosition(window_, left, top);
}

void DAL_SdlWindow::SetStyle(bool fullscreen, bool)
{
    // SDL has no tool-window style for an existing window; the flag is
    // honoured when the window is made.
    SDL_SetWindowBordered(window_, fullscreen ? SDL_FALSE : SDL_TRUE);
}

bool DAL_SdlWindow::SetDisplayMode(std::int32_t width, std::int32_t height)
{
    SDL_DisplayMode mode{};
    mode.w = width;
    mode.h = height;
    SDL_DisplayMode closest{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // SDL may answer with a larger mode, so anything but an exact match is refused before the
    // window is touched.
    if (display < 0 || SDL_GetClosestDisplayMode(display, &mode, &closest) == nullptr || closest.w != width ||
        closest.h != height)
        return false;
    return SDL_SetWindowDisplayMode(window_, &closest) == 0 && SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0;
}

void DAL_SdlWindow::RestoreDisplayMode()
{
    SDL_SetWindowFullscreen(window_, 0);
}
