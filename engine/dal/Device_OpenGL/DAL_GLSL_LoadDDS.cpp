/*
 * Turns DDS data in memory into a GL texture. The three public loaders differ only in the kind
 * they pass to Load, which has the layout read and check the data, makes one texture and walks the
 * levels through SpecifyLevel. That function picks the compressed, volume or plain upload, with
 * MapToGl choosing the formats. A failure at any step gives an empty result with name 0, and only
 * a finished texture is counted as memory. Loading needs a current GL context, and once a texture
 * name exists it leaves unit 0 active with nothing bound to the target.
 */
#include "dal/Device_OpenGL/DAL_GLSL_LoadDDS.h"

#include "dal/DAL_DdsLayout.h"
#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"

namespace
{
using Kind = DAL_DdsLayout::Kind;

// How GL takes a DDS file's texels: the format word's GL form, except that
// colour goes in as stored (GL_BGR and GL_BGRA data given as they are, into
// unsized RGBA storage) and grey as GL's luminance formats.
struct DdsGlFormat
{
    GLenum internalFormat = 0;
    GLenum pixelFormat = 0;
    GLenum pixelType = 0;
};

DdsGlFormat MapToGl(const DAL_DdsHeader& header)
{
    // This changes only how the source bytes are described, not the storage: a BGRA file is read
    // with GL_BGRA into GL_RGBA, so GL puts red and blue in place without a swapped copy here.
    const bool bgr = header.IsBgr();
    switch (DAL_FormatValue(header.Format()))
    {
    case DAL_FORMAT_R8G8B8A8_UNORM:
        return {GL_RGBA, static_cast<GLenum>(bgr ? GL_BGRA : GL_RGBA), GL_UNSIGNED_BYTE};
    case DAL_FORMAT_R8G8B8_UNORM:
        return {GL_RGBA, static_cast<GLenum>(bgr ? GL_BGR : GL_RGB), GL_UNSIGNED_BYTE};
    case DAL_FORMAT_R8_UNORM:
        // Luminance samples as (L, L, L, 1), where a plain red channel would give (R, 0, 0, 1).
        return {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE};
    case DAL_FORMAT_R16_UINT:
        return {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_SHORT};
    case DAL_FORMAT_R8G8_UNORM:
        return {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    default:
        break;
    }
    const DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(header.Format());
    return {triple.internalFormat, triple.format, triple.type};
}

// Specifies one level on the bound texture from its bytes; false on a GL
// error.
bool SpecifyLevel(const DAL_DdsHeader& header, GLenum target, const DAL_DdsLayout::Level& level,
                  const std::uint8_t* data)
{
    const DdsGlFormat gl = MapToGl(header);
    const auto index = static_cast<GLint>(level.index);
    const auto w = static_cast<GLsizei>(level.width);
    const auto h = static_cast<GLsizei>(level.height);
    const auto d = static_cast<GLsizei>(level.depth);
    const auto size = static_cast<GLsizei>(level.size);
    DAL_GLSL_ClearErrors();
    // Rows may be packed tighter than GL's default of 4 bytes: a 3-pixel row of 24-bit colour
    // takes 9 bytes, but GL would step 12 with alignment 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, static_cast<GLint>(header.RowAlignment()));
    // Compressed data has no pixel format or type; GL takes the internal format and the level's
    // byte count instead.
    if (header.IsCompressed() && target == GL_TEXTURE_3D)
        glCompressedTexImage3D(target, index, gl.internalFormat, w, h, d, 0, size, data);
    else if (header.IsCompressed())
        glCompressedTexImage2D(target, index, gl.internalFormat, w, h, 0, size, data);
    else if (target == GL_TEXTURE_3D)
    {
        GLenum internalFormat = gl.internalFormat;
        GLenum format = gl.pixelFormat;
        // The texel's alpha sits in the red channel in this case, so the swizzle makes samples
        // read as (1, 1, 1, alpha).
        if (DAL_GLSL_ApplyAlphaAsRed(internalFormat, format))
        {
            glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
        glTexImage3D(target, index, static_cast<GLint>(internalFormat), w, h, d, 0, format, gl.pixelType, data);
    }
    else
        DAL_GLSL_TexImage2D(target, index, gl.internalFormat, w, h, 0, gl.pixelFormat, gl.pixelType, data);
    // Back to GL's default, since the alignment is context state that later uploads would inherit.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return DAL_GLSL_TakeError() == GL_NO_ERROR;
}

DAL_GLSL_LoadedTexture Load(const std::uint8_t* data, std::size_t size, bool topLevelOnly, Kind kind)
{
    DAL_DdsLayout layout;
    if (!layout.Read(DAL_ByteView(data, size), kind, topLevelOnly))
        return {};
    const DAL_DdsHeader& header = layout.Header();
    DAL_GLSL_LoadedTexture result;
    result.format = header.Format();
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
    // With a buffer bound here, GL would take the data pointer as an offset into that buffer.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, texture);
    if (kind == Kind::Cube && DAL_FormatValue(header.Format()) == DAL_FORMAT_A8_UNORM)
    {
        // The alpha swizzle belongs to the cube, not to a face.
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    DAL_GLSL_ClearErrors();
    const bool specified = layout.ForEachLevel([&](const DAL_DdsLayout::Level& level) {
        // The six face targets are consecutive, so face 2 gives GL_TEXTURE_CUBE_MAP_POSITIVE_Y;
        // binding and swizzle use the cube target itself.
        const GLenum levelTarget = kind == Kind::Cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + level.face : target;
        return SpecifyLevel(header, levelTarget, level, data + level.offset);
    });
    glBindTexture(target, 0);
    // One failed level discards the whole texture, so callers do not receive a partial mip chain.
    if (!specified)
    {
        glDeleteTextures(1, &texture);
        DAL_GLSL_ClearErrors();
        return {};
    }
    DAL_GLSL_ClearErrors();
    result.name = texture;
    // The size is that of one face's mip chain, so a cube counts six times as much.
    DAL_GLSL_Device::AddTextureMemory(static_cast<std::int64_t>(
        layout.Faces() * DAL_GLSL_TextureSize(layout.Width(), layout.Height(), layout.Depth(), layout.MipCount(),
                                              header.Format())));
    return result;
}
} // namespace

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
