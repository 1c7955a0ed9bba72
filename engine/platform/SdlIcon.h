#pragma once

#include <cstdint>

struct SDL_Surface;
struct SDL_Cursor;

// The SDL objects an icon image becomes: a surface for window icons and a
// colour cursor. Cursors need SDL's video part started.
namespace SdlIcon
{
    // A copy of the pixels (red, green, blue, alpha bytes, rows top down
    // without padding) as an RGBA32 surface; null when SDL refuses.
    SDL_Surface* CreateSurface(const std::uint8_t* pixels, std::int32_t width, std::int32_t height);
    void FreeSurface(SDL_Surface* surface);
    // The hotspot is moved into the image, where SDL requires it.
    SDL_Cursor* CreateCursor(SDL_Surface* surface, std::int32_t hotspotX, std::int32_t hotspotY);
    void FreeCursor(SDL_Cursor* cursor);
}
