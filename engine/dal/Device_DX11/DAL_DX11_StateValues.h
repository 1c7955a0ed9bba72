#pragma once

#include <cstdint>

// The device layer's pipeline-state values and their Direct3D 11 values,
// both ways. Values without a counterpart take the default named with each.

// Cull modes 0 none, 1 front, 2 back; others none.
std::uint32_t DAL_DX11_ToCullMode(std::uint32_t mode);
std::uint32_t DAL_DX11_FromCullMode(std::uint32_t cull);
// Fill modes 0 wireframe; others solid. Back: 0 wireframe, 1 solid.
std::uint32_t DAL_DX11_ToFillMode(std::uint32_t mode);
std::uint32_t DAL_DX11_FromFillMode(std::uint32_t fill);
// Comparisons 0-7 (see DAL_DepthStencilState); others always.
std::uint32_t DAL_DX11_ToComparison(std::uint32_t comparison);
std::uint32_t DAL_DX11_FromComparison(std::uint32_t comparison);
// Stencil operations 0-7 are Direct3D's one higher; others keep.
std::uint32_t DAL_DX11_ToStencilOp(std::uint32_t operation);
std::uint32_t DAL_DX11_FromStencilOp(std::uint32_t operation);
// Blend factors 0-12 (see DAL_BlendState); others zero.
std::uint32_t DAL_DX11_ToBlendFactor(std::uint32_t factor);
std::uint32_t DAL_DX11_FromBlendFactor(std::uint32_t factor);
// Blend operations 0-4; others add.
std::uint32_t DAL_DX11_ToBlendOp(std::uint32_t operation);
std::uint32_t DAL_DX11_FromBlendOp(std::uint32_t operation);
// Address modes 0 wrap, 1 clamp, 2 mirror; others wrap.
std::uint32_t DAL_DX11_ToAddress(std::uint32_t mode);
std::uint32_t DAL_DX11_FromAddress(std::uint32_t mode);
// The Direct3D filter of three filters (2 linear, 3 anisotropic, others
// point): linear minification, magnification and mip add 0x10, 0x04 and
// 0x01; any anisotropic one makes it 0x55; a comparison other than never
// adds 0x80.
std::uint32_t DAL_DX11_ToFilter(std::uint32_t minFilter, std::uint32_t magFilter, std::uint32_t mipFilter,
                                bool comparison);
