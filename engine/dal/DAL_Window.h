#pragma once

#include <cstdint>

struct SDL_Window;

// What a device needs of the window it draws into.
class DAL_Window
{
public:
    virtual ~DAL_Window() = default;

    virtual void GetClientSize(std::int32_t& width, std::int32_t& height) const = 0;
    // Outer size minus client size: what borders and title take.
    virtual void GetFrameSize(std::int32_t& width, std::int32_t& height) const = 0;
    // Sets the outer size; moveToOrigin also places the window at (0, 0).
    virtual void Resize(std::int32_t outerWidth, std::int32_t outerHeight, bool moveToOrigin) = 0;
    // Places the window's corner at that desktop position.
    virtual void MoveTo(std::int32_t left, std::int32_t top) = 0;
    // Borderless popup for full screen, else a captioned window; a tool
    // window stays off the task bar.
    virtual void SetStyle(bool fullscreen, bool toolWindow) = 0;
    // Switches the display to that mode; false when it was refused.
    virtual bool SetDisplayMode(std::int32_t width, std::int32_t height) = 0;
    virtual void RestoreDisplayMode() = 0;
    // The SDL window behind it, or null for a window without one.
    virtual SDL_Window* GetSdlWindow() const = 0;
};
