/*
 * Supplies the 2D parts of the shared texture base. The sized constructor turns the request into a
 * texture and view description and hands the result to CreateStorage; the named one leaves the
 * storage to a later load. The remaining overrides give the base the fallback and the staging copy
 * that loading and reading need.
 */
#include "dal/Device_DX11/DAL_DX11_Texture2D.h"

#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_TextureFormats.h"
#include "dal/Device_DX11/DAL_DX11_TextureModes.h"
#include "platform/DxgiFormat.h"

#include <algorithm>

DAL_DX11_Texture2D::DAL_DX11_Texture2D(DAL_DX11_Device& device, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t mips, DAL_FormatWord format, bool dynamic, bool renderTarget,
                                       bool autoMipmaps, bool staging, std::uint32_t multisample)
    : DAL_DX11_TextureBase(device)
{
    format_.store(format, std::memory_order_relaxed);
    const DAL_DX11_TextureFormats formats = DAL_DX11_ResolveTextureFormats(format);
    // One mode is chosen from the three requests, so the code below asks the mode, not the
    // arguments, what the texture became.
    const DAL_DX11_TextureMode mode = DAL_DX11_ChooseTextureMode(format, dynamic, renderTarget, staging);
    d3d11::Texture2DDesc desc{width, height, mips, 1, formats.resource, {1, 0}, mode.usage, mode.bindFlags,
                              mode.cpuAccessFlags, 0};
    d3d11::ShaderResourceViewDesc view{formats.view, d3d11::kSrvDimensionTexture2D, 0, ~0u};
    staging_ = staging;
    // Taken from the mode because staging and render target win over a dynamic request;
    // LockSubresource and UploadRegion rely on this being the real usage.
    dynamic_ = mode.usage == d3d11::kUsageDynamic;
    if (mode.renderTarget)
    {
        // Multisampled targets resolve; they make no mips of their own.
        autoMipmaps_ = autoMipmaps && multisample == 0;
        // A word of 0x00040002 gives 4 samples at quality 2. The count is raised to 1 when the
        // word holds 0.
        desc.sample = {std::max(DAL_MultisampleCount(multisample), 1u), multisample & 0xFFFF};
        // Direct3D binds a depth format as depth-stencil and does not accept it as a colour
        // target.
        desc.bindFlags |= formats.depth ? d3d11::kBindDepthStencil : d3d11::kBindRenderTarget;
        desc.miscFlags = autoMipmaps_ ? d3d11::kMiscGenerateMips : 0;
        // A multisampled texture needs the multisample view dimension, or Direct3D refuses the
        // view.
        view.viewDimension = desc.sample.count > 1 ? d3d11::kSrvDimensionTexture2DMS : d3d11::kSrvDimensionTexture2D;
        multisample_ = multisample;
        renderTarget_ = true;
    }
    // Direct3D cannot bind a staging texture to shaders, so it gets no view. CreateStorage also
    // handles a null texture from a refused creation.
    CreateStorage(device_.GetD3DDevice().CreateTexture2D(desc, nullptr), staging ? nullptr : &view);
}

DAL_DX11_Texture2D::DAL_DX11_Texture2D(DAL_DX11_Device& device, const char* name, std::uint64_t key, bool mipmaps)
    : DAL_DX11_TextureBase(device, name, key, mipmaps)
{
}

DAL_DX11_Texture2D::~DAL_DX11_Texture2D()
{
    // Waits while ViewDimension and CreateFallback can still be called on this class; the base
    // destructor would be too late.
    FinishLoads();
    if (!IsNamed())
        device_.GetTextureObjects().textures2D.Remove(this);
}

bool DAL_DX11_Texture2D::UploadRect(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t pitch,
                                    const DAL_Box& rectangle)
{
    // The depth range 0 to 1 is filled in here because UploadRegion refuses an empty one and a 2D
    // texture is one slice deep.
    const DAL_Box box{rectangle.left, rectangle.right, rectangle.top, rectangle.bottom, 0, 1};
    return UploadRegion(mip, 0, data, format, pitch, 0, box);
}

RefHolder<DAL_Texture2D>* DAL_DX11_Texture2D::GetReplacement(RefHolder<DAL_Texture2D>* out)
{
    // No replacement exists for this texture, so the caller's holder comes back empty.
    out->Release();
    return out;
}

std::shared_ptr<d3d11::Resource> DAL_DX11_Texture2D::CreateFallback(d3d11::Device& device) const
{
    const DAL_DX11_WhiteTexels white;
    const d3d11::SubresourceData data = white.Face();
    return device.CreateTexture2D({DAL_DX11_WhiteTexels::kEdge, DAL_DX11_WhiteTexels::kEdge, 1, 1,
                                   DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, d3d11::kUsageDefault,
                                   d3d11::kBindShaderResource, 0, 0},
                                  &data);
}

std::shared_ptr<d3d11::Resource> DAL_DX11_Texture2D::CreateReadCopy(d3d11::Device& device,
                                                                    const d3d11::Resource& source,
                                                                    std::uint32_t mip) const
{
    // The description is cut down to the one mip, since ReadLevel copies into subresource 0 of the
    // result.
    return device.CreateTexture2D(DAL_DX11_StagingCopy(static_cast<const d3d11::Texture2D&>(source).GetDesc(), mip),
                                  nullptr);
}

void DAL_DX11_Texture2D::HandToCache()
{
    device_.GetTextureObjects().named2D.Release(this);
}
