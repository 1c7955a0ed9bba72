/*
 * Abstract depth-stencil surface: it answers the resource-kind query itself and leaves size,
 * format and multisample to the back end.
 */
#pragma once

#include "dal/DAL_Resource.h"

class DAL_DepthStencil : public DAL_Resource
{
public:
    DAL_ResourceKind GetKind() const override { return DAL_KIND_DEPTHSTENCIL; }
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;
    virtual DAL_FormatWord GetFormat() const = 0;
    virtual std::uint32_t GetMultisample() const = 0;
};
