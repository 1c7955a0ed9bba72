/*
 * Abstract cube texture: it fixes the resource kind and leaves storage access to the
 * implementation. Image data is addressed by mip and face together, so an Unlock must name the
 * same pair as its Lock.
 */
#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Texture.h"

// Six square faces; GetWidth is the edge length.
class DAL_TextureCUBE : public DAL_Texture
{
public:
    DAL_ResourceKind GetKind() const override { return DAL_KIND_TEXTURECUBE; }
    virtual std::uint32_t GetImageWidth() const = 0;
    virtual std::uint32_t GetMultisample() const = 0;
    virtual void* Lock(std::uint32_t flags, std::uint32_t mip, std::uint32_t face, std::uint32_t* pitch) = 0;
    virtual void Unlock(std::uint32_t mip, std::uint32_t face) = 0;
    // Takes one face at a time, so filling a whole mip level needs six calls.
    virtual bool UploadFace(std::uint32_t mip, std::uint32_t face, const void* data, DAL_FormatWord format,
                            std::uint32_t pitch) = 0;
    virtual bool UploadFaceRect(std::uint32_t mip, std::uint32_t face, const void* data, DAL_FormatWord format,
                                std::uint32_t pitch, const DAL_Box& rectangle) = 0;
    virtual RefHolder<DAL_TextureCUBE>* GetReplacement(RefHolder<DAL_TextureCUBE>* out) = 0;
};
