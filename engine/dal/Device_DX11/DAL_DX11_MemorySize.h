#pragma once

#include "platform/D3D11Descriptions.h"

#include <cstdint>

namespace d3d11
{
class Resource;
}

namespace dxgi
{
class SwapChain;
}

// Bytes a Direct3D object counts in the device's texture memory: a
// texture's mip chain (each level's sizes halved down to 1, whole blocks of
// its format) times its slices and samples, a buffer's byte width, a swap
// chain's buffer count times its buffer 0. Mip levels 0 counts the full
// chain.
std::uint64_t DAL_DX11_MemorySize(const d3d11::Texture1DDesc& desc);
std::uint64_t DAL_DX11_MemorySize(const d3d11::Texture2DDesc& desc);
std::uint64_t DAL_DX11_MemorySize(const d3d11::Texture3DDesc& desc);
std::uint64_t DAL_DX11_MemorySize(const d3d11::BufferDesc& desc);
std::uint64_t DAL_DX11_MemorySize(const dxgi::SwapChain& swapChain);
// A buffer's or texture's by its own description.
std::uint64_t DAL_DX11_MemorySize(const d3d11::Resource& resource);
