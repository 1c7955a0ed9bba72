#pragma once

#include "platform/D3D11Resource.h"

#include <memory>

// What render targets take of a Direct3D 11 texture: its Direct3D
// resource, null while it has none. The device's texture classes offer it.
class DAL_DX11_TextureResource
{
public:
    virtual std::shared_ptr<d3d11::Resource> GetD3DResource() const = 0;

protected:
    ~DAL_DX11_TextureResource() = default;
};
