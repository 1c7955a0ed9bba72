/*
 * Chooses an image loader by the extension of the file name alone and passes it the raw bytes; the
 * contents are not inspected here to confirm the type.
 */
#include "dal/Device_OpenGL/DAL_GLSL_ImageLoaders.h"

#include "dal/Device_OpenGL/DAL_GLSL_LoadBMP.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoadDDS.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoadJPG.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoadPNG.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoadTGA.h"
#include "vfs/Path.h"

DAL_GLSL_LoadedTexture DAL_GLSL_LoadImage2D(const String& name, const std::uint8_t* data, std::size_t size,
                                           std::uint32_t mipRequest)
{
    // The DDS loader takes a flag where the others take the request itself: 1 becomes true, while
    // 0 or a larger value becomes false.
    if (Path::ExtensionEquals(name, String("dds")))
        return LoadDDS2D(data, size, mipRequest == 1);
    if (Path::ExtensionEquals(name, String("bmp")))
        return LoadBMP(data, size, mipRequest);
    if (Path::ExtensionEquals(name, String("tga")))
        return LoadTGA(data, size, mipRequest);
    if (Path::ExtensionEquals(name, String("jpg")))
        return LoadJPEG(data, size, mipRequest);
    if (Path::ExtensionEquals(name, String("png")))
        return LoadPNG(data, size, mipRequest);
    // An unmatched extension gives a default result, with the data left unread.
    return {};
}
