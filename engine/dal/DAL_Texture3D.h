/*
 * Abstract volume texture: it fixes the resource kind and leaves sizes, locking, uploads and
 * replacement to the implementation. Image data is addressed by mip level, and each Lock of a mip
 * is paired with an Unlock of the same mip.
 */
#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Texture.h"

class DAL_Texture3D : public DAL_Texture
{
public:
    DAL_ResourceKind GetKind() const override { return DAL_KIND_TEXTURE3D; }
    virtual std::uint32_t GetHeight() const = 0;
    virtual std::uint32_t GetDepth() const = 0;
    virtual std::uint32_t GetImageWidth() const = 0;
    virtual std::uint32_t GetImageHeight() const = 0;
    virtual std::uint32_t GetImageDepth() const = 0;
    /* Two pitches locate a row: with a row pitch of 256 and a slice pitch of 16384, row 2 of slice
       3 starts at byte 3 * 16384 + 2 * 256 = 49664. */
    virtual void* Lock(std::uint32_t flags, std::uint32_t mip, std::uint32_t* rowPitch, std::uint32_t* slicePitch) = 0;
    virtual void Unlock(std::uint32_t mip) = 0;
    virtual bool Upload(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t rowPitch,
                        std::uint32_t slicePitch) = 0;
    virtual bool UploadBox(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t rowPitch,
                           std::uint32_t slicePitch, const DAL_Box& box) = 0;
    virtual RefHolder<DAL_Texture3D>* GetReplacement(RefHolder<DAL_Texture3D>* out) = 0;
};
