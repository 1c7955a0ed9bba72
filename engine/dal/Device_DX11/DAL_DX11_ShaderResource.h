#pragma once

#include "platform/D3D11View.h"

#include <memory>

// What a constant block binds of a texture or resource view in a shader
// resource slot: its view, null while it has none to offer.
class DAL_DX11_ShaderResource
{
public:
    virtual std::shared_ptr<d3d11::ShaderResourceView> GetShaderResourceView() = 0;

protected:
    ~DAL_DX11_ShaderResource() = default;
};
