/*
 * Decodes TGA data in memory and uploads the texels as a texture; undecodable data gives name 0.
 */
#include "dal/Device_OpenGL/DAL_GLSL_LoadTGA.h"

#include "dal/DAL_TgaImage.h"
#include "dal/Device_OpenGL/DAL_GLSL_ImageUpload.h"

DAL_GLSL_LoadedTexture LoadTGA(const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest)
{
    DAL_Pixels texels;
    if (!DecodeTGA(data, size, texels))
        return {};
    return DAL_GLSL_UploadPixels(texels, mipRequest);
}
