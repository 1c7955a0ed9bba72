/*
 * Converts texture pixels into two lookup forms: one bit per pixel for hit tests, and a list of
 * selected positions, with optional colours, to emit from. Both builders read four bytes per pixel
 * and return null for an image they cannot use. Users are counted, and a release goes to the
 * owning cache if there is one; without it the count just drops and the mask stays allocated.
 */
#include "particles/ParticleMasks.h"

#include "particles/ParticleResourceCaches.h"

#include "dal/DAL_TextureHandle.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr std::uint32_t kMaskAlphaShift = 24;
constexpr std::uint32_t kMaskOpaque = 255;
constexpr std::uint32_t kMaskColourBits = 0x00FFFFFF;
constexpr std::uint32_t kMaskWhite = 0x00FFFFFF;

// Alpha in the top byte, red in the lowest.
std::uint32_t MaskPixelWord(const std::uint8_t* pixel)
{
    // Assembled byte by byte, so the result depends on neither the machine's byte order nor the
    // alignment of the pixels.
    return static_cast<std::uint32_t>(pixel[0]) | static_cast<std::uint32_t>(pixel[1]) << 8 |
           static_cast<std::uint32_t>(pixel[2]) << 16 | static_cast<std::uint32_t>(pixel[3]) << 24;
}

std::uint32_t MaskAlpha(std::uint32_t word)
{
    return word >> kMaskAlphaShift;
}

std::uint32_t SwapRedAndBlue(std::uint32_t word)
{
    // Alpha and green stay in place: 0x80332211 becomes 0x80112233.
    return (word & 0xFF00FF00u) | (word & 0xFFu) << 16 | (word >> 16 & 0xFFu);
}

bool HasMaskPixels(const DAL_TextureHandle& image)
{
    return image.GetPixels() != nullptr && image.GetWidth() > 0 && image.GetHeight() > 0;
}
} // namespace

std::unique_ptr<HitMask> HitMask::Build(const DAL_TextureHandle& image)
{
    if (!HasMaskPixels(image))
        return nullptr;
    auto mask = std::make_unique<HitMask>();
    mask->width = static_cast<std::int32_t>(image.GetWidth());
    mask->height = static_cast<std::int32_t>(image.GetHeight());
    const std::size_t count = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight();
    // Rounded up, so 10 pixels take 2 bytes. Rows follow each other without padding.
    mask->bits.assign((count + 7) / 8, 0);
    const std::uint8_t* pixels = image.GetPixels();
    bool translucent = false;
    // This scan has to finish before any bit is set, since a single translucent pixel changes the
    // test for the whole image.
    for (std::size_t i = 0; i < count && !translucent; ++i)
        translucent = MaskAlpha(MaskPixelWord(pixels + i * 4)) < kMaskOpaque;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t word = MaskPixelWord(pixels + i * 4);
        const bool set = translucent ? MaskAlpha(word) != 0 : (word & kMaskColourBits) != 0;
        if (set)
            mask->bits[i / 8] = static_cast<std::uint8_t>(mask->bits[i / 8] | 1u << (i % 8));
    }
    return mask;
}

bool HitMask::Test(std::int32_t x, std::int32_t y) const
{
    // Needed for more than memory bounds: x equal to width would otherwise read the first pixel of
    // the next row.
    if (x < 0 || x >= width || y < 0 || y >= height)
        return false;
    // With width 10, pixel (3, 2) is bit 23, found as bit 7 of byte 2.
    const std::size_t bit = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    return (bits[bit / 8] >> (bit % 8) & 1u) != 0;
}

void HitMask::Release()
{
    if (owner != nullptr)
        owner->ReleaseHitMask(*this);
    else if (--useCount == 0)
        idleTicks = 0;
}

std::unique_ptr<TextureMask> TextureMask::Build(const DAL_TextureHandle& image, bool transparent, bool colours)
{
    if (!HasMaskPixels(image))
        return nullptr;
    if (image.GetWidth() > kLargestSide || image.GetHeight() > kLargestSide)
    {
        std::fprintf(stderr, "Texture mask \"%s\" not made: %ux%u pixels do not fit its positions\n",
                     image.GetName(), image.GetWidth(), image.GetHeight());
        return nullptr;
    }
    auto mask = std::make_unique<TextureMask>();
    mask->width = static_cast<std::int32_t>(image.GetWidth());
    mask->height = static_cast<std::int32_t>(image.GetHeight());
    // Compared with the raw word, so white carries alpha 0 when transparent pixels are selected
    // and 255 otherwise.
    const std::uint32_t white = kMaskWhite | (transparent ? 0u : kMaskOpaque << kMaskAlphaShift);
    const std::uint8_t* pixels = image.GetPixels();
    bool anyColoured = false;
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x)
        {
            std::uint32_t word = MaskPixelWord(pixels + (static_cast<std::size_t>(y) * image.GetWidth() + x) * 4);
            if ((MaskAlpha(word) == 0) != transparent)
                continue;
            // Pixel (5, 2) is stored as 0x00020005.
            mask->points.push_back(x | y << 16);
            anyColoured = anyColoured || word != white;
            // Selected transparent pixels have alpha 0 and are made opaque here, after the
            // comparison with white, which expects the original alpha.
            if (transparent)
                word |= kMaskOpaque << kMaskAlphaShift;
            mask->colours.push_back(SwapRedAndBlue(word));
        }
    // A purely white selection drops its colours too, so an empty list can also mean that all
    // points are white.
    if (!colours || !anyColoured)
        mask->colours.clear();
    mask->colours.shrink_to_fit();
    return mask;
}

void TextureMask::Release()
{
    if (owner != nullptr)
        owner->ReleaseTextureMask(*this);
    else if (--useCount == 0)
        idleTicks = 0;
}
