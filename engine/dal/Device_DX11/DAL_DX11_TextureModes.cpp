/*
 * Chooses usage, bind flags and CPU access for a new texture, and derives from a texture's
 * description the staging texture that takes one of its mips. The three public overloads share one
 * template, which adapts itself to the fields each description type has.
 */
#include "dal/Device_DX11/DAL_DX11_TextureModes.h"

#include "dal/DAL_MipEdge.h"

namespace
{
constexpr std::uint32_t kCpuReadWrite = d3d11::kCpuAccessRead | d3d11::kCpuAccessWrite;

template <typename Desc>
Desc StagingCopyOf(Desc copy, std::uint32_t mip)
{
    copy.width = DAL_MipEdge(copy.width, mip);
    // A 1D description has no height and a 3D one no array size, so each is touched only where the
    // type has it.
    if constexpr (requires { copy.height; })
        copy.height = DAL_MipEdge(copy.height, mip);
    if constexpr (requires { copy.arraySize; })
        copy.arraySize = 1;
    copy.mipLevels = 1;
    copy.usage = d3d11::kUsageStaging;
    copy.bindFlags = 0;
    copy.cpuAccessFlags = kCpuReadWrite;
    // A cube's misc flag demands six array slices, so it cannot stay once the copy is cut to one.
    copy.miscFlags = 0;
    return copy;
}
} // namespace

DAL_DX11_TextureMode DAL_DX11_ChooseTextureMode(DAL_FormatWord format, bool dynamic, bool renderTarget, bool staging)
{
    const std::uint32_t unordered = (format & kDAL_FormatUnorderedAccess) != 0 ? d3d11::kBindUnorderedAccess : 0;
    DAL_DX11_TextureMode mode;
    if (staging)
    {
        mode.usage = d3d11::kUsageStaging;
        mode.bindFlags = unordered;
        mode.cpuAccessFlags = kCpuReadWrite;
        return mode;
    }
    // Render target is tested before dynamic: with both asked, usage stays default, as Direct3D
    // cannot render into a dynamic texture.
    mode.bindFlags = d3d11::kBindShaderResource | unordered;
    if (renderTarget)
        mode.renderTarget = true;
    else if (dynamic)
    {
        mode.usage = d3d11::kUsageDynamic;
        mode.cpuAccessFlags = d3d11::kCpuAccessWrite;
    }
    return mode;
}

d3d11::Texture1DDesc DAL_DX11_StagingCopy(const d3d11::Texture1DDesc& texture, std::uint32_t mip)
{
    return StagingCopyOf(texture, mip);
}

d3d11::Texture2DDesc DAL_DX11_StagingCopy(const d3d11::Texture2DDesc& texture, std::uint32_t mip)
{
    return StagingCopyOf(texture, mip);
}

d3d11::Texture3DDesc DAL_DX11_StagingCopy(const d3d11::Texture3DDesc& texture, std::uint32_t mip)
{
    return StagingCopyOf(texture, mip);
}
