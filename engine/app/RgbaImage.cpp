/*
 * Manages one heap block of pixels together with its sides. Allocate, Release and the moves keep
 * them in step: no block means both sides are 0. Scaled builds a separate image and leaves its
 * source unchanged.
 */
#include "app/RgbaImage.h"

#include "core/MemoryManager.h"

#include <cstring>
#include <utility>

RgbaImage::~RgbaImage()
{
    Release();
}

// The source is left empty, so its destructor does not free the block that moved here.
RgbaImage::RgbaImage(RgbaImage&& other) noexcept
    : pixels_(std::exchange(other.pixels_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0))
{
}

RgbaImage& RgbaImage::operator=(RgbaImage&& other) noexcept
{
    if (this != &other)
    {
        Release();
        pixels_ = std::exchange(other.pixels_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

bool RgbaImage::Allocate(std::int32_t width, std::int32_t height)
{
    Release();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    // At the largest sides this is 4096 * 4096 * 4 = 67108864 bytes, which fits in 32 bits.
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    pixels_ = static_cast<std::uint8_t*>(MemoryManager::Alloc(size));
    if (!pixels_)
        return false;
    std::memset(pixels_, 0, size);
    width_ = width;
    height_ = height;
    return true;
}

void RgbaImage::Release()
{
    MemoryManager::Free(pixels_);
    pixels_ = nullptr;
    width_ = 0;
    height_ = 0;
}

RgbaImage RgbaImage::Scaled(std::int32_t width, std::int32_t height) const
{
    RgbaImage result;
    if (IsEmpty() || !result.Allocate(width, height))
        return result;
    for (std::int32_t y = 0; y < height; ++y)
    {
        // Rounds down, so the result stays below height_. Shrinking 4 rows to 2 takes rows 0 and
        // 2; growing 2 to 4 takes 0, 0, 1, 1.
        const auto sourceY = static_cast<std::int32_t>(static_cast<std::int64_t>(y) * height_ / height);
        for (std::int32_t x = 0; x < width; ++x)
        {
            const auto sourceX = static_cast<std::int32_t>(static_cast<std::int64_t>(x) * width_ / width);
            std::memcpy(result.Pixel(x, y), Pixel(sourceX, sourceY), 4);
        }
    }
    return result;
}
