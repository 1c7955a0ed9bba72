#pragma once

#include "dal/DAL_Format.h"
#include "dal/Device_OpenGL/DAL_GLSL_ByteView.h"

#include <GL/glew.h>

#include <cstdint>

// The parts of a DDS file the loaders read: "DDS ", the 124-byte header and
// the level data from byte 128 (files with an extended header are refused),
// with the pixel format mapped to GL. Levels follow each other, each halving
// width, height and depth down to 1.
class DAL_GLSL_DdsHeader
{
public:
    static constexpr std::size_t kDataOffset = 128;

    // False for a file that is not a DDS file of a format GL is given.
    bool Parse(const DAL_GLSL_ByteView& file);

    bool IsCube() const { return (caps2_ & kCubeMap) != 0; }
    bool IsVolume() const { return (caps2_ & kVolume) != 0; }
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    std::uint32_t Depth() const { return depth_; }
    // The file's count; 0 counts as 1.
    std::uint32_t MipCount() const { return mipCount_; }
    GLenum InternalFormat() const { return internalFormat_; }
    // As stored: GL_BGR and GL_BGRA data are given to GL as they are.
    GLenum PixelFormat() const { return pixelFormat_; }
    GLenum PixelType() const { return pixelType_; }
    bool IsCompressed() const { return pixelType_ == 0; }
    // The device's format word, naming BGR data by its RGB form.
    DAL_FormatWord FormatWord() const;

    // Bytes of one w x h image; 0 for a size that does not fit 32 bits.
    std::uint64_t LevelSize(std::uint32_t width, std::uint32_t height) const;
    // What the rows of a level are padded to, as GL_UNPACK_ALIGNMENT: 4 for
    // 24-bit rows, none (1) for every other format.
    GLint RowAlignment() const;
    // Bytes of levels 0 to count - 1 of one image (one face, or the whole
    // volume when volume is set); 0 when the sum passes limit.
    std::uint64_t ChainSize(std::uint32_t count, bool volume, std::uint64_t limit) const;

private:
    static constexpr std::uint32_t kCubeMap = 0x200;
    static constexpr std::uint32_t kVolume = 0x200000;

    bool MapPixelFormat(const DAL_GLSL_ByteView& file);

    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t depth_ = 0;
    std::uint32_t mipCount_ = 0;
    std::uint32_t caps2_ = 0;
    GLenum internalFormat_ = 0;
    GLenum pixelFormat_ = 0;
    GLenum pixelType_ = 0;
};
