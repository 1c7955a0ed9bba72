/*
 * Reads the fixed-offset fields of a DDS file and works out how GL is to be given its pixels.
 * Parse stores the size, mip count and caps, then MapPixelFormat picks the internal format,
 * transfer format and type. The size and format queries work from those stored values, so they
 * mean something only after Parse has returned true. LevelSize gives the bytes of one image and
 * ChainSize adds them up over the mip levels.
 */
#include "dal/Device_OpenGL/DAL_GLSL_DdsHeader.h"

#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kAlpha = 0x2;
constexpr std::uint32_t kFourCC = 0x4;
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kLuminance = 0x20000;

// Packs the first letter into the lowest byte, as a little-endian read of the file sees it: 'D',
// 'X', 'T', '1' gives 0x31545844.
constexpr std::uint32_t FourCC(char a, char b, char c, char d)
{
    return static_cast<std::uint32_t>(a) | (static_cast<std::uint32_t>(b) << 8) |
           (static_cast<std::uint32_t>(c) << 16) | (static_cast<std::uint32_t>(d) << 24);
}

// An unlisted type gives 0, and so does the type 0 that marks compressed data; LevelSize sizes
// those formats by block instead.
std::uint32_t ComponentBytes(GLenum type)
{
    switch (type)
    {
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
        return 2;
    case GL_FLOAT:
        return 4;
    default:
        return 0;
    }
}
} // namespace

bool DAL_GLSL_DdsHeader::Parse(const DAL_GLSL_ByteView& file)
{
    // The length is checked first because the field reads below rely on it; the last one, caps2_,
    // takes bytes 112 to 115.
    if (!file.Has(std::size_t{0}, kDataOffset) || file.U32(0) != FourCC('D', 'D', 'S', ' '))
        return false;
    height_ = file.U32(12);
    width_ = file.U32(16);
    depth_ = file.U32(24);
    mipCount_ = std::max(1u, file.U32(28));
    caps2_ = file.U32(112);
    if (width_ == 0 || height_ == 0)
        return false;
    return MapPixelFormat(file);
}

bool DAL_GLSL_DdsHeader::MapPixelFormat(const DAL_GLSL_ByteView& file)
{
    const std::uint32_t flags = file.U32(80);
    const std::uint32_t code = file.U32(84);
    const std::uint32_t bits = file.U32(88);
    const std::uint32_t redMask = file.U32(92);
    const std::uint32_t alphaMask = file.U32(104);
    auto set = [this](GLenum internalFormat, GLenum format, GLenum type) {
        internalFormat_ = internalFormat;
        pixelFormat_ = format;
        pixelType_ = type;
        return true;
    };
    // With this flag the code alone decides, and the masks and bit count are not looked at. The
    // type 0 stored for the DXT cases is what IsCompressed tests.
    if ((flags & kFourCC) != 0)
    {
        switch (code)
        {
        case 36:
            return set(GL_RGBA16UI, GL_RGBA, GL_UNSIGNED_SHORT);
        case 113:
            return set(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT);
        case 116:
            return set(GL_RGBA32F, GL_RGBA, GL_FLOAT);
        case FourCC('D', 'X', 'T', '1'):
            return set(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0);
        case FourCC('D', 'X', 'T', '3'):
            return set(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0);
        case FourCC('D', 'X', 'T', '5'):
            return set(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0);
        default:
            return false;
        }
    }
    // A red mask of 0xFF puts red in the first byte; any other mask is taken as blue first.
    const bool redFirst = redMask == 0xFF;
    if (flags == kAlpha && bits == 8 && alphaMask == 0xFF)
        // Sized, so that the level rule stores it as red read through a swizzle.
        return set(GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE);
    if ((flags == kRgb || flags == (kRgb | kAlphaPixels)) && bits == 32)
        return set(GL_RGBA, redFirst ? GL_RGBA : GL_BGRA, GL_UNSIGNED_BYTE);
    if (flags == kRgb && bits == 24)
        return set(GL_RGBA, redFirst ? GL_RGB : GL_BGR, GL_UNSIGNED_BYTE);
    if (flags == kLuminance && (bits == 8 || bits == 16))
        return set(GL_LUMINANCE, GL_LUMINANCE, bits == 16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE);
    if (flags == (kLuminance | kAlphaPixels) && bits == 16)
        return set(GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE);
    return false;
}

DAL_FormatWord DAL_GLSL_DdsHeader::FormatWord() const
{
    GLenum format = pixelFormat_;
    if (format == GL_BGR)
        format = GL_RGB;
    else if (format == GL_BGRA)
        format = GL_RGBA;
    return DAL_GLSL_GetDALFormat(format, internalFormat_, pixelType_);
}

std::uint64_t DAL_GLSL_DdsHeader::LevelSize(std::uint32_t width, std::uint32_t height) const
{
    const std::uint64_t w = width;
    const std::uint64_t h = height;
    const std::uint64_t c = ComponentBytes(pixelType_);
    std::uint64_t size = 0;
    switch (pixelFormat_)
    {
    case GL_ALPHA:
    case GL_LUMINANCE:
        size = w * h * c;
        break;
    case GL_RGB:
    case GL_BGR:
        // Rows are padded to 4 bytes, in step with RowAlignment: 5 pixels of 3 bytes make 15,
        // rounded up to 16.
        size = ((w * c * 3 + 3) & ~std::uint64_t{3}) * h;
        break;
    case GL_RGBA:
    case GL_BGRA:
        size = w * h * c * 4;
        break;
    case GL_LUMINANCE_ALPHA:
        size = w * h * c * 2;
        break;
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
        // Blocks cover 4 x 4 pixels and partial ones count whole: 10 x 6 takes 3 x 2 blocks, so 48
        // bytes here and 96 in the 16-byte formats.
        size = ((w + 3) / 4) * ((h + 3) / 4) * 8;
        break;
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
        size = ((w + 3) / 4) * ((h + 3) / 4) * 16;
        break;
    default:
        break;
    }
    // GL takes image sizes as 32-bit values.
    return size <= std::numeric_limits<std::int32_t>::max() ? size : 0;
}

GLint DAL_GLSL_DdsHeader::RowAlignment() const
{
    return pixelFormat_ == GL_RGB || pixelFormat_ == GL_BGR ? 4 : 1;
}

std::uint64_t DAL_GLSL_DdsHeader::ChainSize(std::uint32_t count, bool volume, std::uint64_t limit) const
{
    std::uint64_t total = 0;
    for (std::uint32_t level = 0; level < count; ++level)
    {
        // Shifting a 32-bit value by 32 or more is undefined; 31 already brings any size down to 0
        // or 1, which max turns into 1.
        const std::uint32_t shift = std::min(level, 31u);
        std::uint64_t size = LevelSize(std::max(1u, width_ >> shift), std::max(1u, height_ >> shift));
        if (volume)
            size *= std::max(1u, depth_ >> shift);
        // Stops at the first level past the limit, so a huge count in a small
        // file costs little. GL takes a volume level's size as 32 bits too.
        if (size == 0 || size > std::numeric_limits<std::int32_t>::max() || size > limit - total)
            return 0;
        total += size;
    }
    return total;
}
