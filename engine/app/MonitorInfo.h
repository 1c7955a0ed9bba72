#pragma once

#include "core/String.h"

#include <cstdint>

// One monitor of the display list, as start-up, windows and the splash
// screen use it.
struct MonitorInfo
{
    // Adapter index in bits 0-15, output (display) index in bits 16-31.
    std::int64_t displayId = 0;
    String name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    bool primary = false;
};
