#pragma once

#include "dal/DAL_Resource.h"

#include <cstdint>

// Operations shared by the four texture kinds. Sizes, format and mip count
// read 0 (mip count -1) until the texture is ready.
class DAL_Texture : public DAL_Resource
{
public:
    virtual const char* GetName() const = 0;
    virtual std::uint64_t GetNameHash() const = 0;
    virtual bool IsDynamic() const = 0;
    virtual bool IsStaging() const = 0;
    virtual bool IsRendertarget() const = 0;
    virtual bool IsFormatFlag17Set() const = 0;
    virtual bool HasAutoMipmaps() const = 0;
    virtual DAL_FormatWord GetFormat() const = 0;
    virtual std::int32_t GetMipCount() const = 0;
    virtual bool IsReady() const = 0;
    // Makes the pending load more urgent and waits for it; returns IsReady.
    virtual bool WaitReady() = 0;
    virtual std::uint32_t GetWidth() const = 0;
};
