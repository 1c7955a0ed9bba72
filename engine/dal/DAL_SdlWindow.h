/*
 * Adapts an SDL window to the DAL_Window interface, holding nothing but the pointer, so sizes and
 * borders are asked of SDL at each call.
 */
#pragma once

#include "dal/DAL_Window.h"

// An SDL window as a device's drawing target; the window stays the
// caller's.
class DAL_SdlWindow : public DAL_Window
{
public:
    explicit DAL_SdlWindow(SDL_Window* window) : window_(window) {}

    void GetClientSize(std::int32_t& width, std::int32_t& height) const override;
    void GetFrameSize(std::int32_t& width, std::int32_t& height) const override;
    void Resize(std::int32_t outerWidth, std::int32_t outerHeight, bool moveToOrigin) override;
    void MoveTo(std::int32_t left, std::int32_t top) override;
    void SetStyle(bool fullscreen, bool toolWindow) override;
    bool SetDisplayMode(std::int32_t width, std::int32_t height) override;
    void RestoreDisplayMode() override;
    SDL_Window* GetSdlWindow() const override { return window_; }

private:
    // Not owned and never changed after construction; the window must outlive the calls made
    // through this object.
    SDL_Window* window_;
};
