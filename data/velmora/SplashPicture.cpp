#include "SplashPicture.h"

namespace
{
    // One star in this many pixels on average.
    constexpr std::uint32_t kStarRarity = 300;

    // A fixed hash of the position, so that the stars are the same on every run.
    std::uint32_t Scatter(std::uint32_t x, std::uint32_t y)
    {
        std::uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        return h;
    }
}

SetEmblem::Rgba SplashPicture::SkyAt(std::int32_t x, std::int32_t y) const
{
    const std::uint32_t h = Scatter(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    if (h % kStarRarity == 0)
    {
        const auto bright = static_cast<std::uint8_t>(150 + (h >> 24) % 106);
        return {bright, bright, bright, 255};
    }
    // Deep blue, lighter towards the bottom.
    const auto blue = static_cast<std::uint8_t>(20 + 40 * y / height_);
    return {4, 6, blue, 255};
}

SetEmblem::Rgba SplashPicture::PixelAt(std::int32_t x, std::int32_t y) const
{
    const std::int32_t emblemX = x - (width_ - height_) / 2;
    if (emblemX >= 0 && emblemX < height_)
    {
        const SetEmblem::Rgba emblem = SetEmblem::PixelAt(emblemX, y, height_);
        if (emblem[3] != 0)
            return emblem;
    }
    return SkyAt(x, y);
}
