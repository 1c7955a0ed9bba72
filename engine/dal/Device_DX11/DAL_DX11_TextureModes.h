#pragma once

#include "dal/DAL_Format.h"
#include "platform/D3D11Descriptions.h"

#include <array>
#include <cstdint>

// How a texture made from a description is created: the first mode asked
// of staging, render target, dynamic and default. Outside staging textures
// are bound for shader reads; format bit 22 adds unordered access in every
// mode. A render target's kind adds its target binding.
struct DAL_DX11_TextureMode
{
    std::uint32_t usage = d3d11::kUsageDefault;
    std::uint32_t bindFlags = 0;
    std::uint32_t cpuAccessFlags = 0;
    bool renderTarget = false;
};

DAL_DX11_TextureMode DAL_DX11_ChooseTextureMode(DAL_FormatWord format, bool dynamic, bool renderTarget, bool staging);

// The staging copy that takes one mip of a texture for reading back: the
// texture's description with the mip's width and height, one mip, no
// bindings and no misc flags, CPU read and write. A volume copy keeps the
// texture's depth; a cube copy is one face.
d3d11::Texture1DDesc DAL_DX11_StagingCopy(const d3d11::Texture1DDesc& texture, std::uint32_t mip);
d3d11::Texture2DDesc DAL_DX11_StagingCopy(const d3d11::Texture2DDesc& texture, std::uint32_t mip);
d3d11::Texture3DDesc DAL_DX11_StagingCopy(const d3d11::Texture3DDesc& texture, std::uint32_t mip);

// Opaque white R8G8B8A8 texels for the fallbacks of loads that failed: one
// 4 x 4 face, rows 16 bytes apart, and for volumes four such slices.
class DAL_DX11_WhiteTexels
{
public:
    static constexpr std::uint32_t kEdge = 4;

    DAL_DX11_WhiteTexels() { texels_.fill(0xFF); }

    d3d11::SubresourceData Face() const { return {texels_.data(), kEdge * 4, kEdge * kEdge * 4}; }

private:
    std::array<std::uint8_t, kEdge * kEdge * kEdge * 4> texels_{};
};
