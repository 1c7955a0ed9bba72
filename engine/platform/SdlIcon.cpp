/*
 * Turns raw icon pixels into an SDL surface, and such a surface into a cursor. The caller owns
 * both results and gives them back through FreeSurface and FreeCursor.
 */
#include "platform/SdlIcon.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

SDL_Surface* SdlIcon::CreateSurface(const std::uint8_t* pixels, std::int32_t width, std::int32_t height)
{
    if (!pixels || width < 1 || height < 1)
        return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4u;
    auto* target = static_cast<std::uint8_t*>(surface->pixels);
    // Copied row by row because SDL may pad its rows: the target advances by pitch, the source by
    // width * 4.
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(target + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch),
                    pixels + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    return surface;
}

void SdlIcon::FreeSurface(SDL_Surface* surface)
{
    SDL_FreeSurface(surface);
}

SDL_Cursor* SdlIcon::CreateCursor(SDL_Surface* surface, std::int32_t hotspotX, std::int32_t hotspotY)
{
    if (!surface)
        return nullptr;
    // On a 32 pixel wide image a hotspot at 40 becomes 31, and -5 becomes 0.
    return SDL_CreateColorCursor(surface, std::clamp(hotspotX, 0, surface->w - 1),
                                 std::clamp(hotspotY, 0, surface->h - 1));
}

void SdlIcon::FreeCursor(SDL_Cursor* cursor)
{
    if (cursor)
        SDL_FreeCursor(cursor);
}
