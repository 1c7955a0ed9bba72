/*
 * Makes cube textures from a description or by name, and supplies the cube-specific steps that
 * DAL_DX11_TextureBase calls for. A described texture gets its storage in the constructor; a named
 * one gets it when the base loads its file, with CreateFallback's white cube as the substitute.
 * They also end differently: described textures leave texturesCUBE in the destructor, while named
 * ones go to namedCUBE through HandToCache.
 */
#include "dal/Device_DX11/DAL_DX11_TextureCUBE.h"

#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_TextureFormats.h"
#include "dal/Device_DX11/DAL_DX11_TextureModes.h"
#include "platform/DxgiFormat.h"

DAL_DX11_TextureCUBE::DAL_DX11_TextureCUBE(DAL_DX11_Device& device, std::uint32_t edge, std::uint32_t mips,
                                           DAL_FormatWord format, bool dynamic, bool renderTarget, bool autoMipmaps,
                                           bool staging)
    : DAL_DX11_TextureBase(device)
{
    // CreateStorage makes the texture ready at once and takes only mips and sizes from the
    // resource, so the format must be in place before it runs.
    format_.store(format, std::memory_order_relaxed);
    const DAL_DX11_TextureFormats formats = DAL_DX11_ResolveTextureFormats(format);
    const DAL_DX11_TextureMode mode = DAL_DX11_ChooseTextureMode(format, dynamic, renderTarget, staging);
    // Direct3D reads 0 mips as a full chain: an edge of 64 then gets 7 levels.
    d3d11::Texture2DDesc desc{edge, edge, mips, d3d11::kCubeFaces, formats.resource, {1, 0}, mode.usage,
                              mode.bindFlags, mode.cpuAccessFlags, d3d11::kMiscTextureCube};
    staging_ = staging;
    // Taken from the chosen mode, not the argument: with staging and dynamic both asked, staging
    // wins and this is false.
    dynamic_ = mode.usage == d3d11::kUsageDynamic;
    if (mode.renderTarget)
    {
        // Other modes drop the request, and HasAutoMipmaps answers false.
        autoMipmaps_ = autoMipmaps;
        desc.bindFlags |= formats.depth ? d3d11::kBindDepthStencil : d3d11::kBindRenderTarget;
        desc.miscFlags |= autoMipmaps_ ? d3d11::kMiscGenerateMips : 0;
        renderTarget_ = true;
    }
    // ~0u covers every mip from 0 down. Staging textures get no view, as Direct3D cannot bind them
    // to shaders.
    const d3d11::ShaderResourceViewDesc view{formats.view, d3d11::kSrvDimensionTextureCube, 0, ~0u};
    CreateStorage(device_.GetD3DDevice().CreateTexture2D(desc, nullptr), staging ? nullptr : &view);
}

DAL_DX11_TextureCUBE::DAL_DX11_TextureCUBE(DAL_DX11_Device& device, const char* name, std::uint64_t key,
                                           bool mipmaps)
    : DAL_DX11_TextureBase(device, name, key, mipmaps)
{
}

DAL_DX11_TextureCUBE::~DAL_DX11_TextureCUBE()
{
    FinishLoads();
    if (!IsNamed())
        device_.GetTextureObjects().texturesCUBE.Remove(this);
}

bool DAL_DX11_TextureCUBE::UploadFaceRect(std::uint32_t mip, std::uint32_t face, const void* data,
                                          DAL_FormatWord format, std::uint32_t pitch, const DAL_Box& rectangle)
{
    // One slice deep, because UploadRegion refuses an empty box.
    const DAL_Box box{rectangle.left, rectangle.right, rectangle.top, rectangle.bottom, 0, 1};
    return UploadRegion(mip, face, data, format, pitch, 0, box);
}

RefHolder<DAL_TextureCUBE>* DAL_DX11_TextureCUBE::GetReplacement(RefHolder<DAL_TextureCUBE>* out)
{
    out->Release();
    return out;
}

std::shared_ptr<d3d11::Resource> DAL_DX11_TextureCUBE::CreateFallback(d3d11::Device& device) const
{
    constexpr std::uint32_t kEdge = DAL_DX11_WhiteTexels::kEdge;
    const DAL_DX11_WhiteTexels white;
    const d3d11::SubresourceData face = white.Face();
    // Direct3D wants one entry per subresource, here 1 mip x 6 faces; all share the same texels.
    const d3d11::SubresourceData faces[d3d11::kCubeFaces] = {face, face, face, face, face, face};
    return device.CreateTexture2D({kEdge, kEdge, 1, d3d11::kCubeFaces, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0},
                                   d3d11::kUsageDefault, d3d11::kBindShaderResource, 0, d3d11::kMiscTextureCube},
                                  faces);
}

std::shared_ptr<d3d11::Resource> DAL_DX11_TextureCUBE::CreateReadCopy(d3d11::Device& device,
                                                                      const d3d11::Resource& source,
                                                                      std::uint32_t mip) const
{
    // The cast holds because cubes, loaded ones included, are made by CreateTexture2D.
    return device.CreateTexture2D(DAL_DX11_StagingCopy(static_cast<const d3d11::Texture2D&>(source).GetDesc(), mip),
                                  nullptr);
}

void DAL_DX11_TextureCUBE::HandToCache()
{
    device_.GetTextureObjects().namedCUBE.Release(this);
}
