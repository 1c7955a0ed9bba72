/*
 * Works out how many bytes a texture, buffer or swap chain takes from its description alone. The
 * texture overloads share one mip chain sum and scale it by slices and samples. The resource
 * overload picks the description by dimension, and the swap chain one goes through the 2D texture
 * overload.
 */
#include "dal/Device_DX11/DAL_DX11_MemorySize.h"

#include "dal/DAL_MipEdge.h"

#include "platform/D3D11Buffer.h"
#include "platform/D3D11FormatTable.h"
#include "platform/D3D11Texture1D.h"
#include "platform/D3D11Texture3D.h"
#include "platform/DxgiSwapChain.h"

#include <algorithm>
#include <bit>

namespace
{
std::uint64_t MipChainSize(std::uint32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                           std::uint32_t mipLevels)
{
    // The bit width of the largest edge is the full chain's length: 256 by 64 gives 9 levels, 256
    // down to 1.
    const std::uint32_t levels =
        mipLevels != 0 ? mipLevels : static_cast<std::uint32_t>(std::bit_width(std::max({width, height, depth})));
    std::uint64_t total = 0;
    // At 4 bytes a pixel, a 4 by 4 texture with its full chain sums to 64 + 16 + 4 = 84 bytes.
    for (std::uint32_t level = 0; level < levels; ++level)
        total += d3d11::GetRegionBytes(format, DAL_MipEdge(width, level), DAL_MipEdge(height, level)) *
                 DAL_MipEdge(depth, level);
    return total;
}
} // namespace

std::uint64_t DAL_DX11_MemorySize(const d3d11::Texture1DDesc& desc)
{
    return MipChainSize(desc.format, desc.width, 1, 1, desc.mipLevels) * desc.arraySize;
}

std::uint64_t DAL_DX11_MemorySize(const d3d11::Texture2DDesc& desc)
{
    // A sample count of 0 counts as 1, or the whole size would come out as 0.
    return MipChainSize(desc.format, desc.width, desc.height, 1, desc.mipLevels) * desc.arraySize *
           std::max(desc.sample.count, 1u);
}

std::uint64_t DAL_DX11_MemorySize(const d3d11::Texture3DDesc& desc)
{
    // Depth is halved per level with the other edges, unlike array slices, which multiply the
    // whole chain.
    return MipChainSize(desc.format, desc.width, desc.height, desc.depth, desc.mipLevels);
}

std::uint64_t DAL_DX11_MemorySize(const d3d11::BufferDesc& desc)
{
    return desc.byteWidth;
}

std::uint64_t DAL_DX11_MemorySize(const dxgi::SwapChain& swapChain)
{
    return DAL_DX11_MemorySize(swapChain.GetBuffer(0)->GetDesc()) * swapChain.GetDesc().bufferCount;
}

std::uint64_t DAL_DX11_MemorySize(const d3d11::Resource& resource)
{
    switch (resource.GetDimension())
    {
    // The casts are unchecked and rely on the dimension naming the object's real type.
    case d3d11::ResourceDimension::Buffer:
        return DAL_DX11_MemorySize(static_cast<const d3d11::Buffer&>(resource).GetDesc());
    case d3d11::ResourceDimension::Texture1D:
        return DAL_DX11_MemorySize(static_cast<const d3d11::Texture1D&>(resource).GetDesc());
    case d3d11::ResourceDimension::Texture2D:
        return DAL_DX11_MemorySize(static_cast<const d3d11::Texture2D&>(resource).GetDesc());
    case d3d11::ResourceDimension::Texture3D:
        return DAL_DX11_MemorySize(static_cast<const d3d11::Texture3D&>(resource).GetDesc());
    }
    return 0;
}
