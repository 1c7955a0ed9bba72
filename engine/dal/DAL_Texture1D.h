#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Texture.h"

class DAL_Texture1D : public DAL_Texture
{
public:
    DAL_ResourceKind GetKind() const override { return DAL_KIND_TEXTURE1D; }
    virtual std::uint32_t GetImageWidth() const = 0;
    virtual void* Lock(std::uint32_t flags) = 0;
    virtual void Unlock() = 0;
    virtual bool Upload(const void* data, DAL_FormatWord format, std::uint32_t pitch) = 0;
    // A texture to use in place of this one; empty when there is none.
    virtual RefHolder<DAL_Texture1D>* GetReplacement(RefHolder<DAL_Texture1D>* out) = 0;
};
