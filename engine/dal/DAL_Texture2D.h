#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Texture.h"

class DAL_Texture2D : public DAL_Texture
{
public:
    DAL_ResourceKind GetKind() const override { return DAL_KIND_TEXTURE2D; }
    virtual std::uint32_t GetHeight() const = 0;
    virtual std::uint32_t GetImageWidth() const = 0;
    virtual std::uint32_t GetImageHeight() const = 0;
    virtual std::uint32_t GetMultisample() const = 0;
    virtual void* Lock(std::uint32_t flags, std::uint32_t mip, std::uint32_t* pitch) = 0;
    virtual void Unlock(std::uint32_t mip) = 0;
    virtual bool Upload(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t pitch) = 0;
    virtual bool UploadRect(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t pitch,
                            const DAL_Box& rectangle) = 0;
    virtual bool Fill(std::uint32_t mip, std::uint8_t value) = 0;
    virtual RefHolder<DAL_Texture2D>* GetReplacement(RefHolder<DAL_Texture2D>* out) = 0;
    // The memory placement word that textures made to share this one's
    // memory pass on to texture creation; neither device places textures
    // itself, so 0.
    virtual std::uint32_t GetPlacement() const { return 0; }
};
