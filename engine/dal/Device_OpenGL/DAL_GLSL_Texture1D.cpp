/*
 * Implements one-row textures on the shared 2D texture code: creation, upload and locking go
 * through the base with level 0 and face 0. Described textures sit in the device's texture list
 * until destroyed, while named ones are handed to its cache by HandToCache.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Texture1D.h"

#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_ImageLoaders.h"

namespace
{
DAL_GLSL_TextureDescription OneRowDescription(std::uint32_t width, DAL_FormatWord format, bool dynamic)
{
    DAL_GLSL_TextureDescription description;
    description.width = width;
    description.format = format;
    description.dynamic = dynamic;
    return description;
}
} // namespace

DAL_GLSL_Texture1D::DAL_GLSL_Texture1D(DAL_GLSL_Device& device, std::uint32_t width, DAL_FormatWord format,
                                       bool dynamic)
    : DAL_GLSL_TextureBase(device)
{
    CreateStorage(OneRowDescription(width, format, dynamic));
}

DAL_GLSL_Texture1D::DAL_GLSL_Texture1D(DAL_GLSL_Device& device, const char* name, std::uint64_t key, bool)
    : DAL_GLSL_TextureBase(device, name, key, false)
{
}

DAL_GLSL_Texture1D::~DAL_GLSL_Texture1D()
{
    // Waits here, not in the base destructor: a running load calls virtual methods such as
    // LoadFile, which need this class still whole.
    FinishLoads();
    if (!IsNamed())
        device_.GetTextureObjects().textures1D.Remove(this);
}

bool DAL_GLSL_Texture1D::Upload(const void* data, DAL_FormatWord format, std::uint32_t pitch)
{
    return UploadImage(0, 0, data, format, pitch);
}

RefHolder<DAL_Texture1D>* DAL_GLSL_Texture1D::GetReplacement(RefHolder<DAL_Texture1D>* out)
{
    out->Release();
    return out;
}

DAL_GLSL_LoadedTexture DAL_GLSL_Texture1D::LoadFile(const String& name, const std::uint8_t* data, std::size_t size)
{
    const DAL_GLSL_LoadedTexture loaded = DAL_GLSL_LoadImage2D(name, data, size, 1);
    if (loaded.name == 0 || loaded.height == 1)
        return loaded;
    // More than one row: not a 1D image.
    glDeleteTextures(1, &loaded.name);
    // The loader has already counted the image it made, so refusing it must take the same bytes
    // off the total. A 16 by 4 image, for instance, is deleted here and the empty result makes the
    // base use a placeholder.
    DAL_GLSL_Device::AddTextureMemory(-static_cast<std::int64_t>(
        DAL_GLSL_TextureSize(loaded.width, loaded.height, 1, loaded.mipCount, loaded.format)));
    return {};
}

void DAL_GLSL_Texture1D::PlaceholderSize(std::uint32_t& width, std::uint32_t& height, std::uint32_t& depth) const
{
    width = 4;
    height = 1;
    depth = 1;
}

void DAL_GLSL_Texture1D::HandToCache()
{
    device_.GetTextureObjects().named1D.Release(this);
}
