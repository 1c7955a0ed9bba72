/*
 * Maps an engine format word to the DXGI formats a texture and its shader views are created with.
 * Resolving converts the word twice, with and without its typeless bit, then looks the first
 * result up in a small table of depth formats, whose row replaces both on a match.
 */
#include "dal/Device_DX11/DAL_DX11_TextureFormats.h"

#include "dal/DAL_DXGIFormats.h"
#include "platform/DxgiFormat.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr DAL_DX11_DepthPair kDepthPairs[] = {
    {DXGI_FORMAT_D32_FLOAT_S8X24_UINT, DXGI_FORMAT_R32G8X24_TYPELESS, DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS},
    {DXGI_FORMAT_D32_FLOAT, DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_R32_FLOAT},
    {DXGI_FORMAT_D24_UNORM_S8_UINT, DXGI_FORMAT_R24G8_TYPELESS, DXGI_FORMAT_R24_UNORM_X8_TYPELESS},
    {DXGI_FORMAT_D16_UNORM, DXGI_FORMAT_R16_TYPELESS, DXGI_FORMAT_R16_UNORM},
};
} // namespace

const DAL_DX11_DepthPair* DAL_DX11_FindDepthPair(std::uint32_t dxgi)
{
    const auto found = std::find_if(std::begin(kDepthPairs), std::end(kDepthPairs),
                                    [&](const DAL_DX11_DepthPair& pair) { return pair.depth == dxgi; });
    return found != std::end(kDepthPairs) ? found : nullptr;
}

DAL_DX11_TextureFormats DAL_DX11_ResolveTextureFormats(DAL_FormatWord format)
{
    DAL_DX11_TextureFormats formats;
    formats.resource = DAL_ToDXGIFormat(format);
    formats.view = DAL_ToDXGIFormat(format & ~kDAL_FormatTypeless);
    // Searches with the resource format, typeless bit still applied, so only words that convert to
    // a listed depth format match: D32_FLOAT ends as an R32_TYPELESS resource with an R32_FLOAT
    // view.
    if (const DAL_DX11_DepthPair* pair = DAL_DX11_FindDepthPair(formats.resource))
    {
        formats.resource = pair->resource;
        formats.view = pair->view;
        formats.depth = true;
    }
    return formats;
}
