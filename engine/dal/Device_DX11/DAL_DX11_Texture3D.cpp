/*
 * Supplies the volume parts of the shared texture base. The sized constructor describes the
 * texture and its view and passes both to CreateStorage, while the named one waits for a load.
 * Fallback, staging copy and cache release are called for by the base, which does the loading and
 * copying itself.
 */
#include "dal/Device_DX11/DAL_DX11_Texture3D.h"

#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_TextureFormats.h"
#include "dal/Device_DX11/DAL_DX11_TextureModes.h"
#include "platform/DxgiFormat.h"

DAL_DX11_Texture3D::DAL_DX11_Texture3D(DAL_DX11_Device& device, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t depth, std::uint32_t mips, DAL_FormatWord format, bool dynamic,
                                       bool renderTarget, bool autoMipmaps, bool staging)
    : DAL_DX11_TextureBase(device)
{
    format_.store(format, std::memory_order_relaxed);
    const DAL_DX11_TextureFormats formats = DAL_DX11_ResolveTextureFormats(format);
    // The mode settles which of the competing requests wins; the usage and flags below all come
    // from it.
    const DAL_DX11_TextureMode mode = DAL_DX11_ChooseTextureMode(format, dynamic, renderTarget, staging);
    d3d11::Texture3DDesc desc{
        width, height, depth, mips, formats.resource, mode.usage, mode.bindFlags, mode.cpuAccessFlags, 0};
    staging_ = staging;
    // A dynamic request can lose to staging or render target, so the flag follows the usage really
    // chosen. Uploads pick mapping or UpdateSubresource by it.
    dynamic_ = mode.usage == d3d11::kUsageDynamic;
    if (mode.renderTarget)
    {
        // Volumes have one sample: mips follow the request alone.
        autoMipmaps_ = autoMipmaps;
        desc.bindFlags |= d3d11::kBindRenderTarget;
        // Direct3D generates mips only for a texture that is also a render target, which is why
        // this stands inside the branch.
        desc.miscFlags = autoMipmaps_ ? d3d11::kMiscGenerateMips : 0;
        renderTarget_ = true;
    }
    const d3d11::ShaderResourceViewDesc view{formats.view, d3d11::kSrvDimensionTexture3D, 0, ~0u};
    // A staging volume cannot be bound to shaders, so it is stored without a view.
    CreateStorage(device_.GetD3DDevice().CreateTexture3D(desc, nullptr), staging ? nullptr : &view);
}

DAL_DX11_Texture3D::DAL_DX11_Texture3D(DAL_DX11_Device& device, const char* name, std::uint64_t key, bool mipmaps)
    : DAL_DX11_TextureBase(device, name, key, mipmaps)
{
}

DAL_DX11_Texture3D::~DAL_DX11_Texture3D()
{
    // A load still running would call this class's overrides, so it has to end before the
    // destructor does.
    FinishLoads();
    // Only unnamed volumes leave textures3D here; a named one is released to named3D through
    // HandToCache.
    if (!IsNamed())
        device_.GetTextureObjects().textures3D.Remove(this);
}

RefHolder<DAL_Texture3D>* DAL_DX11_Texture3D::GetReplacement(RefHolder<DAL_Texture3D>* out)
{
    // The holder is left empty because a volume has no replacement.
    out->Release();
    return out;
}

std::shared_ptr<d3d11::Resource> DAL_DX11_Texture3D::CreateFallback(d3d11::Device& device) const
{
    constexpr std::uint32_t kEdge = DAL_DX11_WhiteTexels::kEdge;
    const DAL_DX11_WhiteTexels white;
    const d3d11::SubresourceData data = white.Face();
    // The fallback is a cube of kEdge texels a side with one mip, in the format MakeFallback uses
    // for its view.
    return device.CreateTexture3D({kEdge, kEdge, kEdge, 1, DXGI_FORMAT_R8G8B8A8_UNORM, d3d11::kUsageDefault,
                                   d3d11::kBindShaderResource, 0, 0},
                                  &data);
}

std::shared_ptr<d3d11::Resource> DAL_DX11_Texture3D::CreateReadCopy(d3d11::Device& device,
                                                                    const d3d11::Resource& source,
                                                                    std::uint32_t mip) const
{
    // The copy holds the one mip with its slices, so ReadLevel can pick a slice from it by the
    // mapped depth pitch.
    return device.CreateTexture3D(DAL_DX11_StagingCopy(static_cast<const d3d11::Texture3D&>(source).GetDesc(), mip),
                                  nullptr);
}

void DAL_DX11_Texture3D::HandToCache()
{
    device_.GetTextureObjects().named3D.Release(this);
}
