/*
 * Implements two-dimensional textures as a thin layer over the shared texture code, which does the
 * storage, locking, transfer and loading. The class supplies what differs: face 0 for every image,
 * the file loader, the placeholder's size and the device lists that track it.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Texture2D.h"

#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_ImageLoaders.h"

DAL_GLSL_Texture2D::DAL_GLSL_Texture2D(DAL_GLSL_Device& device, const Description& description)
    : DAL_GLSL_TextureBase(device)
{
    CreateStorage(description);
}

DAL_GLSL_Texture2D::DAL_GLSL_Texture2D(DAL_GLSL_Device& device, const char* name, std::uint64_t key, bool mipmaps)
    : DAL_GLSL_TextureBase(device, name, key, mipmaps)
{
}

DAL_GLSL_Texture2D::~DAL_GLSL_Texture2D()
{
    // Must come before the base destructor, since a pending load still calls this class's
    // overrides.
    FinishLoads();
    if (!IsNamed())
        device_.GetTextureObjects().textures2D.Remove(this);
}

void* DAL_GLSL_Texture2D::Lock(std::uint32_t flags, std::uint32_t mip, std::uint32_t* pitch)
{
    return LockImage(flags, mip, 0, pitch, nullptr);
}

bool DAL_GLSL_Texture2D::Upload(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t pitch)
{
    return UploadImage(mip, 0, data, format, pitch);
}

bool DAL_GLSL_Texture2D::UploadRect(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t pitch,
                                    const DAL_Box& rectangle)
{
    return UploadImageRect(mip, 0, data, format, pitch, rectangle);
}

RefHolder<DAL_Texture2D>* DAL_GLSL_Texture2D::GetReplacement(RefHolder<DAL_Texture2D>* out)
{
    // No replacement exists, so a holder passed in again is emptied rather than left with an old
    // texture.
    out->Release();
    return out;
}

bool DAL_GLSL_Texture2D::ReadLevel(void* destination, std::uint32_t mip, std::uint32_t pitch)
{
    return ReadLevelChecked(destination, mip, 0, pitch);
}

DAL_GLSL_LoadedTexture DAL_GLSL_Texture2D::LoadFile(const String& name, const std::uint8_t* data, std::size_t size)
{
    // For the first load mipCount_ holds the constructor's request, 0 with mipmaps and 1 without;
    // afterwards it is the loaded count.
    return DAL_GLSL_LoadImage2D(name, data, size, mipCount_);
}

void DAL_GLSL_Texture2D::PlaceholderSize(std::uint32_t& width, std::uint32_t& height, std::uint32_t& depth) const
{
    width = 4;
    height = 4;
    depth = 1;
}

void DAL_GLSL_Texture2D::HandToCache()
{
    device_.GetTextureObjects().named2D.Release(this);
}
