/*
 * Computes a portrait one pixel at a time, with no stored image: the coordinates become fractions
 * of the picture, nested ellipses pick a colour, and row darkening comes last. The first shape
 * that matches wins, so the order of the tests is the drawing order from front to back. Nothing is
 * kept between calls, so pixels can be asked for in any order.
 */
#include "PortraitPicture.h"

#include <cmath>

namespace
{
    using Yuv = PortraitPicture::Yuv;

    // Inside the ellipse of that centre and those radii.
    bool InEllipse(float u, float v, float centreU, float centreV, float radiusU, float radiusV)
    {
        const float du = (u - centreU) / radiusU;
        const float dv = (v - centreV) / radiusV;
        return du * du + dv * dv <= 1.0f;
    }

    // Studio-range colours: each speaker has its own ground and uniform.
    Yuv GroundOf(std::int32_t speaker)
    {
        // Two looks alternate by parity, so speakers 1 and 3 share one; comparing with 0 also puts
        // negative odd numbers with the odd ones.
        return speaker % 2 == 0 ? Yuv{40, 150, 110} : Yuv{45, 110, 150};
    }
    Yuv UniformOf(std::int32_t speaker) { return speaker % 2 == 0 ? Yuv{70, 120, 100} : Yuv{60, 140, 120}; }

    constexpr Yuv kSkin{150, 110, 150};
    constexpr Yuv kHair{50, 125, 135};
    constexpr Yuv kDark{25, 128, 128};
}

PortraitPicture::Yuv PortraitPicture::PixelAt(std::int32_t speaker, float mouthOpen, std::uint32_t x,
                                               std::uint32_t y) const
{
    // u across, v down, both 0 .. 1; the head keeps its shape at any aspect.
    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width_);
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height_);
    const float aspect = static_cast<float>(height_) / static_cast<float>(width_);
    // At 160 by 120 the aspect is 0.75 and headU 0.225, which is 36 pixels, the same as 0.3 of the
    // height.
    const float headU = 0.3f * aspect;

    Yuv colour = GroundOf(speaker);
    if (InEllipse(u, v, 0.5f, 1.05f, 0.45f, 0.3f))
        colour = UniformOf(speaker);
    else if (InEllipse(u, v, 0.5f, 0.2f, headU * 1.08f, 0.2f) && v < 0.25f)
        colour = kHair;
    else if (InEllipse(u, v, 0.5f, 0.45f, headU, 0.32f))
    {
        colour = kSkin;
        const bool eye = InEllipse(u, v, 0.5f - headU * 0.4f, 0.38f, headU * 0.12f, 0.035f) ||
                         InEllipse(u, v, 0.5f + headU * 0.4f, 0.38f, headU * 0.12f, 0.035f);
        // The 0.01 keeps a closed mouth visible as a thin line and the ellipse's radius above
        // zero.
        const bool mouth = InEllipse(u, v, 0.5f, 0.6f, headU * 0.35f, 0.01f + 0.06f * mouthOpen);
        if (eye || mouth)
            colour = kDark;
    }
    // Every fourth row a little darker.
    if (y % 4 == 3)
        colour.y = static_cast<std::uint8_t>(colour.y - colour.y / 6);
    return colour;
}
