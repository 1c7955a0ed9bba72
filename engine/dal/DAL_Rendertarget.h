#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Resource.h"

// A render target view of one mip level and slice (array slice, cube face
// or depth slice) of a texture.
class DAL_Rendertarget : public DAL_Resource
{
public:
    DAL_ResourceKind GetKind() const override { return DAL_KIND_RENDERTARGET; }
    virtual RefHolder<DAL_Resource>* GetTexture(RefHolder<DAL_Resource>* out) const = 0;
    virtual DAL_FormatWord GetFormat() const = 0;
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;
    virtual std::uint32_t GetSlice() const = 0;
    virtual std::uint32_t GetMip() const = 0;
    virtual std::uint32_t GetMultisample() const = 0;
};
