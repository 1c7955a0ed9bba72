#pragma once

#include "platform/D3D11Texture2D.h"

#include <cstdint>
#include <memory>

class DAL_DX11_Device;

// The 2D texture of a renderbuffer or depth-stencil surface: one mip, one
// slice, the samples and quality of a multisample word (count in the high
// 16 bits), bound for the one use; counted in the device's texture memory
// while it exists.
class DAL_DX11_Surface
{
public:
    DAL_DX11_Surface(DAL_DX11_Device& device, std::uint32_t width, std::uint32_t height, std::uint32_t dxgiFormat,
                     std::uint32_t multisample, std::uint32_t bindFlags);
    // Wraps a texture made elsewhere (the swap chain's), not counted here.
    explicit DAL_DX11_Surface(std::shared_ptr<d3d11::Texture2D> texture);
    ~DAL_DX11_Surface();
    DAL_DX11_Surface(const DAL_DX11_Surface&) = delete;
    DAL_DX11_Surface& operator=(const DAL_DX11_Surface&) = delete;

    const std::shared_ptr<d3d11::Texture2D>& GetTexture() const { return texture_; }
    // Gives the texture back, for a surface whose view was refused.
    void Drop();

private:
    DAL_DX11_Device* countedOn_ = nullptr;
    std::shared_ptr<d3d11::Texture2D> texture_;
};
