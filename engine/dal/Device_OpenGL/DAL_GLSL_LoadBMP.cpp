/*
 * Decodes BMP data in memory and uploads the texels as a texture; undecodable data gives name 0.
 */
#include "dal/Device_OpenGL/DAL_GLSL_LoadBMP.h"

#include "dal/DAL_BmpImage.h"
#include "dal/Device_OpenGL/DAL_GLSL_ImageUpload.h"

DAL_GLSL_LoadedTexture LoadBMP(const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest)
{
    DAL_Pixels texels;
    if (!DecodeBMP(data, size, texels))
        return {};
    return DAL_GLSL_UploadPixels(texels, mipRequest);
}
