/*
 * Makes a depth-stencil texture and the view that binds it, and gives up the texture when the view
 * cannot be made.
 */
#include "dal/Device_DX11/DAL_DX11_DepthStencil.h"

#include "dal/DAL_DXGIFormats.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"

namespace
{
// Turns a refused format into 0, DXGI's unknown format, so that the support check fits in the
// constructor's initializer list.
std::uint32_t DepthFormatOrNone(const DAL_DX11_Device& device, DAL_FormatWord format, std::uint32_t multisample)
{
    return device.IsFormatSupported(format, DAL_USAGE_DEPTH_STENCIL, multisample) ? DAL_ToDXGIFormat(format) : 0;
}
} // namespace

DAL_DX11_DepthStencil::DAL_DX11_DepthStencil(DAL_DX11_Device& device, std::uint32_t width, std::uint32_t height,
                                             DAL_FormatWord format, std::uint32_t multisample)
    : device_(device), width_(width), height_(height), format_(format), multisample_(multisample),
      surface_(device, width, height, DepthFormatOrNone(device, format, multisample), multisample,
               d3d11::kBindDepthStencil)
{
    if (surface_.GetTexture() == nullptr)
        return;
    const std::uint32_t dimension = multisample != 0 ? d3d11::kDsvDimensionTexture2DMS : d3d11::kDsvDimensionTexture2D;
    view_ = device.GetD3DDevice().CreateDepthStencilView(
        surface_.GetTexture(), d3d11::TargetViewDesc{surface_.GetTexture()->GetDesc().format, dimension, 0, 0, 1});
    // Without a view the texture could not be bound as a depth target, so it is not kept.
    if (view_ == nullptr)
        surface_.Drop();
}

DAL_DX11_DepthStencil::~DAL_DX11_DepthStencil()
{
    // Takes the object off the device's list before its members go.
    device_.GetDepthStencils().Remove(this);
}
