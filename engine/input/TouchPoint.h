#pragma once

#include <cstdint>

// One report of a finger on a touch panel.
struct TouchPoint
{
    static constexpr std::uint32_t kMoving = 1;
    static constexpr std::uint32_t kTouching = 2;
    static constexpr std::uint32_t kLifted = 3;

    // Fingers 1 to 5 are found by id.
    std::uint64_t id = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t state = 0;
    std::uint32_t extra1 = 0;
    std::uint32_t extra2 = 0;
};

// One recognised gesture: its kind (one bit), up to four values, flags and a
// count-like value, as the producer reports them.
struct TouchGesture
{
    float values[4] = {};
    std::uint32_t kind = 0;
    std::uint32_t flags = 0;
    std::uint32_t value = 0;
};
