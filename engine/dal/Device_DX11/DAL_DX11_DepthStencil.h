/*
 * Declares a depth-stencil target that pairs a surface's texture with its Direct3D view and
 * remembers the size, format and multisample word it was asked for.
 */
#pragma once

#include "dal/DAL_DepthStencil.h"
#include "dal/Device_DX11/DAL_DX11_Surface.h"
#include "platform/D3D11View.h"

#include <memory>

class DAL_DX11_Device;

// A depth-stencil surface of its own, made only in a format the device
// takes as depth-stencil with that multisample word.
class DAL_DX11_DepthStencil : public DAL_DepthStencil
{
public:
    DAL_DX11_DepthStencil(DAL_DX11_Device& device, std::uint32_t width, std::uint32_t height, DAL_FormatWord format,
                          std::uint32_t multisample);

    // The destructor is protected, so outside code ends an object through this call instead of
    // delete.
    static void Destroy(DAL_DX11_DepthStencil* depthStencil) { DeleteObject(depthStencil); }

    // This and the next three answer what the constructor was given, so they do not tell whether
    // creation worked; a null GetView does.
    std::uint32_t GetWidth() const override { return width_; }
    std::uint32_t GetHeight() const override { return height_; }
    DAL_FormatWord GetFormat() const override { return format_; }
    std::uint32_t GetMultisample() const override { return multisample_; }

    const std::shared_ptr<d3d11::DepthStencilView>& GetView() const { return view_; }
    const std::shared_ptr<d3d11::Texture2D>& GetTexture() const { return surface_.GetTexture(); }

protected:
    ~DAL_DX11_DepthStencil() override;

private:
    DAL_DX11_Device& device_;
    std::uint32_t width_;
    std::uint32_t height_;
    DAL_FormatWord format_;
    std::uint32_t multisample_;
    DAL_DX11_Surface surface_;
    std::shared_ptr<d3d11::DepthStencilView> view_;
};
