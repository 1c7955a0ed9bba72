#include "dal/Device_OpenGL/DAL_GLSL_LoadDDS.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_DdsHeader.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"

#include <algorithm>

namespace
{
enum class Kind
{
    Plain,
    Cube,
    Volume,
};

constexpr std::uint32_t kCubeFaces = 6;

bool IsKind(const DAL_GLSL_DdsHeader& header, Kind kind)
{
    switch (kind)
    {
    case Kind::Plain:
        return !header.IsCube() && !header.IsVolume();
    case Kind::Cube:
        return header.IsCube() && !header.IsVolume() && header.Width() == header.Height();
    case Kind::Volume:
        return header.IsVolume() && !header.IsCube();
    }
    return false;
}

// Specifies one level on the bound texture; false on a GL error.
bool SpecifyLevel(const DAL_GLSL_DdsHeader& header, GLenum target, GLint level, std::uint32_t width,
                  std::uint32_t height, std::uint32_t depth, const std::uint8_t* data, std::uint64_t size)
{
    const auto w = static_cast<GLsizei>(width);
    const auto h = static_cast<GLsizei>(height);
    const auto d = static_cast<GLsizei>(depth);
    DAL_GLSL_ClearErrors();
    // Rows of 24-bit data are padded to 4 bytes, as GL unpacks by default.
    if (header.IsCompressed() && target == GL_TEXTURE_3D)
        glCompressedTexImage3D(target, level, header.InternalFormat(), w, h, d, 0, static_cast<GLsizei>(size), data);
    else if (header.IsCompressed())
        glCompressedTexImage2D(target, level, header.InternalFormat(), w, h, 0, static_cast<GLsizei>(size), data);
    else if (target == GL_TEXTURE_3D)
    {
        GLenum internalFormat = header.InternalFormat();
        GLenum format = header.PixelFormat();
        if (DAL_GLSL_ApplyAlphaAsRed(internalFormat, format))
        {
            glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
        glTexImage3D(target, level, static_cast<GLint>(internalFormat), w, h, d, 0, format, header.PixelType(), data);
    }
    else
        DAL_GLSL_TexImage2D(target, level, header.InternalFormat(), w, h, 0, header.PixelFormat(), header.PixelType(),
                            data);
    return DAL_GLSL_TakeError() == GL_NO_ERROR;
}

DAL_GLSL_LoadedTexture Load(const std::uint8_t* data, std::size_t size, bool topLevelOnly, Kind kind)
{
    const DAL_GLSL_ByteView file(data, size);
    DAL_GLSL_DdsHeader header;
    if (!header.Parse(file) || !IsKind(header, kind))
        return {};
    const bool volume = kind == Kind::Volume;
    const std::uint32_t faces = kind == Kind::Cube ? kCubeFaces : 1;
    const std::uint64_t available = size - DAL_GLSL_DdsHeader::kDataOffset;
    const std::uint64_t faceSize = header.ChainSize(header.MipCount(), volume, available / faces);
    if (faceSize == 0)
        return {};

    DAL_GLSL_LoadedTexture result;
    result.format = header.FormatWord();
    result.mipCount = topLevelOnly ? 1 : header.MipCount();
    result.width = header.Width();
    result.height = header.Height();
    result.depth = volume ? std::max(1u, header.Depth()) : 1;
    const GLenum target = kind == Kind::Cube ? GL_TEXTURE_CUBE_MAP : volume ? GL_TEXTURE_3D : GL_TEXTURE_2D;

    DAL_GLSL_ClearErrors();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0)
        return {};
    DAL_GLSL_ClearErrors();
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, texture);
    if (kind == Kind::Cube && header.InternalFormat() == GL_ALPHA8)
    {
        // The alpha swizzle belongs to the cube, not to a face.
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    DAL_GLSL_ClearErrors();
    bool specified = true;
    for (std::uint32_t face = 0; face < faces && specified; ++face)
    {
        const std::uint8_t* level = data + DAL_GLSL_DdsHeader::kDataOffset + faceSize * face;
        const GLenum levelTarget = kind == Kind::Cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target;
        for (std::uint32_t index = 0; index < result.mipCount && specified; ++index)
        {
            const std::uint32_t shift = std::min(index, 31u);
            const std::uint32_t width = std::max(1u, result.width >> shift);
            const std::uint32_t height = std::max(1u, result.height >> shift);
            const std::uint32_t depth = std::max(1u, result.depth >> shift);
            const std::uint64_t levelSize = header.LevelSize(width, height) * (volume ? depth : 1);
            specified = SpecifyLevel(header, levelTarget, static_cast<GLint>(index), width, height, depth, level,
                                     levelSize);
            level += levelSize;
        }
    }
    glBindTexture(target, 0);
    if (!specified)
    {
        glDeleteTextures(1, &texture);
        DAL_GLSL_ClearErrors();
        return {};
    }
    DAL_GLSL_ClearErrors();
    result.name = texture;
    DAL_GLSL_Device::AddTextureMemory(static_cast<std::int64_t>(
        faces * DAL_GLSL_TextureSize(result.width, result.height, result.depth, result.mipCount, result.format)));
    return result;
}
} // namespace

bool DecodeDDS(const std::uint8_t* data, std::size_t size, DAL_GLSL_Pixels& texels)
{
    texels.Free();
    const DAL_GLSL_ByteView file(data, size);
    DAL_GLSL_DdsHeader header;
    if (!header.Parse(file) || !IsKind(header, Kind::Plain) || header.PixelType() != GL_UNSIGNED_BYTE)
        return false;
    const GLenum format = header.PixelFormat();
    const bool bgr = format == GL_BGR || format == GL_BGRA;
    const std::uint32_t sourcePixel = format == GL_RGB || format == GL_BGR ? 3 : format == GL_RGBA || bgr ? 4 : 0;
    if (sourcePixel == 0 || header.Width() > DAL_GLSL_Pixels::kMaxEdge || header.Height() > DAL_GLSL_Pixels::kMaxEdge)
        return false;
    const std::uint64_t levelSize = header.LevelSize(header.Width(), header.Height());
    const std::uint8_t* pixels = file.At(DAL_GLSL_DdsHeader::kDataOffset, levelSize);
    if (levelSize == 0 || pixels == nullptr || !texels.Allocate(header.Width(), header.Height(), 4))
        return false;
    const std::size_t stride = levelSize / header.Height();
    for (std::uint32_t y = 0; y < header.Height(); ++y)
    {
        const std::uint8_t* source = pixels + stride * y;
        std::uint8_t* target = texels.Row(y);
        for (std::uint32_t x = 0; x < header.Width(); ++x, source += sourcePixel, target += 4)
        {
            target[0] = source[bgr ? 2 : 0];
            target[1] = source[1];
            target[2] = source[bgr ? 0 : 2];
            target[3] = sourcePixel == 4 ? source[3] : 0xFF;
        }
    }
    return true;
}

DAL_GLSL_LoadedTexture LoadDDS2D(const std::uint8_t* data, std::size_t size, bool topLevelOnly)
{
    return Load(data, size, topLevelOnly, Kind::Plain);
}

DAL_GLSL_LoadedTexture LoadDDSCube(const std::uint8_t* data, std::size_t size, bool topLevelOnly)
{
    return Load(data, size, topLevelOnly, Kind::Cube);
}

DAL_GLSL_LoadedTexture LoadDDSVolume(const std::uint8_t* data, std::size_t size, bool topLevelOnly)
{
    return Load(data, size, topLevelOnly, Kind::Volume);
}
