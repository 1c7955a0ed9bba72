/*
 * Decodes a JPEG to three channels per pixel and uploads it as a texture; undecodable data gives
 * name 0.
 */
#include "dal/Device_OpenGL/DAL_GLSL_LoadJPG.h"

#include "dal/DAL_JpegImage.h"
#include "dal/Device_OpenGL/DAL_GLSL_ImageUpload.h"

DAL_GLSL_LoadedTexture LoadJPEG(const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest)
{
    DAL_Pixels pixels;
    if (!DAL_DecodeJpegPixels(data, size, 3, pixels))
        return {};
    return DAL_GLSL_UploadPixels(pixels, mipRequest);
}
