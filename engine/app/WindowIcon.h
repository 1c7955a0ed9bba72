#pragma once

#include "core/String.h"

#include <cstdint>

class RgbaImage;
class Stream;
struct SDL_Surface;
struct SDL_Cursor;

// An application or cursor icon loaded from a file: an icon file (exact
// extension "ico") at the small-icon size, or else a truecolour PNG with
// alpha. Failures leave no icon, which callers take as "use the default".
// Main thread only.
class WindowIcon
{
public:
    static constexpr std::int32_t kSmallIconSize = 16;

    // The path is opened through the resource manager, so icons may lie in
    // packs. An icon file's hotspot is its centre, as for any icon; a PNG
    // keeps the hotspot passed in.
    WindowIcon(const String& path, std::int32_t hotspotX, std::int32_t hotspotY);
    ~WindowIcon();
    WindowIcon(const WindowIcon&) = delete;
    WindowIcon& operator=(const WindowIcon&) = delete;

    // The image of an opened icon file (iconFile: an ".ico" path, read at
    // the small-icon size) or PNG; false, with the image empty, when the
    // bytes are refused. The stream is left open.
    static bool ReadImage(Stream& stream, bool iconFile, RgbaImage& image);

    bool IsLoaded() const { return surface_ != nullptr; }
    // RGBA32 pixels, for window icons; null without an icon. The icon keeps it.
    SDL_Surface* GetSurface() const { return surface_; }
    // The colour cursor with the hotspot, made on first use; null without an
    // icon or when SDL refuses. The icon keeps it.
    SDL_Cursor* GetCursor();
    std::int32_t GetHotspotX() const { return hotspotX_; }
    std::int32_t GetHotspotY() const { return hotspotY_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Cursor* cursor_ = nullptr;
    std::int32_t hotspotX_ = 0;
    std::int32_t hotspotY_ = 0;
};
