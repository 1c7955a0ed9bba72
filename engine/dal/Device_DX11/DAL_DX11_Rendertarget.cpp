#include "dal/Device_DX11/DAL_DX11_Rendertarget.h"

#include "dal/DAL_DXGIFormats.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_TextureCUBE.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_TextureResource.h"
#include "platform/DxgiFormat.h"

#include <algorithm>

namespace
{
bool IsDepthFormat(std::uint32_t dxgi)
{
    return dxgi == DXGI_FORMAT_D32_FLOAT_S8X24_UINT || dxgi == DXGI_FORMAT_D32_FLOAT ||
           dxgi == DXGI_FORMAT_D24_UNORM_S8_UINT || dxgi == DXGI_FORMAT_D16_UNORM;
}
} // namespace

DAL_DX11_Rendertarget::DAL_DX11_Rendertarget(DAL_DX11_Device& device, const RefHolder<DAL_Texture>& texture,
                                             DAL_FormatWord format, std::uint32_t mip, std::uint32_t slice)
    : device_(device), texture_(texture), slice_(slice), mip_(mip), format_(format)
{
    MakeView(device);
}

void DAL_DX11_Rendertarget::MakeView(DAL_DX11_Device& device)
{
    if (!texture_ || !texture_->IsRendertarget())
        return;
    const auto* owner = dynamic_cast<const DAL_DX11_TextureResource*>(texture_.Get());
    const std::shared_ptr<d3d11::Resource> resource = owner != nullptr ? owner->GetD3DResource() : nullptr;
    if (resource == nullptr)
        return;
    const DAL_ResourceKind kind = texture_->GetKind();
    const std::uint32_t dxgi = DAL_ToDXGIFormat(format_);
    const bool depth = IsDepthFormat(dxgi);
    // A 2D texture has one slice; a cube's slices are its faces and a
    // volume's the depth slices of the mip, which take colour views only.
    // Multisampled textures are seen through the multisampled dimensions.
    const bool multisampled = resource->GetSampleCount() > 1;
    d3d11::TargetViewDesc desc{dxgi, 0, mip_, 0, 1};
    if (kind == DAL_KIND_TEXTURE2D)
        desc.viewDimension = depth ? (multisampled ? d3d11::kDsvDimensionTexture2DMS : d3d11::kDsvDimensionTexture2D)
                                   : (multisampled ? d3d11::kRtvDimensionTexture2DMS : d3d11::kRtvDimensionTexture2D);
    else if (kind == DAL_KIND_TEXTURECUBE)
        desc.viewDimension = depth ? (multisampled ? d3d11::kDsvDimensionTexture2DMSArray
                                                   : d3d11::kDsvDimensionTexture2DArray)
                                   : (multisampled ? d3d11::kRtvDimensionTexture2DMSArray
                                                   : d3d11::kRtvDimensionTexture2DArray);
    else if (kind == DAL_KIND_TEXTURE3D && !depth)
        desc.viewDimension = d3d11::kRtvDimensionTexture3D;
    else
        return;
    if (kind != DAL_KIND_TEXTURE2D)
        desc.firstArraySlice = slice_;
    if (depth)
        depthView_ = device.GetD3DDevice().CreateDepthStencilView(resource, desc);
    else
        colourView_ = device.GetD3DDevice().CreateRenderTargetView(resource, desc);
    if (!HasView())
        return;
    const d3d11::SubresourceLayout* base = resource->GetSubresource(0);
    width_ = std::max(base->width >> mip_, 1u);
    height_ = std::max(base->height >> mip_, 1u);
}

DAL_DX11_Rendertarget::~DAL_DX11_Rendertarget()
{
    device_.GetRendertargets().Remove(this);
}

RefHolder<DAL_Resource>* DAL_DX11_Rendertarget::GetTexture(RefHolder<DAL_Resource>* out) const
{
    *out = texture_;
    return out;
}

std::uint32_t DAL_DX11_Rendertarget::GetMultisample() const
{
    if (const auto* flat = dynamic_cast<const DAL_Texture2D*>(texture_.Get()))
        return flat->GetMultisample();
    if (const auto* cube = dynamic_cast<const DAL_TextureCUBE*>(texture_.Get()))
        return cube->GetMultisample();
    return 0;
}
