/*
 * Turns the fixed 128 bytes at the start of a DDS file into a picture size, a mip count and one
 * stored format, then computes from these how many bytes a level or a whole chain takes. Parse has
 * to succeed before the sizes mean anything: it reads the fields, lets MapPixelFormat choose the
 * format, and only then bounds the picture and its mip count.
 */
#include "dal/DAL_DdsHeader.h"

#include "dal/DAL_ImageRefusal.h"
#include "dal/DAL_Pixels.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace
{
// The pixel format's flags.
constexpr std::uint32_t kFlagAlphaPixels = 0x1;
constexpr std::uint32_t kFlagAlpha = 0x2;
constexpr std::uint32_t kFlagFourCC = 0x4;
constexpr std::uint32_t kFlagRgb = 0x40;
constexpr std::uint32_t kFlagLuminance = 0x20000;

// Puts the first character in the lowest byte, as U32 reads the file: "DDS " becomes 0x20534444.
constexpr std::uint32_t FourCC(char a, char b, char c, char d)
{
    return static_cast<std::uint32_t>(a) | (static_cast<std::uint32_t>(b) << 8) |
           (static_cast<std::uint32_t>(c) << 16) | (static_cast<std::uint32_t>(d) << 24);
}
} // namespace

bool DAL_DdsHeader::Parse(const DAL_ByteView& file)
{
    // This one check covers every header read below, so a 0 from U32 is a stored 0 and not a read
    // past the end.
    if (!file.Has(std::size_t{0}, kDataOffset) || file.U32(0) != FourCC('D', 'D', 'S', ' '))
        return false;
    height_ = file.U32(12);
    width_ = file.U32(16);
    depth_ = file.U32(24);
    mipCount_ = std::max(1u, file.U32(28));
    caps2_ = file.U32(112);
    if (width_ == 0 || height_ == 0 || !MapPixelFormat(file))
        return false;
    // The depth field counts only when the volume flag is set; otherwise its value is ignored
    // here.
    const std::uint32_t depth = IsVolume() ? std::max(1u, depth_) : 1;
    if (!DAL_Pixels::WithinBudget("DDS", width_, height_, depth))
        return false;
    // Each level halves every side down to 1: past the 1 x 1 level a chain
    // holds no more, whatever the file claims.
    const auto fullChain = static_cast<std::uint32_t>(std::bit_width(std::max({width_, height_, depth})));
    // A 256 x 64 picture has bit_width(256) = 9 levels, so a count of 9 passes and 10 is refused.
    if (mipCount_ > fullChain)
    {
        DAL_ImageRefusal::Report("DDS file refused: it claims %u mip levels, and its %u x %u picture has %u",
                                 mipCount_, width_, height_, fullChain);
        return false;
    }
    return true;
}

