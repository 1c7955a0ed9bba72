#pragma once

#include "DemoSetFolder.h"

#include <cstdint>
#include <vector>

// "Velm_Icon.ico", the window's icon: the emblem as 16 x 16 and 32 x 32
// 32-bit bitmaps with their transparency masks and as a 256 x 256 PNG.
class IconFileWriter
{
public:
    static constexpr const char* kFileName = "Velm_Icon.ico";
    static constexpr std::int32_t kSides[] = {16, 32, 256};
    // Sides from this one up are stored as PNG, as icon files do.
    static constexpr std::int32_t kFirstPngSide = 256;

    static bool Write(const DemoSetFolder& folder);

private:
    static std::vector<std::uint8_t> BitmapImage(std::int32_t side);
    static std::vector<std::uint8_t> PngImage(std::int32_t side);
};
