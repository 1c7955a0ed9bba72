#pragma once

#include "core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class DAL_TextureHandle;
class ParticleResourceCaches;

// A 1-bit image telling which pixels of a screen-space effect can be hit.
// Shared through ParticleResourceCaches.
class HitMask
{
public:
    // Null when the image has no pixels. An image with any translucent
    // pixel selects its non-transparent pixels; a fully opaque one its
    // non-black pixels, black being the background.
    static std::unique_ptr<HitMask> Build(const DAL_TextureHandle& image);

    // False outside the image.
    bool Test(std::int32_t x, std::int32_t y) const;
    // One user fewer; the cache frees it once it has stayed unused.
    void Release();

    String name;
    std::int32_t useCount = 1;
    std::int32_t idleTicks = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Pixel (x, y) is bit (x + y * width) % 8 of byte (x + y * width) / 8.
    std::vector<std::uint8_t> bits;
    ParticleResourceCaches* owner = nullptr;
};

// The pixels an emitter of the rectangle-or-mask shape emits from, with
// their colours when asked for. Shared through ParticleResourceCaches.
class TextureMask
{
public:
    // Positions are packed in 16 bits each.
    static constexpr std::uint32_t kLargestSide = 65535;

    // Selects the fully transparent pixels with transparent, else every
    // pixel that is not. Null when the image has no pixels or a side above
    // kLargestSide.
    static std::unique_ptr<TextureMask> Build(const DAL_TextureHandle& image, bool transparent, bool colours);

    void Release();

    // x in the low 16 bits, y in the high 16 bits, row by row.
    std::vector<std::uint32_t> points;
    // Empty, or one colour per point with red and blue exchanged.
    std::vector<std::uint32_t> colours;
    std::int32_t width = 0;
    std::int32_t height = 0;
    String name;
    std::int32_t useCount = 1;
    std::int32_t idleTicks = 0;
    ParticleResourceCaches* owner = nullptr;
};