// Sets either the bytes per pixel or the bytes per block, and IsCompressed tells the two apart by
// the block size alone. The four-character code wins whatever other flags are set; the remaining
// cases need the exact flag combination.
bool DAL_DdsHeader::MapPixelFormat(const DAL_ByteView& file)
{
    const std::uint32_t flags = file.U32(80);
    const std::uint32_t code = file.U32(84);
    const std::uint32_t bits = file.U32(88);
    const std::uint32_t redMask = file.U32(92);
    const std::uint32_t alphaMask = file.U32(104);
    auto pixels = [this](DAL_FORMAT format, std::uint32_t bytes) {
        format_ = format;
        pixelBytes_ = bytes;
        return true;
    };
    auto blocks = [this](DAL_FORMAT format, std::uint32_t bytes) {
        format_ = format;
        blockBytes_ = bytes;
        return true;
    };
    if ((flags & kFlagFourCC) != 0)
    {
        switch (code)
        {
        case 36:
            return pixels(DAL_FORMAT_R16G16B16A16_UINT, 8);
        case 113:
            return pixels(DAL_FORMAT_R16G16B16A16_FLOAT, 8);
        case 116:
            return pixels(DAL_FORMAT_R32G32B32A32_FLOAT, 16);
        case FourCC('D', 'X', 'T', '1'):
            return blocks(DAL_FORMAT_BC1_UNORM, 8);
        case FourCC('D', 'X', 'T', '3'):
            return blocks(DAL_FORMAT_BC2_UNORM, 16);
        case FourCC('D', 'X', 'T', '5'):
            return blocks(DAL_FORMAT_BC3_UNORM, 16);
        default:
            return false;
        }
    }
    if (flags == kFlagAlpha && bits == 8 && alphaMask == 0xFF)
        return pixels(DAL_FORMAT_A8_UNORM, 1);
    // 32-bit colour gets the same format with or without the alpha flag, so callers cannot tell
    // the two apart from Format.
    const bool colour32 = (flags == kFlagRgb || flags == (kFlagRgb | kFlagAlphaPixels)) && bits == 32;
    const bool colour24 = flags == kFlagRgb && bits == 24;
    if (colour32 || colour24)
    {
        // Any red mask but the lowest byte's stores blue first.
        bgr_ = redMask != 0xFF;
        return colour32 ? pixels(DAL_FORMAT_R8G8B8A8_UNORM, 4) : pixels(DAL_FORMAT_R8G8B8_UNORM, 3);
    }
    // Set ahead of the three grey cases, which return directly, and taken back below when none of
    // them matches.
    luminance_ = true;
    if (flags == kFlagLuminance && bits == 8)
        return pixels(DAL_FORMAT_R8_UNORM, 1);
    if (flags == kFlagLuminance && bits == 16)
        return pixels(DAL_FORMAT_R16_UINT, 2);
    if (flags == (kFlagLuminance | kFlagAlphaPixels) && bits == 16)
        return pixels(DAL_FORMAT_R8G8_UNORM, 2);
    luminance_ = false;
    return false;
}

std::uint64_t DAL_DdsHeader::LevelSize(std::uint32_t width, std::uint32_t height) const
{
    const std::uint64_t w = width;
    const std::uint64_t h = height;
    std::uint64_t size = 0;
    // Blocks cover 4 x 4 texels and partial ones count whole: a 5 x 5 level with 8-byte blocks
    // takes 2 * 2 * 8 = 32 bytes.
    if (IsCompressed())
        size = ((w + 3) / 4) * ((h + 3) / 4) * blockBytes_;
    else
    {
        // A 24-bit row 5 pixels wide holds 15 bytes and is stored as 16.
        const std::uint64_t alignment = RowAlignment();
        size = ((w * pixelBytes_ + alignment - 1) / alignment * alignment) * h;
    }
    // Devices take image sizes as 32-bit signed values.
    return size <= std::numeric_limits<std::int32_t>::max() ? size : 0;
}

std::uint64_t DAL_DdsHeader::ChainSize(std::uint32_t count, bool volume, std::uint64_t limit) const
{
    // For a 4 x 4 picture with 8-byte blocks and three levels the sum is 8 + 8 + 8 = 24, since the
    // 2 x 2 and 1 x 1 levels still fill a block each.
    std::uint64_t total = 0;
    for (std::uint32_t level = 0; level < count; ++level)
    {
        // Shifting a 32-bit value by 32 or more is undefined, and at 31 every side is already down
        // to 1 or 0.
        const std::uint32_t shift = std::min(level, 31u);
        std::uint64_t size = LevelSize(std::max(1u, width_ >> shift), std::max(1u, height_ >> shift));
        if (volume)
            size *= std::max(1u, depth_ >> shift);
        // Stops at the first level past the limit, so a huge count in a small
        // file costs little. A volume level's size must fit 31 bits too.
        if (size == 0 || size > std::numeric_limits<std::int32_t>::max() || size > limit - total)
            return 0;
        // The check above keeps total within limit, so limit - total cannot wrap on the next
        // level.
        total += size;
    }
    return total;
}
