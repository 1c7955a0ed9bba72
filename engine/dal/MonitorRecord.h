#pragma once

#include "core/String.h"

#include <cstdint>
#include <vector>

// Width and height of one display mode.
struct DisplayModeSize
{
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const DisplayModeSize&) const = default;
};

// One monitor the user may choose for the device, with the sizes it offers.
struct MonitorRecord
{
    // "#<adapter + 1> - <adapter description> - <output name>".
    String name;
    // Adapter index in bits 0-15, output index in bits 16-31.
    std::int64_t displayId = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    double refreshRate = 60.0;
    bool primary = false;
    // Distinct sizes in the order the output lists them.
    std::vector<DisplayModeSize> modes;
};
