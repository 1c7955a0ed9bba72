#pragma once

#include "dal/DAL_Format.h"

#include <cstdint>

// A depth format, the typeless format its textures are made of, and the
// format shaders read them through.
struct DAL_DX11_DepthPair
{
    std::uint32_t depth;
    std::uint32_t resource;
    std::uint32_t view;
};

// Null for a DXGI format that is no depth format.
const DAL_DX11_DepthPair* DAL_DX11_FindDepthPair(std::uint32_t dxgi);

// The two DXGI formats of a texture's format word: the resource's (the word
// as it is) and its views' (the typeless bit taken off); a depth format
// becomes its typeless resource and readable view.
struct DAL_DX11_TextureFormats
{
    std::uint32_t resource = 0;
    std::uint32_t view = 0;
    bool depth = false;
};

DAL_DX11_TextureFormats DAL_DX11_ResolveTextureFormats(DAL_FormatWord format);
