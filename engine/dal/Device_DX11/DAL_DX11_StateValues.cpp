/*
 * Translates render state values between the engine's numbering and Direct3D 11's, in both
 * directions. Most pairs share one table whose index is the engine value, read by ToD3D and
 * searched by FromD3D, so the two directions cannot drift apart. Stencil operations are shifted by
 * one instead, and filters are put together from three settings and translated one way only.
 * Unknown values never fail: each direction falls back to a fixed result.
 */
#include "dal/Device_DX11/DAL_DX11_StateValues.h"

#include "platform/D3D11Descriptions.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace
{
constexpr std::uint32_t kCullModes[] = {d3d11::kCullNone, d3d11::kCullFront, d3d11::kCullBack};
constexpr std::uint32_t kFillModes[] = {d3d11::kFillWireframe, d3d11::kFillSolid};
// The position is the engine's value, so entries must not be reordered to follow Direct3D: engine
// value 1 is Always and 2 is Less.
constexpr std::uint32_t kComparisons[] = {
    d3d11::kComparisonNever,    d3d11::kComparisonAlways,   d3d11::kComparisonLess,
    d3d11::kComparisonLessEqual, d3d11::kComparisonEqual,   d3d11::kComparisonNotEqual,
    d3d11::kComparisonGreater,  d3d11::kComparisonGreaterEqual,
};
constexpr std::uint32_t kDx11BlendFactors[] = {
    d3d11::kBlendZero,
    d3d11::kBlendOne,
    d3d11::kBlendSourceColour,
    d3d11::kBlendInverseSourceColour,
    d3d11::kBlendSourceAlpha,
    d3d11::kBlendInverseSourceAlpha,
    d3d11::kBlendDestinationColour,
    d3d11::kBlendInverseDestinationColour,
    d3d11::kBlendDestinationAlpha,
    d3d11::kBlendInverseDestinationAlpha,
    d3d11::kBlendFactor,
    d3d11::kBlendInverseFactor,
    d3d11::kBlendSourceAlphaSaturated,
};
constexpr std::uint32_t kDx11BlendOps[] = {d3d11::kBlendOpAdd, d3d11::kBlendOpSubtract, d3d11::kBlendOpReverseSubtract,
                                       d3d11::kBlendOpMin, d3d11::kBlendOpMax};
constexpr std::uint32_t kDx11AddressModes[] = {d3d11::kAddressWrap, d3d11::kAddressClamp, d3d11::kAddressMirror};
constexpr std::uint32_t kDx11StencilOps = 8;
constexpr std::uint32_t kLinear = 2;
constexpr std::uint32_t kAnisotropic = 3;

// The table's length is the range check, so a new entry at the end is accepted without further
// change.
template <std::size_t N>
std::uint32_t ToD3D(const std::uint32_t (&table)[N], std::uint32_t value, std::uint32_t otherwise)
{
    return value < N ? table[value] : otherwise;
}

// The engine value of a Direct3D value; 0 for one the table lacks.
template <std::size_t N>
std::uint32_t FromD3D(const std::uint32_t (&table)[N], std::uint32_t value)
{
    const auto found = std::find(std::begin(table), std::end(table), value);
    return found != std::end(table) ? static_cast<std::uint32_t>(found - std::begin(table)) : 0;
}
} // namespace

std::uint32_t DAL_DX11_ToCullMode(std::uint32_t mode)
{
    return ToD3D(kCullModes, mode, d3d11::kCullNone);
}

std::uint32_t DAL_DX11_FromCullMode(std::uint32_t cull)
{
    // A result of 0 is also a proper engine value, so callers cannot tell an unknown mode from the
    // first entry.
    return FromD3D(kCullModes, cull);
}

std::uint32_t DAL_DX11_ToFillMode(std::uint32_t mode)
{
    return ToD3D(kFillModes, mode, d3d11::kFillSolid);
}

std::uint32_t DAL_DX11_FromFillMode(std::uint32_t fill)
{
    return FromD3D(kFillModes, fill);
}

std::uint32_t DAL_DX11_ToComparison(std::uint32_t comparison)
{
    // A value past the table, such as 8, becomes Always, so the test lets everything through.
    return ToD3D(kComparisons, comparison, d3d11::kComparisonAlways);
}

std::uint32_t DAL_DX11_FromComparison(std::uint32_t comparison)
{
    return FromD3D(kComparisons, comparison);
}

std::uint32_t DAL_DX11_ToStencilOp(std::uint32_t operation)
{
    // Both sides list the eight operations in the same order, but Direct3D starts at 1: engine 0
    // becomes 1 and engine 7 becomes 8. Anything from 8 up becomes Keep.
    return operation < kDx11StencilOps ? operation + 1 : d3d11::kStencilOpKeep;
}

std::uint32_t DAL_DX11_FromStencilOp(std::uint32_t operation)
{
    return operation >= d3d11::kStencilOpKeep && operation <= d3d11::kStencilOpDecrement ? operation - 1 : 0;
}

std::uint32_t DAL_DX11_ToBlendFactor(std::uint32_t factor)
{
    return ToD3D(kDx11BlendFactors, factor, d3d11::kBlendZero);
}

std::uint32_t DAL_DX11_FromBlendFactor(std::uint32_t factor)
{
    return FromD3D(kDx11BlendFactors, factor);
}

std::uint32_t DAL_DX11_ToBlendOp(std::uint32_t operation)
{
    return ToD3D(kDx11BlendOps, operation, d3d11::kBlendOpAdd);
}

std::uint32_t DAL_DX11_FromBlendOp(std::uint32_t operation)
{
    return FromD3D(kDx11BlendOps, operation);
}

std::uint32_t DAL_DX11_ToAddress(std::uint32_t mode)
{
    return ToD3D(kDx11AddressModes, mode, d3d11::kAddressWrap);
}

std::uint32_t DAL_DX11_FromAddress(std::uint32_t mode)
{
    return FromD3D(kDx11AddressModes, mode);
}

std::uint32_t DAL_DX11_ToFilter(std::uint32_t minFilter, std::uint32_t magFilter, std::uint32_t mipFilter,
                                bool comparison)
{
    // Zero is point filtering throughout, and each linear setting adds its own separate bit.
    // Linear min and mag with any mip value other than 2 or 3 gives linear filtering within a
    // level and point between levels.
    std::uint32_t filter = 0;
    if (minFilter == kLinear)
        filter += d3d11::kFilterMinLinear;
    if (magFilter == kLinear)
        filter += d3d11::kFilterMagLinear;
    if (mipFilter == kLinear)
        filter += d3d11::kFilterMipLinear;
    // Direct3D has no anisotropic setting per stage, so one anisotropic input replaces whatever
    // the others added.
    if (minFilter == kAnisotropic || magFilter == kAnisotropic || mipFilter == kAnisotropic)
        filter = d3d11::kFilterAnisotropic;
    // Added last, so that it survives the anisotropic replacement above.
    return comparison ? filter + d3d11::kFilterComparison : filter;
}
