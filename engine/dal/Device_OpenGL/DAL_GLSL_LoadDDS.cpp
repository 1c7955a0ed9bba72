#include "dal/Device_OpenGL/DAL_GLSL_LoadDDS.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_DdsLayout.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"

namespace
{
using Kind = DAL_GLSL_DdsLayout::Kind;

// Specifies one level on the bound texture from its bytes; false on a GL
// error.
bool SpecifyLevel(const DAL_GLSL_DdsHeader& header, GLenum target, const DAL_GLSL_DdsLayout::Level& level,
                  const std::uint8_t* data)
{
    const auto index = static_cast<GLint>(level.index);
    const auto w = static_cast<GLsizei>(level.width);
    const auto h = static_cast<GLsizei>(level.height);
    const auto d = static_cast<GLsizei>(level.depth);
    const auto size = static_cast<GLsizei>(level.size);
    DAL_GLSL_ClearErrors();
    glPixelStorei(GL_UNPACK_ALIGNMENT, header.RowAlignment());
    if (header.IsCompressed() && target == GL_TEXTURE_3D)
        glCompressedTexImage3D(target, index, header.InternalFormat(), w, h, d, 0, size, data);
    else if (header.IsCompressed())
        glCompressedTexImage2D(target, index, header.InternalFormat(), w, h, 0, size, data);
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
        glTexImage3D(target, index, static_cast<GLint>(internalFormat), w, h, d, 0, format, header.PixelType(), data);
    }
    else
        DAL_GLSL_TexImage2D(target, index, header.InternalFormat(), w, h, 0, header.PixelFormat(), header.PixelType(),
                            data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return DAL_GLSL_TakeError() == GL_NO_ERROR;
}

DAL_GLSL_LoadedTexture Load(const std::uint8_t* data, std::size_t size, bool topLevelOnly, Kind kind)
{
    DAL_GLSL_DdsLayout layout;
    if (!layout.Read(DAL_GLSL_ByteView(data, size), kind, topLevelOnly))
        return {};
    const DAL_GLSL_DdsHeader& header = layout.Header();
    DAL_GLSL_LoadedTexture result;
    result.format = header.FormatWord();
    result.mipCount = layout.MipCount();
    result.width = layout.Width();
    result.height = layout.Height();
    result.depth = layout.Depth();
    const GLenum target = kind == Kind::Cube     ? GL_TEXTURE_CUBE_MAP
                          : kind == Kind::Volume ? GL_TEXTURE_3D
                                                 : GL_TEXTURE_2D;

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
    const bool specified = layout.ForEachLevel([&](const DAL_GLSL_DdsLayout::Level& level) {
        const GLenum levelTarget = kind == Kind::Cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + level.face : target;
        return SpecifyLevel(header, levelTarget, level, data + level.offset);
    });
    glBindTexture(target, 0);
    if (!specified)
    {
        glDeleteTextures(1, &texture);
        DAL_GLSL_ClearErrors();
        return {};
    }
    DAL_GLSL_ClearErrors();
    result.name = texture;
    DAL_GLSL_Device::AddTextureMemory(static_cast<std::int64_t>(layout.TextureBytes()));
    return result;
}
} // namespace

bool DecodeDDS(const std::uint8_t* data, std::size_t size, DAL_GLSL_Pixels& texels)
{
    texels.Free();
    const DAL_GLSL_ByteView file(data, size);
    DAL_GLSL_DdsHeader header;
    if (!header.Parse(file) || !DAL_GLSL_DdsLayout::IsKind(header, Kind::Plain) ||
        header.PixelType() != GL_UNSIGNED_BYTE)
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
