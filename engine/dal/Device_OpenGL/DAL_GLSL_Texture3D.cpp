/*
 * Implements volume textures over the shared texture code, passing boxes where the flat textures
 * pass rectangles. Files are accepted only as DDS volumes. Reading one slice takes a detour
 * through a temporary copy of its whole level, as the base reads complete levels.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Texture3D.h"

#include "core/MemoryManager.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoadDDS.h"
#include "vfs/Path.h"

#include <cstring>

DAL_GLSL_Texture3D::DAL_GLSL_Texture3D(DAL_GLSL_Device& device, const Description& description)
    : DAL_GLSL_TextureBase(device)
{
    CreateStorage(description);
}

DAL_GLSL_Texture3D::DAL_GLSL_Texture3D(DAL_GLSL_Device& device, const char* name, std::uint64_t key, bool mipmaps)
    : DAL_GLSL_TextureBase(device, name, key, mipmaps)
{
}

DAL_GLSL_Texture3D::~DAL_GLSL_Texture3D()
{
    // A load in progress uses this class's virtual methods, so it has to end before the derived
    // part is gone.
    FinishLoads();
    if (!IsNamed())
        device_.GetTextureObjects().textures3D.Remove(this);
}

void* DAL_GLSL_Texture3D::Lock(std::uint32_t flags, std::uint32_t mip, std::uint32_t* rowPitch,
                               std::uint32_t* slicePitch)
{
    return LockImage(flags, mip, 0, rowPitch, slicePitch);
}

bool DAL_GLSL_Texture3D::Upload(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t rowPitch,
                                std::uint32_t slicePitch)
{
    // Only the far edges are set; left, top and front rely on DAL_Box starting at 0.
    DAL_Box whole;
    whole.right = LevelWidth(mip);
    whole.bottom = LevelHeight(mip);
    whole.back = LevelDepth(mip);
    return UploadImageBox(mip, data, format, rowPitch, slicePitch, whole);
}

bool DAL_GLSL_Texture3D::UploadBox(std::uint32_t mip, const void* data, DAL_FormatWord format,
                                   std::uint32_t rowPitch, std::uint32_t slicePitch, const DAL_Box& box)
{
    return UploadImageBox(mip, data, format, rowPitch, slicePitch, box);
}

RefHolder<DAL_Texture3D>* DAL_GLSL_Texture3D::GetReplacement(RefHolder<DAL_Texture3D>* out)
{
    out->Release();
    return out;
}

bool DAL_GLSL_Texture3D::ReadLevel(void* destination, std::uint32_t mip, std::uint32_t slice, std::uint32_t pitch)
{
    if (destination == nullptr || IsNamed() || !HasStorage() || mip >= mipCount_ || slice >= LevelDepth(mip))
        return false;
    // GL writes packed rows, so only 0 or the packed pitch passes. Compressed formats have 0 bytes
    // per pixel, which leaves 0 as their one accepted pitch.
    if (pitch != 0 && pitch != BytesPerPixel() * LevelWidth(mip))
        return false;
    // GL reads whole levels only; the slice is cut out of one.
    const std::uint64_t levelBytes = LevelBytes(mip);
    // An RGBA8 level of 8 by 8 by 4 has 1024 bytes, so a slice has 256 and slice 2 is copied from
    // offset 512.
    const std::uint64_t sliceBytes = levelBytes / LevelDepth(mip);
    if (sliceBytes == 0)
        return false;
    auto* block = static_cast<std::uint8_t*>(MemoryManager::Alloc(levelBytes));
    if (block == nullptr)
        return false;
    const bool read = ReadImage(block, mip, 0);
    if (read)
        std::memcpy(destination, block + sliceBytes * slice, sliceBytes);
    MemoryManager::Free(block);
    return read;
}

DAL_GLSL_LoadedTexture DAL_GLSL_Texture3D::LoadFile(const String& name, const std::uint8_t* data, std::size_t size)
{
    // The empty result has name 0, which LoadNow answers with the placeholder.
    if (!Path::ExtensionEquals(name, String("dds")))
        return {};
    return LoadDDSVolume(data, size, mipCount_ == 1);
}

void DAL_GLSL_Texture3D::PlaceholderSize(std::uint32_t& width, std::uint32_t& height, std::uint32_t& depth) const
{
    width = 4;
    height = 4;
    depth = 4;
}

void DAL_GLSL_Texture3D::HandToCache()
{
    device_.GetTextureObjects().named3D.Release(this);
}
