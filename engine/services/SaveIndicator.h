#pragma once

#include "core/String.h"
#include "core/WString.h"

#include <atomic>
#include <cstdint>

// What a platform with managed storage shows while it loads or saves.
struct SaveIndicator
{
    WString text;
    String imagePath;
    String fontKey;
    std::int32_t option1 = 1;
    std::int32_t option2 = 1;
    // Set by the worker while a slot job runs, read by the main thread.
    std::atomic<std::int32_t> active{0};
};
