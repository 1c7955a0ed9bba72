#pragma once

#include "SetEmblem.h"

#include <cstdint>

// The picture shown while the game starts, at any size: the emblem, as high
// as the picture and centred, on a field of stars.
class SplashPicture
{
public:
    SplashPicture(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    // Opaque; rows top down.
    SetEmblem::Rgba PixelAt(std::int32_t x, std::int32_t y) const;

private:
    SetEmblem::Rgba SkyAt(std::int32_t x, std::int32_t y) const;

    std::int32_t width_;
    std::int32_t height_;
};
