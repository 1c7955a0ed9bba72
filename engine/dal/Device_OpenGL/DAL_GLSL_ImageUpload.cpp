/*
 * Turns decoded pixels into a GL texture and describes it in a result holding name, format, size
 * and mip count. If no texture can be made, the caller gets the result as default-constructed. The
 * texture's size is added to the device's memory total only after the upload has succeeded.
 */
#include "dal/Device_OpenGL/DAL_GLSL_ImageUpload.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"

#include <algorithm>
#include <bit>

std::uint32_t DAL_GLSL_FullChainLength(std::uint32_t width, std::uint32_t height)
{
    // For 300 x 200 the larger side needs nine bits, giving nine levels: 300, 150, 75, 37, 18, 9,
    // 4, 2, 1. The 1u makes an empty image count as one level.
    return static_cast<std::uint32_t>(std::bit_width(std::max({width, height, 1u})));
}

DAL_GLSL_LoadedTexture DAL_GLSL_UploadPixels(const DAL_Pixels& pixels, std::uint32_t mipRequest)
{
    DAL_GLSL_LoadedTexture result;
    const bool hasAlpha = pixels.BytesPerPixel() == 4;
    const GLenum layout = hasAlpha ? GL_RGBA : GL_RGB;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0)
        return result;
    // With an unpack buffer bound, glTexImage2D would take the pixel pointer as an offset into
    // that buffer.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Discards earlier errors, so that the check after the upload reports only what happened
    // since.
    DAL_GLSL_ClearErrors();
    // Rows of three-byte pixels are packed, not 4-aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, hasAlpha ? 4 : 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout), static_cast<GLsizei>(pixels.Width()),
                 static_cast<GLsizei>(pixels.Height()), 0, layout, GL_UNSIGNED_BYTE, pixels.Data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (DAL_GLSL_TakeError() != GL_NO_ERROR)
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
        DAL_GLSL_ClearErrors();
        return result;
    }
    result.mipCount = 1;
    if (mipRequest == 0)
    {
        glGenerateMipmap(GL_TEXTURE_2D);
        DAL_GLSL_ClearErrors();
        result.mipCount = DAL_GLSL_FullChainLength(pixels.Width(), pixels.Height());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    DAL_GLSL_ClearErrors();
    result.name = texture;
    result.format = hasAlpha ? DAL_FORMAT_R8G8B8A8_UNORM : DAL_GLSL_GetDALFormat(GL_RGB, GL_RGB, GL_UNSIGNED_BYTE);
    result.width = pixels.Width();
    result.height = pixels.Height();
    DAL_GLSL_Device::AddTextureMemory(static_cast<std::int64_t>(
        DAL_GLSL_TextureSize(result.width, result.height, 1, result.mipCount, result.format)));
    return result;
}
