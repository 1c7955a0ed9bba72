#pragma once

#include "DemoSetFolder.h"

#include <cstdint>
#include <vector>

// "Splash.bmp", shown while the game starts: the emblem on a field of stars,
// an uncompressed bottom-up 24-bit bitmap.
class SplashBitmapWriter
{
public:
    static constexpr const char* kFileName = "Splash.bmp";
    static constexpr std::int32_t kWidth = 480;
    static constexpr std::int32_t kHeight = 270;

    static bool Write(const DemoSetFolder& folder);

private:
    static std::vector<std::uint8_t> Bitmap();
};
