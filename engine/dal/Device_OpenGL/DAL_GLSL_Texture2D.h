#pragma once

#include "dal/DAL_Texture2D.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureBase.h"

// A GL_TEXTURE_2D: made from a description, or loaded by name from a DDS,
// BMP, TGA, JPEG or PNG file.
class DAL_GLSL_Texture2D : public DAL_GLSL_TextureBase<DAL_Texture2D>
{
public:
    DAL_GLSL_Texture2D(DAL_GLSL_Device& device, const Description& description);
    DAL_GLSL_Texture2D(DAL_GLSL_Device& device, const char* name, std::uint64_t key, bool mipmaps);

    static void Destroy(DAL_GLSL_Texture2D* texture) { DeleteObject(texture); }

    std::uint32_t GetHeight() const override { return IsReady() ? height_ : 0; }
    std::uint32_t GetImageWidth() const override { return GetWidth(); }
    std::uint32_t GetImageHeight() const override { return GetHeight(); }
    std::uint32_t GetMultisample() const override { return multisample_; }
    void* Lock(std::uint32_t flags, std::uint32_t mip, std::uint32_t* pitch) override;
    void Unlock(std::uint32_t mip) override { UnlockImage(mip, 0); }
    bool Upload(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t pitch) override;
    bool UploadRect(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t pitch,
                    const DAL_Box& rectangle) override;
    bool Fill(std::uint32_t mip, std::uint8_t value) override { return FillImage(mip, value); }
    RefHolder<DAL_Texture2D>* GetReplacement(RefHolder<DAL_Texture2D>* out) override;

    // Level mip into destination, rows of pitch bytes (0 = packed); only for
    // textures made from a description, with a context current.
    bool ReadLevel(void* destination, std::uint32_t mip, std::uint32_t pitch);

protected:
    ~DAL_GLSL_Texture2D() override;

    GLenum Target() const override { return GL_TEXTURE_2D; }
    DAL_GLSL_LoadedTexture LoadFile(const String& name, const std::uint8_t* data, std::size_t size) override;
    void PlaceholderSize(std::uint32_t& width, std::uint32_t& height, std::uint32_t& depth) const override;
    void HandToCache() override;
};
