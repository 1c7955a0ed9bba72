#include "dal/Device_DX11/DAL_DX11_Renderbuffer.h"

#include "dal/DAL_DXGIFormats.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"

namespace
{
std::shared_ptr<d3d11::Texture2D> TextureOf(const std::shared_ptr<d3d11::RenderTargetView>& view)
{
    return view != nullptr ? std::dynamic_pointer_cast<d3d11::Texture2D>(view->GetResourcePointer()) : nullptr;
}
} // namespace

DAL_DX11_Renderbuffer::DAL_DX11_Renderbuffer(DAL_DX11_Device& device, std::uint32_t width, std::uint32_t height,
                                             DAL_FormatWord format, std::uint32_t multisample)
    : device_(device),
      surface_(device, width, height, DAL_ToDXGIFormat(format), multisample, d3d11::kBindRenderTarget),
      width_(width), height_(height), format_(format), multisample_(multisample)
{
    if (surface_.GetTexture() == nullptr)
        return;
    const std::uint32_t dimension = multisample != 0 ? d3d11::kRtvDimensionTexture2DMS : d3d11::kRtvDimensionTexture2D;
    view_ = device.GetD3DDevice().CreateRenderTargetView(
        surface_.GetTexture(), d3d11::TargetViewDesc{surface_.GetTexture()->GetDesc().format, dimension, 0, 0, 1});
    if (view_ == nullptr)
        surface_.Drop();
}

DAL_DX11_Renderbuffer::DAL_DX11_Renderbuffer(DAL_DX11_Device& device, std::shared_ptr<d3d11::RenderTargetView> view)
    : device_(device), surface_(TextureOf(view)), view_(std::move(view)), width_(0), height_(0), format_(0),
      multisample_(0)
{
    if (surface_.GetTexture() == nullptr)
        return;
    const d3d11::Texture2DDesc& desc = surface_.GetTexture()->GetDesc();
    width_ = desc.width;
    height_ = desc.height;
    format_ = DAL_FromDXGIFormat(desc.format);
}

DAL_DX11_Renderbuffer::~DAL_DX11_Renderbuffer()
{
    device_.GetRenderbuffers().Remove(this);
}
