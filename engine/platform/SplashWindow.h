#pragma once

#include <cstdint>
#include <string>

struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

// The system side of a splash screen on SDL: a bitmap read from the disk
// and a borderless window without a taskbar button that shows it.
namespace SplashWindow
{
    // A Windows bitmap file from the disk (not the virtual file system); null
    // when it cannot be read.
    SDL_Surface* LoadBitmap(const std::string& path);
    void FreeBitmap(SDL_Surface* bitmap);
    void GetBitmapSize(const SDL_Surface* bitmap, std::int32_t& width, std::int32_t& height);

    // Starts SDL's video part for as long as the window lives; null on failure.
    SDL_Window* Create(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void Destroy(SDL_Window* window);
    // Draws the bitmap at the window's top left corner in its own size.
    void Paint(SDL_Window* window, SDL_Surface* bitmap);
    // Whether the event asks the window to be drawn again.
    bool IsPaintRequest(const SDL_Event& event, SDL_Window* window);
    // Takes the window's waiting events off SDL's queue and hands each to
    // handle; events of other windows stay queued in their order.
    void DispatchWaitingEvents(SDL_Window* window, void (*handle)(const SDL_Event& event, void* context),
                               void* context);
}
