#pragma once

#include "dal/DAL_Texture1D.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureBase.h"

// One row of texels as a GL_TEXTURE_2D of height 1 with one level: made from
// a description (optionally dynamic), or loaded by name from an image file
// of one row.
class DAL_GLSL_Texture1D : public DAL_GLSL_TextureBase<DAL_Texture1D>
{
public:
    DAL_GLSL_Texture1D(DAL_GLSL_Device& device, std::uint32_t width, DAL_FormatWord format, bool dynamic);
    // One level whatever the request: the mipmaps flag is not looked at.
    DAL_GLSL_Texture1D(DAL_GLSL_Device& device, const char* name, std::uint64_t key, bool mipmaps);

    static void Destroy(DAL_GLSL_Texture1D* texture) { DeleteObject(texture); }

    std::uint32_t GetImageWidth() const override { return GetWidth(); }
    void* Lock(std::uint32_t flags) override { return LockImage(flags, 0, 0, nullptr, nullptr); }
    void Unlock() override { UnlockImage(0, 0); }
    bool Upload(const void* data, DAL_FormatWord format, std::uint32_t pitch) override;
    RefHolder<DAL_Texture1D>* GetReplacement(RefHolder<DAL_Texture1D>* out) override;

    bool ReadLevel(void* destination) { return ReadLevelChecked(destination, 0, 0, 0); }

protected:
    ~DAL_GLSL_Texture1D() override;

    GLenum Target() const override { return GL_TEXTURE_2D; }
    DAL_GLSL_LoadedTexture LoadFile(const String& name, const std::uint8_t* data, std::size_t size) override;
    void PlaceholderSize(std::uint32_t& width, std::uint32_t& height, std::uint32_t& depth) const override;
    void HandToCache() override;
};
