/*
 * Wraps the SDL calls that load a bitmap, open a borderless window, copy the bitmap onto it and
 * pick out its events. Nothing is remembered here: the caller holds the window and the bitmap and
 * passes them in again. Create and Destroy belong together, because a successful Create keeps one
 * start of SDL's video subsystem that Destroy gives back.
 */
#include "platform/SplashWindow.h"

#include "platform/GlDriverModules.h"

#include <SDL.h>

#include <vector>

SDL_Surface* SplashWindow::LoadBitmap(const std::string& path)
{
    return path.empty() ? nullptr : SDL_LoadBMP(path.c_str());
}

void SplashWindow::FreeBitmap(SDL_Surface* bitmap)
{
    SDL_FreeSurface(bitmap);
}

void SplashWindow::GetBitmapSize(const SDL_Surface* bitmap, std::int32_t& width, std::int32_t& height)
{
    width = bitmap ? bitmap->w : 0;
    height = bitmap ? bitmap->h : 0;
}

SDL_Window* SplashWindow::Create(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    SDL_Window* window = SDL_CreateWindow("", x, y, width, height,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
    // SDL counts the starts of a subsystem, so without this a failed window would leave video
    // running with nothing left to stop it.
    if (!window)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return window;
}

void SplashWindow::Destroy(SDL_Window* window)
{
    if (!window)
        return;
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SplashWindow::Paint(SDL_Window* window, SDL_Surface* bitmap)
{
    // The surface belongs to the window, so it is not freed here.
    SDL_Surface* target = window && bitmap ? SDL_GetWindowSurface(window) : nullptr;
    if (!target)
        return;
    // SDL may show the surface through a GL renderer of its own, which loads
    // the GL driver before any device does.
    KeepGlDriverLoaded();
    SDL_Rect area = {0, 0, bitmap->w, bitmap->h};
    // With blending off, the bitmap's pixels replace what the surface holds, whatever alpha they
    // carry.
    SDL_SetSurfaceBlendMode(bitmap, SDL_BLENDMODE_NONE);
    if (SDL_BlitSurface(bitmap, nullptr, target, &area) == 0)
        SDL_UpdateWindowSurface(window);
}

bool SplashWindow::IsPaintRequest(const SDL_Event& event, SDL_Window* window)
{
    return window && event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window) &&
           event.window.event == SDL_WINDOWEVENT_EXPOSED;
}

void SplashWindow::DispatchWaitingEvents(SDL_Window* window, void (*handle)(const SDL_Event& event, void* context),
                                         void* context)
{
    if (!window)
        return;
    SDL_PumpEvents();
    const Uint32 windowId = SDL_GetWindowID(window);
    // Foreign events are set aside until the queue is empty; putting them back inside the loop
    // would fetch the same ones again without end.
    std::vector<SDL_Event> others;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
    {
        if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId)
            handle(event, context);
        else
            others.push_back(event);
    }
    if (!others.empty())
        SDL_PeepEvents(others.data(), static_cast<int>(others.size()), SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}
