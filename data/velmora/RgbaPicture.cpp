/*
 * Paints into a row-by-row array of four-byte texels and hands it to the engine's DDS writer. The
 * shapes go through Set, which clips, so they may lie partly or wholly outside the picture; Grain
 * walks the array directly. Round shapes share one scan of a bounding square and decide from each
 * texel's distance to the centre. Painting replaces a texel, alpha included, instead of blending,
 * so the later call wins where shapes overlap.
 */
#include "RgbaPicture.h"

#include "DemoSetFolder.h"

#include "core/Random.h"
#include "dal/SaveDds.h"

#include <algorithm>
#include <cmath>

namespace
{
    std::uint8_t Clamped(std::int32_t value)
    {
        // A plain cast would wrap: 250 + 10 would become 4, a dark dot in a bright area.
        return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }

    // Calls paint(x, y, distance) for every pixel of the square that holds
    // the circle of that radius, with the distance of the pixel's middle
    // from the centre.
    template <typename Paint>
    void ForEachPixelAround(float centreX, float centreY, float radius, Paint paint)
    {
        const auto left = static_cast<std::int32_t>(std::floor(centreX - radius));
        const auto top = static_cast<std::int32_t>(std::floor(centreY - radius));
        // The extra texel makes up for rounding left down. With centre 8.75 and radius 2, left is
        // 6 and four columns would end at 10, but the circle reaches 10.75.
        const auto size = static_cast<std::int32_t>(std::ceil(2.0f * radius)) + 1;
        for (std::int32_t y = top; y < top + size; ++y)
        {
            for (std::int32_t x = left; x < left + size; ++x)
                paint(x, y,
                      std::hypot(static_cast<float>(x) + 0.5f - centreX, static_cast<float>(y) + 0.5f - centreY));
        }
    }
} // namespace

// Widening before the multiplication keeps the texel count from wrapping at 32 bits.
RgbaPicture::RgbaPicture(std::uint32_t width, std::uint32_t height, Colour background)
    : width_(width), height_(height), texels_(static_cast<std::size_t>(width) * height, background)
{
}

void RgbaPicture::Set(std::int32_t x, std::int32_t y, Colour colour)
{
    // The sign tests come first, so the unsigned casts see no negative value.
    if (x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= width_ || static_cast<std::uint32_t>(y) >= height_)
        return;
    // In a picture 64 wide, (3, 2) is texel 2 * 64 + 3 = 131.
    texels_[static_cast<std::size_t>(y) * width_ + static_cast<std::uint32_t>(x)] = colour;
}

void RgbaPicture::FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Colour colour)
{
    // A width or height of zero or less paints nothing.
    for (std::int32_t row = y; row < y + height; ++row)
        for (std::int32_t column = x; column < x + width; ++column)
            Set(column, row, colour);
}

void RgbaPicture::OutlineRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                              std::int32_t thickness, Colour colour)
{
    FillRect(x, y, width, thickness, colour);
    // The far bars start thickness before the edge to stay inside: x 10, width 20 and thickness 2
    // put the right bar on columns 28 and 29.
    FillRect(x, y + height - thickness, width, thickness, colour);
    FillRect(x, y, thickness, height, colour);
    FillRect(x + width - thickness, y, thickness, height, colour);
}

void RgbaPicture::Ring(float centreX, float centreY, float inner, float outer, Colour colour)
{
    ForEachPixelAround(centreX, centreY, outer, [&](std::int32_t x, std::int32_t y, float distance) {
        if (distance >= inner && distance <= outer)
            Set(x, y, colour);
    });
}

void RgbaPicture::SoftDisc(float centreX, float centreY, float radius, Colour colour)
{
    ForEachPixelAround(centreX, centreY, radius, [&](std::int32_t x, std::int32_t y, float distance) {
        // Leaving here also keeps a radius of 0 from reaching the division below.
        if (distance >= radius)
            return;
        const float fall = 1.0f - distance / radius;
        Colour texel = colour;
        // The fall is squared for a soft edge: an alpha of 200 is 50 at half the radius. Red,
        // green and blue keep their full value.
        texel[3] = static_cast<std::uint8_t>(static_cast<float>(colour[3]) * fall * fall);
        Set(x, y, texel);
    });
}

void RgbaPicture::LightHalo(float centreX, float centreY, float peak, float width, Colour colour)
{
    // The scan has to reach the halo's outer edge, which lies width beyond the peak circle.
    ForEachPixelAround(centreX, centreY, peak + width, [&](std::int32_t x, std::int32_t y, float distance) {
        const float away = std::fabs(distance - peak);
        if (away >= width)
            return;
        // With peak 10 and width 4, distances 8 and 12 are both 2 away and get a quarter of the
        // colour.
        const float fall = (1.0f - away / width) * (1.0f - away / width);
        Colour texel;
        for (std::size_t channel = 0; channel < texel.size(); ++channel)
            texel[channel] = static_cast<std::uint8_t>(static_cast<float>(colour[channel]) * fall);
        Set(x, y, texel);
    });
}

void RgbaPicture::Speckle(std::uint32_t seed, std::uint32_t count, Colour colour)
{
    Random random(seed);
    for (std::uint32_t dot = 0; dot < count; ++dot)
    {
        // Separate statements fix the order of the two draws; as arguments of one call their order
        // would be up to the compiler. Dots may land on the same texel, so count is an upper
        // limit.
        const std::uint32_t x = random.NextBelow(width_);
        const std::uint32_t y = random.NextBelow(height_);
        Set(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour);
    }
}

void RgbaPicture::Grain(std::uint32_t seed, std::int32_t amount)
{
    Random random(seed);
    for (Colour& texel : texels_)
    {
        // An amount of 8 draws from 0..16 and shifts it to -8..8. One draw serves all three colour
        // channels, so the texel changes in brightness, and alpha is left alone.
        const std::int32_t change =
            static_cast<std::int32_t>(random.NextBelow(static_cast<std::uint32_t>(2 * amount + 1))) - amount;
        for (int channel = 0; channel < 3; ++channel)
            texel[channel] = Clamped(texel[channel] + change);
    }
}

bool RgbaPicture::Save(const DemoSetFolder& folder, const char* relative) const
{
    // The engine's writer makes no folders.
    folder.PathOf(relative);
    // A Colour is four bytes in red, green, blue, alpha order, so the vector's storage already has
    // the layout of the format named here.
    return SaveDds(relative, texels_.data(), static_cast<std::uint32_t>(texels_.size() * sizeof(Colour)),
                   DAL_FORMAT_R8G8B8A8_UNORM, width_, height_, 0, 1, DdsTextureKind::kTexture2D);
}
