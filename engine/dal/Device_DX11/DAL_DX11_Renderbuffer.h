#pragma once

#include "dal/DAL_Renderbuffer.h"
#include "dal/Device_DX11/DAL_DX11_Surface.h"
#include "platform/D3D11View.h"

#include <memory>

class DAL_DX11_Device;

// A colour surface of its own, optionally multisampled; not readable by
// shaders. Without a render-target view it failed and the device drops it.
class DAL_DX11_Renderbuffer : public DAL_Renderbuffer
{
public:
    DAL_DX11_Renderbuffer(DAL_DX11_Device& device, std::uint32_t width, std::uint32_t height, DAL_FormatWord format,
                          std::uint32_t multisample);
    // The swap chain's back buffer through its view.
    DAL_DX11_Renderbuffer(DAL_DX11_Device& device, std::shared_ptr<d3d11::RenderTargetView> view);

    static void Destroy(DAL_DX11_Renderbuffer* renderbuffer) { DeleteObject(renderbuffer); }

    std::uint32_t GetWidth() const override { return width_; }
    std::uint32_t GetHeight() const override { return height_; }
    DAL_FormatWord GetFormat() const override { return format_; }
    std::uint32_t GetMultisample() const override { return multisample_; }

    const std::shared_ptr<d3d11::RenderTargetView>& GetView() const { return view_; }
    const std::shared_ptr<d3d11::Texture2D>& GetTexture() const { return surface_.GetTexture(); }

protected:
    ~DAL_DX11_Renderbuffer() override;

private:
    DAL_DX11_Device& device_;
    DAL_DX11_Surface surface_;
    std::shared_ptr<d3d11::RenderTargetView> view_;
    std::uint32_t width_;
    std::uint32_t height_;
    DAL_FormatWord format_;
    std::uint32_t multisample_;
};
