/*
 * Builds a 128-byte DDS prefix in memory and writes it ahead of pixel data whose layout the caller
 * has already settled. SaveDds fills the size, mip and kind fields, then DescribeFormat adds the
 * pixel format and ORs its own bit into the flags word, so the basic flags must be set first. The
 * file is opened only after the format is accepted, so a refused format touches no file.
 */
#include "dal/SaveDds.h"

#include "core/OpenMode.h"
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kHeaderWords = 31;

// Word indices of the header (after "DDS ").
enum Field : std::uint32_t
{
    kSize = 0,
    kFlags = 1,
    kHeight = 2,
    kWidth = 3,
    kPitch = 4,
    kDepth = 5,
    kMipCount = 6,
    kFormatSize = 18,
    kFormatFlags = 19,
    kFourCC = 20,
    kBitCount = 21,
    kRedMask = 22,
    kGreenMask = 23,
    kBlueMask = 24,
    kAlphaMask = 25,
    kCaps = 26,
    kCaps2 = 27,
};

// Packs four letters with the first in the lowest byte, so "DXT1" becomes 0x31545844 and reads D,
// X, T, 1 in a little-endian file. The array of 5 holds the letters and the terminating null.
constexpr std::uint32_t FourCC(const char (&code)[5])
{
    return static_cast<std::uint32_t>(code[0]) | (static_cast<std::uint32_t>(code[1]) << 8) |
           (static_cast<std::uint32_t>(code[2]) << 16) | (static_cast<std::uint32_t>(code[3]) << 24);
}

bool DescribeFormat(std::uint32_t value, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                    bool volume, std::uint32_t (&header)[kHeaderWords])
{
    // Compressed formats store 4 by 4 blocks, and a partly covered block counts whole: 5 by 5
    // pixels give 2 * 2 = 4 blocks, so 32 bytes at 8 bytes a block.
    const std::uint32_t blocks = ((width + 3) / 4) * ((height + 3) / 4) * (volume ? depth : 1);
    auto uncompressed = [&](std::uint32_t pitch, std::uint32_t flags, std::uint32_t bits) {
        header[kFlags] |= 0x8;
        header[kPitch] = pitch;
        header[kFormatFlags] = flags;
        header[kBitCount] = bits;
    };
    auto compressed = [&](std::uint32_t blockBytes, std::uint32_t code) {
        // Here the pitch word holds the byte size of the whole top level, and 0x80000 marks it so;
        // the 0x8 above marks it as bytes per row.
        header[kFlags] |= 0x80000;
        header[kPitch] = blocks * blockBytes;
        header[kFormatFlags] = 0x4;
        header[kFourCC] = code;
    };
    // The masks say where each channel lies in a little-endian pixel word:
    // RGBA data holds red in its lowest byte, BGRA data blue.
    const bool rgba = value >= DAL_FORMAT_R8G8B8A8_UNORM && value <= DAL_FORMAT_R8G8B8A8_SINT;
    if (rgba || value == DAL_FORMAT_B8G8R8A8_UNORM)
    {
        uncompressed(width * 4, 0x41, 32);
        header[kRedMask] = rgba ? 0x000000FF : 0x00FF0000;
        header[kGreenMask] = 0x0000FF00;
        header[kBlueMask] = rgba ? 0x00FF0000 : 0x000000FF;
        header[kAlphaMask] = 0xFF000000;
    }
    else if ((value >= DAL_FORMAT_R8_UNORM && value <= DAL_FORMAT_R8_SINT) || value == DAL_FORMAT_L8_UNORM)
    {
        uncompressed(width, 0x20000, 8);
        header[kRedMask] = 0xFF;
    }
    else if (value == DAL_FORMAT_A8_UNORM)
    {
        uncompressed(width, 0x2, 8);
        header[kAlphaMask] = 0xFF;
    }
    else if (value == DAL_FORMAT_BC1_UNORM)
        compressed(8, FourCC("DXT1"));
    else if (value == DAL_FORMAT_BC2_UNORM)
        compressed(16, FourCC("DXT3"));
    else if (value == DAL_FORMAT_BC3_UNORM)
        compressed(16, FourCC("DXT5"));
    else
        return false;
    return true;
}
} // namespace

bool SaveDds(const char* path, const void* data, std::uint32_t size, DAL_FormatWord format, std::uint32_t width,
             std::uint32_t height, std::uint32_t depth, std::uint32_t mipCount, std::uint32_t kind)
{
    std::uint32_t header[kHeaderWords] = {};
    header[kSize] = 124;
    header[kFlags] = 0x1007;
    header[kHeight] = height;
    header[kWidth] = width;
    header[kFormatSize] = 32;
    header[kCaps] = 0x1000;
    // A single level leaves both the mip flag and the count field clear.
    if (mipCount != 1)
    {
        header[kFlags] |= 0x20000;
        header[kCaps] = 0x401000;
    }
    header[kMipCount] = mipCount > 1 ? mipCount : 0;
    // 0xFE00 joins the cube map bit 0x200 with the six face bits 0x400 to 0x8000, so the file
    // declares all six faces.
    if (kind == DdsTextureKind::kCube)
        header[kCaps2] |= 0xFE00;
    if (kind == DdsTextureKind::kVolume)
    {
        header[kCaps2] |= 0x200000;
        header[kFlags] |= 0x800000;
        header[kDepth] = depth;
    }
    if (path == nullptr ||
        !DescribeFormat(DAL_FormatValue(format), width, height, depth, kind == DdsTextureKind::kVolume, header))
        return false;

    std::unique_ptr<Stream> stream;
    std::int32_t dataFormat = PT_NOTNEEDED;
    if (!GetResourceManager().Open(String(path), OpenMode::kWrite, stream, dataFormat) || stream == nullptr)
        return false;
    // The header is little-endian, as this platform is.
    std::uint8_t prefix[4 + sizeof(header)];
    std::memcpy(prefix, "DDS ", 4);
    std::memcpy(prefix + 4, header, sizeof(header));
    // The && skips the data once the prefix falls short, and Close runs either way.
    const bool written = stream->Write(prefix, sizeof(prefix)) == sizeof(prefix) && stream->Write(data, size) == size;
    stream->Close();
    return written;
}
