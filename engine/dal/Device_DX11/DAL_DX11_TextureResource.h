#pragma once

#include "dal/Device_DX11/DAL_DX11_ShaderResource.h"
#include "platform/D3D11Resource.h"

#include <cstdint>
#include <memory>

// What render targets, resource views and command buffers take of a
// Direct3D 11 texture: its Direct3D resource and its own shader-resource
// view, each null while it has none, and its open locks. The device's texture classes offer them.
class DAL_DX11_TextureResource : public DAL_DX11_ShaderResource
{
public:
    virtual std::shared_ptr<d3d11::Resource> GetD3DResource() const = 0;
    // Open locks; a locked texture is not copied.
    virtual std::int32_t GetLockCount() const = 0;

protected:
    ~DAL_DX11_TextureResource() = default;
};
