#pragma once

#include <cstdint>

// Pixels of four bytes each, red, green, blue, alpha in memory, rows top
// down without padding. The block lives on the engine heap and goes with
// the object.
class RgbaImage
{
public:
    // Larger images are refused: nothing this serves needs more, and it
    // keeps every byte count of a decoder far from overflow.
    static constexpr std::int32_t kMaxSide = 4096;

    RgbaImage() = default;
    ~RgbaImage();
    RgbaImage(RgbaImage&& other) noexcept;
    RgbaImage& operator=(RgbaImage&& other) noexcept;
    RgbaImage(const RgbaImage&) = delete;
    RgbaImage& operator=(const RgbaImage&) = delete;

    // Zeroed pixels; false, with nothing held, for a side outside 1..kMaxSide
    // or when memory runs out.
    bool Allocate(std::int32_t width, std::int32_t height);
    void Release();

    // Nearest-pixel copy at the new size; an empty image when that fails.
    RgbaImage Scaled(std::int32_t width, std::int32_t height) const;

    bool IsEmpty() const { return pixels_ == nullptr; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::uint32_t RowBytes() const { return static_cast<std::uint32_t>(width_) * 4u; }
    std::uint8_t* Pixels() { return pixels_; }
    const std::uint8_t* Pixels() const { return pixels_; }
    std::uint8_t* Pixel(std::int32_t x, std::int32_t y)
    {
        return pixels_ + static_cast<std::uint32_t>(y) * RowBytes() + static_cast<std::uint32_t>(x) * 4u;
    }
    const std::uint8_t* Pixel(std::int32_t x, std::int32_t y) const
    {
        return pixels_ + static_cast<std::uint32_t>(y) * RowBytes() + static_cast<std::uint32_t>(x) * 4u;
    }

private:
    std::uint8_t* pixels_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};
