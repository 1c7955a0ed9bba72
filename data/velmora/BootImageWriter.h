#pragma once

#include "DemoSetFolder.h"

#include <cstdint>

// "BootImage.png", which the renderer shows while it starts: the splash's
// picture at the window's 16:9.
class BootImageWriter
{
public:
    static constexpr const char* kFileName = "BootImage.png";
    static constexpr std::int32_t kWidth = 960;
    static constexpr std::int32_t kHeight = 540;

    static bool Write(const DemoSetFolder& folder);
};
