/*
 * Adapts the shared texture base to cube maps: the public calls take a mip and a face and pass
 * them to the base's image functions. A texture made from a description gets its storage in the
 * constructor, while a named one gets its pixels through LoadFile. That split also decides the end
 * of life, since unnamed textures leave the device's texturesCUBE list and named ones go back
 * through namedCUBE.
 */
#include "dal/Device_OpenGL/DAL_GLSL_TextureCUBE.h"

#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoadDDS.h"
#include "vfs/Path.h"

DAL_GLSL_TextureCUBE::DAL_GLSL_TextureCUBE(DAL_GLSL_Device& device, const Description& description)
    : DAL_GLSL_TextureBase(device)
{
    CreateStorage(description);
}

DAL_GLSL_TextureCUBE::DAL_GLSL_TextureCUBE(DAL_GLSL_Device& device, const char* name, std::uint64_t key,
                                           bool mipmaps)
    : DAL_GLSL_TextureBase(device, name, key, mipmaps)
{
}

DAL_GLSL_TextureCUBE::~DAL_GLSL_TextureCUBE()
{
    // Runs first, so that loads are finished before the object leaves the list and its members go
    // away.
    FinishLoads();
    if (!IsNamed())
        device_.GetTextureObjects().texturesCUBE.Remove(this);
}

void* DAL_GLSL_TextureCUBE::Lock(std::uint32_t flags, std::uint32_t mip, std::uint32_t face, std::uint32_t* pitch)
{
    return LockImage(flags, mip, face, pitch, nullptr);
}

bool DAL_GLSL_TextureCUBE::UploadFace(std::uint32_t mip, std::uint32_t face, const void* data, DAL_FormatWord format,
                                      std::uint32_t pitch)
{
    return UploadImage(mip, face, data, format, pitch);
}

bool DAL_GLSL_TextureCUBE::UploadFaceRect(std::uint32_t mip, std::uint32_t face, const void* data,
                                          DAL_FormatWord format, std::uint32_t pitch, const DAL_Box& rectangle)
{
    return UploadImageRect(mip, face, data, format, pitch, rectangle);
}

RefHolder<DAL_TextureCUBE>* DAL_GLSL_TextureCUBE::GetReplacement(RefHolder<DAL_TextureCUBE>* out)
{
    // No replacement is ever supplied: whatever the caller's holder referred to is released and
    // the same holder is returned.
    out->Release();
    return out;
}

bool DAL_GLSL_TextureCUBE::ReadLevel(void* destination, std::uint32_t mip, std::uint32_t face, std::uint32_t pitch)
{
    return ReadLevelChecked(destination, mip, face, pitch);
}

DAL_GLSL_LoadedTexture DAL_GLSL_TextureCUBE::LoadFile(const String& name, const std::uint8_t* data, std::size_t size)
{
    // Only the dds extension is accepted; another one gives an empty result without looking at the
    // data.
    if (!Path::ExtensionEquals(name, String("dds")))
        return {};
    return LoadDDSCube(data, size, mipCount_ == 1);
}

void DAL_GLSL_TextureCUBE::PlaceholderSize(std::uint32_t& width, std::uint32_t& height, std::uint32_t& depth) const
{
    // Faces of a cube map must be square, so width and height are equal.
    width = 4;
    height = 4;
    depth = 1;
}

void DAL_GLSL_TextureCUBE::HandToCache()
{
    device_.GetTextureObjects().namedCUBE.Release(this);
}
