#pragma once

#include <cstdint>

// A transmission's speaker on screen, at any size: a head and shoulders on a
// ground of the speaker's colour, with the mouth open as far as asked and
// the dark rows of a video link across the picture.
class PortraitPicture
{
public:
    struct Yuv
    {
        std::uint8_t y, u, v;
    };

    PortraitPicture(std::uint32_t width, std::uint32_t height) : width_(width), height_(height) {}

    // mouthOpen: 0 closed .. 1 wide open.
    Yuv PixelAt(std::int32_t speaker, float mouthOpen, std::uint32_t x, std::uint32_t y) const;

private:
    std::uint32_t width_;
    std::uint32_t height_;
};
