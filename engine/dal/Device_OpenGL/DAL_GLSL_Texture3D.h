#pragma once

#include "dal/DAL_Texture3D.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureBase.h"

// A GL_TEXTURE_3D whose levels halve width, height and depth: made from a
// description, or loaded by name from a DDS volume file.
class DAL_GLSL_Texture3D : public DAL_GLSL_TextureBase<DAL_Texture3D>
{
public:
    DAL_GLSL_Texture3D(DAL_GLSL_Device& device, const Description& description);
    DAL_GLSL_Texture3D(DAL_GLSL_Device& device, const char* name, std::uint64_t key, bool mipmaps);

    static void Destroy(DAL_GLSL_Texture3D* texture) { DeleteObject(texture); }

    std::uint32_t GetHeight() const override { return IsReady() ? height_ : 0; }
    std::uint32_t GetDepth() const override { return IsReady() ? depth_ : 0; }
    std::uint32_t GetImageWidth() const override { return GetWidth(); }
    std::uint32_t GetImageHeight() const override { return GetHeight(); }
    std::uint32_t GetImageDepth() const override { return GetDepth(); }
    void* Lock(std::uint32_t flags, std::uint32_t mip, std::uint32_t* rowPitch, std::uint32_t* slicePitch) override;
    void Unlock(std::uint32_t mip) override { UnlockImage(mip, 0); }
    bool Upload(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t rowPitch,
                std::uint32_t slicePitch) override;
    bool UploadBox(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t rowPitch,
                   std::uint32_t slicePitch, const DAL_Box& box) override;
    RefHolder<DAL_Texture3D>* GetReplacement(RefHolder<DAL_Texture3D>* out) override;

    // One slice of level mip into destination, rows of pitch bytes (0 =
    // packed; compressed slices as stored); only for textures made from a
    // description, with a context current. False on a GL error.
    bool ReadLevel(void* destination, std::uint32_t mip, std::uint32_t slice, std::uint32_t pitch);

protected:
    ~DAL_GLSL_Texture3D() override;

    GLenum Target() const override { return GL_TEXTURE_3D; }
    DAL_GLSL_LoadedTexture LoadFile(const String& name, const std::uint8_t* data, std::size_t size) override;
    void PlaceholderSize(std::uint32_t& width, std::uint32_t& height, std::uint32_t& depth) const override;
    void HandToCache() override;
};
