/*
 * Decodes a PNG held in memory and uploads its pixels as a texture; undecodable data gives name 0.
 */
#include "dal/Device_OpenGL/DAL_GLSL_LoadPNG.h"

#include "dal/DAL_PngImage.h"
#include "dal/Device_OpenGL/DAL_GLSL_ImageUpload.h"

DAL_GLSL_LoadedTexture LoadPNG(const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest)
{
    DAL_Pixels pixels;
    if (!DAL_DecodePngPixels(data, size, false, pixels))
        return {};
    return DAL_GLSL_UploadPixels(pixels, mipRequest);
}
