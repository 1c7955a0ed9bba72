/*
 * Supplies the 1D parts of the shared texture base: the descriptions for a texture made by size,
 * the fallback, the staging copy and the release to the cache. Loading, locking, uploading and
 * reading run in the base, which calls back into these overrides.
 */
#include "dal/Device_DX11/DAL_DX11_Texture1D.h"

#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_TextureFormats.h"
#include "dal/Device_DX11/DAL_DX11_TextureModes.h"
#include "platform/DxgiFormat.h"

DAL_DX11_Texture1D::DAL_DX11_Texture1D(DAL_DX11_Device& device, std::uint32_t width, DAL_FormatWord format,
                                       bool dynamic)
    : DAL_DX11_TextureBase(device)
{
    format_.store(format, std::memory_order_relaxed);
    const DAL_DX11_TextureFormats formats = DAL_DX11_ResolveTextureFormats(format);
    const DAL_DX11_TextureMode mode = DAL_DX11_ChooseTextureMode(format, dynamic, false, false);
    dynamic_ = dynamic;
    const d3d11::Texture1DDesc desc{width, 1, 1, formats.resource, mode.usage, mode.bindFlags, mode.cpuAccessFlags, 0};
    // Starts at mip 0 and takes the mips from there on (~0u), here the single one.
    const d3d11::ShaderResourceViewDesc view{formats.view, d3d11::kSrvDimensionTexture1D, 0, ~0u};
    CreateStorage(device_.GetD3DDevice().CreateTexture1D(desc, nullptr), &view);
}

// The mipmap argument is ignored: false makes the base ask the file for one mip.
DAL_DX11_Texture1D::DAL_DX11_Texture1D(DAL_DX11_Device& device, const char* name, std::uint64_t key, bool)
    : DAL_DX11_TextureBase(device, name, key, false)
{
}

DAL_DX11_Texture1D::~DAL_DX11_Texture1D()
{
    // Must come before this class is gone, because a running load calls its ViewDimension and
    // CreateFallback.
    FinishLoads();
    if (!IsNamed())
        device_.GetTextureObjects().textures1D.Remove(this);
}

RefHolder<DAL_Texture1D>* DAL_DX11_Texture1D::GetReplacement(RefHolder<DAL_Texture1D>* out)
{
    // There is no replacement to offer, so the holder is emptied of whatever it held.
    out->Release();
    return out;
}

std::shared_ptr<d3d11::Resource> DAL_DX11_Texture1D::CreateFallback(d3d11::Device& device) const
{
    const DAL_DX11_WhiteTexels white;
    const d3d11::SubresourceData data = white.Face();
    return device.CreateTexture1D({DAL_DX11_WhiteTexels::kEdge, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, d3d11::kUsageDefault,
                                   d3d11::kBindShaderResource, 0, 0},
                                  &data);
}

std::shared_ptr<d3d11::Resource> DAL_DX11_Texture1D::CreateReadCopy(d3d11::Device& device,
                                                                    const d3d11::Resource& source,
                                                                    std::uint32_t mip) const
{
    // ReadLevel passes the texture's own resource, which has to be a 1D texture for this cast to
    // hold.
    return device.CreateTexture1D(DAL_DX11_StagingCopy(static_cast<const d3d11::Texture1D&>(source).GetDesc(), mip),
                                  nullptr);
}

void DAL_DX11_Texture1D::HandToCache()
{
    device_.GetTextureObjects().named1D.Release(this);
}
