#pragma once

#include <cstdint>

// A decoded 4:2:0 picture: the planes start at the picture's top-left
// sample.
struct YuvPicture
{
    const std::uint8_t* y = nullptr;
    const std::uint8_t* u = nullptr;
    const std::uint8_t* v = nullptr;
    std::int32_t yStride = 0;
    std::int32_t chromaStride = 0;
};
