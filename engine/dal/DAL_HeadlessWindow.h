#pragma once

#include "dal/DAL_Window.h"

// A window with no screen behind it: a client area of a given size, no
// frame, and no display modes. Devices render into an off-screen surface of
// that size.
class DAL_HeadlessWindow : public DAL_Window
{
public:
    DAL_HeadlessWindow(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}

    void GetClientSize(std::int32_t& width, std::int32_t& height) const override
    {
        width = width_;
        height = height_;
    }
    void GetFrameSize(std::int32_t& width, std::int32_t& height) const override
    {
        width = 0;
        height = 0;
    }
    void Resize(std::int32_t outerWidth, std::int32_t outerHeight, bool) override
    {
        width_ = outerWidth;
        height_ = outerHeight;
    }
    void MoveTo(std::int32_t, std::int32_t) override {}
    void SetStyle(bool, bool) override {}
    bool SetDisplayMode(std::int32_t, std::int32_t) override { return false; }
    void RestoreDisplayMode() override {}
    SDL_Window* GetSdlWindow() const override { return nullptr; }

private:
    std::int32_t width_;
    std::int32_t height_;
};
