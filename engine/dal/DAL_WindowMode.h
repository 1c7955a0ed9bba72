#pragma once

#include "dal/DAL_Window.h"

#include <cstdint>

// Window flags of the window-mode step.
constexpr std::uint32_t kDAL_WindowToolWindow = 4;
constexpr std::uint32_t kDAL_WindowKeepStyle = 8;

// Gives the window the style and size for the mode: borderless at the origin
// with the display switched for full screen, else a captioned window whose
// client area is width x height, left where it is. Refuses sizes below 8x8
// and any request while a Direct3D 11 device exists (it handles its window
// itself).
bool DAL_ApplyWindowMode(DAL_Window* window, std::int32_t width, std::int32_t height, bool fullscreen,
                         std::uint32_t windowFlags);
