#pragma once

#include <cstddef>
#include <cstdint>

// A decoded picture: width x height pixels of 3 or 4 bytes, top row first,
// no row padding, in one engine heap block. Sizes come from untrusted files,
// so Allocate refuses empty pictures and pictures past the budget.
class DAL_Pixels
{
public:
    // The pixel budget of every picture an image file may hold, whatever its
    // format (JPEG, PNG, TGA, BMP, DDS): at most kMaxEdge pixels a side and
    // kMaxPixels in all (8192 x 8192, 256 MiB as RGBA). A cube map's face is
    // one picture; a volume is one picture of width x height x depth.
    static constexpr std::uint32_t kMaxEdge = 16384;
    static constexpr std::uint64_t kMaxPixels = std::uint64_t{8192} * 8192;

    // Whether a picture of the sizes keeps to the budget; the decoders ask
    // from the file's header, before any memory is taken for the picture,
    // and a picture past it is refused with an error on stderr that names
    // the format.
    static bool WithinBudget(const char* format, std::uint64_t width, std::uint64_t height,
                             std::uint64_t depth = 1);

    DAL_Pixels() = default;
    ~DAL_Pixels();
    DAL_Pixels(const DAL_Pixels&) = delete;
    DAL_Pixels& operator=(const DAL_Pixels&) = delete;

    // Frees what was held first; false (nothing held) when the sizes are
    // refused or the heap has no block.
    bool Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel);
    void Free();
    // Hands the block to the caller, who frees it with the engine heap.
    std::uint8_t* Release();

    std::uint8_t* Data() const { return data_; }
    std::uint8_t* Row(std::uint32_t y) const { return data_ + RowBytes() * y; }
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    std::uint32_t BytesPerPixel() const { return bytesPerPixel_; }
    std::size_t RowBytes() const { return std::size_t{width_} * bytesPerPixel_; }
    std::size_t Size() const { return RowBytes() * height_; }

private:
    std::uint8_t* data_ = nullptr;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t bytesPerPixel_ = 0;
};
