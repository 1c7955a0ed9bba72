#pragma once

#include "dal/DAL_ByteView.h"
#include "dal/DAL_Format.h"

#include <cstddef>
#include <cstdint>

// The parts of a DDS file the loaders read: "DDS ", the 124-byte header and
// the level data from byte 128 (files with an extended header are refused),
// with the pixel format named by the device layer's format word, which each
// device maps to its own formats. Levels follow each other, each halving
// width, height and depth down to 1.
class DAL_DdsHeader
{
public:
    static constexpr std::size_t kDataOffset = 128;

    // False for a file that is not a DDS file of a format the loaders take,
    // and, with an error on stderr, for a picture past the pixel budget (one
    // face, or the whole volume) or a mip count past the full chain of its
    // size.
    bool Parse(const DAL_ByteView& file);

    bool IsCube() const { return (caps2_ & kCubeMap) != 0; }
    bool IsVolume() const { return (caps2_ & kVolume) != 0; }
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    std::uint32_t Depth() const { return depth_; }
    // The file's count; 0 counts as 1.
    std::uint32_t MipCount() const { return mipCount_; }
    // The stored texels' format: 8-bit colour is named by its RGB form
    // (R8G8B8A8, or R8G8B8 for 24-bit pixels) whichever order the file
    // keeps (see IsBgr); grey files by R8, R16_UINT or R8G8 (see
    // IsLuminance); BC1 to BC3 as they are.
    DAL_FormatWord Format() const { return format_; }
    // 8-bit colour stored blue first.
    bool IsBgr() const { return bgr_; }
    // Luminance, or luminance and alpha, in the red (and green) channels.
    bool IsLuminance() const { return luminance_; }
    bool IsCompressed() const { return blockBytes_ != 0; }
    // Bytes of one pixel as stored; 0 for compressed formats.
    std::uint32_t PixelBytes() const { return pixelBytes_; }

    // Bytes of one w x h image; 0 for a size that does not fit 31 bits.
    std::uint64_t LevelSize(std::uint32_t width, std::uint32_t height) const;
    // What the rows of a level are padded to: 4 for 24-bit rows, none (1)
    // for every other format.
    std::uint32_t RowAlignment() const { return pixelBytes_ == 3 ? 4 : 1; }
    // Bytes of levels 0 to count - 1 of one image (one face, or the whole
    // volume when volume is set); 0 when the sum passes limit.
    std::uint64_t ChainSize(std::uint32_t count, bool volume, std::uint64_t limit) const;

private:
    static constexpr std::uint32_t kCubeMap = 0x200;
    static constexpr std::uint32_t kVolume = 0x200000;

    bool MapPixelFormat(const DAL_ByteView& file);

    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t depth_ = 0;
    std::uint32_t mipCount_ = 0;
    std::uint32_t caps2_ = 0;
    DAL_FormatWord format_ = 0;
    std::uint32_t pixelBytes_ = 0;
    std::uint32_t blockBytes_ = 0;
    bool bgr_ = false;
    bool luminance_ = false;
};
