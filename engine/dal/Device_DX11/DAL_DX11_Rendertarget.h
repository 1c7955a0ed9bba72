#pragma once

#include "dal/DAL_Rendertarget.h"
#include "dal/DAL_Texture.h"
#include "platform/D3D11View.h"

#include <memory>

class DAL_DX11_Device;

// A colour or depth view of one mip level and slice (array slice or cube
// face) of a texture made as a render target. Depth formats get a
// depth-stencil view, all others a render-target view; without either it
// failed and the device drops it.
class DAL_DX11_Rendertarget : public DAL_Rendertarget
{
public:
    DAL_DX11_Rendertarget(DAL_DX11_Device& device, const RefHolder<DAL_Texture>& texture, DAL_FormatWord format,
                          std::uint32_t mip, std::uint32_t slice);

    static void Destroy(DAL_DX11_Rendertarget* rendertarget) { DeleteObject(rendertarget); }

    RefHolder<DAL_Resource>* GetTexture(RefHolder<DAL_Resource>* out) const override;
    DAL_FormatWord GetFormat() const override { return format_; }
    std::uint32_t GetWidth() const override { return width_; }
    std::uint32_t GetHeight() const override { return height_; }
    std::uint32_t GetSlice() const override { return slice_; }
    std::uint32_t GetMip() const override { return mip_; }
    std::uint32_t GetMultisample() const override;

    bool HasView() const { return colourView_ != nullptr || depthView_ != nullptr; }
    const std::shared_ptr<d3d11::RenderTargetView>& GetColourView() const { return colourView_; }
    const std::shared_ptr<d3d11::DepthStencilView>& GetDepthView() const { return depthView_; }

protected:
    ~DAL_DX11_Rendertarget() override;

private:
    void MakeView(DAL_DX11_Device& device);

    DAL_DX11_Device& device_;
    RefHolder<DAL_Texture> texture_;
    std::uint32_t slice_;
    std::uint32_t mip_;
    DAL_FormatWord format_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::shared_ptr<d3d11::RenderTargetView> colourView_;
    std::shared_ptr<d3d11::DepthStencilView> depthView_;
};
