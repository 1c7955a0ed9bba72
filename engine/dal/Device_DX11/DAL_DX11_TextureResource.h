#pragma once

#include "platform/D3D11Resource.h"
#include "platform/D3D11View.h"

#include <memory>

// What render targets and resource views take of a Direct3D 11 texture:
// its Direct3D resource and its own shader-resource view, each null while
// it has none. The device's texture classes offer them.
class DAL_DX11_TextureResource
{
public:
    virtual std::shared_ptr<d3d11::Resource> GetD3DResource() const = 0;
    virtual std::shared_ptr<d3d11::ShaderResourceView> GetShaderResourceView() = 0;

protected:
    ~DAL_DX11_TextureResource() = default;
};
