#pragma once

#include "platform/D3D11Descriptions.h"
#include "platform/D3D11Resource.h"
#include "platform/D3D11View.h"

#include <array>
#include <cstdint>
#include <memory>

namespace d3d11
{
// A device context of the stand-in: copies, maps and clears on host memory.
// One thread uses a context at a time. Operations that Direct3D answers with
// nothing answer whether they were carried out; every one checks the
// regions it touches before it writes.
class DeviceContext
{
public:
    DeviceContext() = default;
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Every subresource of one resource into another of the same dimension,
    // sizes and format layout.
    bool CopyResource(Resource& destination, const Resource& source);
    // The box of one subresource (all of it when null) to a position in
    // another; block-compressed regions cover whole blocks or reach the edge.
    bool CopySubresourceRegion(Resource& destination, std::uint32_t destinationSubresource, std::uint32_t x,
                               std::uint32_t y, std::uint32_t z, const Resource& source,
                               std::uint32_t sourceSubresource, const Box* box);
    // Reading needs CPU read access; writing needs CPU write access, and
    // discarding a dynamic resource. A subresource maps once at a time.
    bool Map(Resource& resource, std::uint32_t subresource, std::uint32_t mapType, std::uint32_t flags,
             MappedSubresource* mapped);
    void Unmap(Resource& resource, std::uint32_t subresource);
    // Depth (flag 1) and stencil (flag 2) of the view's mip of its slices;
    // false for a format that is no depth format.
    bool ClearDepthStencilView(const DepthStencilView& view, std::uint32_t flags, float depth, std::uint8_t stencil);
    // The targets later draws go to; null entries and a null depth view
    // unbind.
    void OMSetRenderTargets(std::uint32_t count, const std::shared_ptr<RenderTargetView>* views,
                            const std::shared_ptr<DepthStencilView>& depthView);
    const std::shared_ptr<RenderTargetView>& GetBoundRenderTarget(std::uint32_t slot) const
    {
        return boundTargets_[slot];
    }
    const std::shared_ptr<DepthStencilView>& GetBoundDepthStencil() const { return boundDepth_; }

    static constexpr std::uint32_t kRenderTargetSlots = 8;
    // Fills the view's mip of its slices with the colour in the view's
    // format; false for a format the stand-in cannot encode.
    bool ClearRenderTargetView(const RenderTargetView& view, const float colour[4]);

private:
    std::array<std::shared_ptr<RenderTargetView>, kRenderTargetSlots> boundTargets_;
    std::shared_ptr<DepthStencilView> boundDepth_;
};
} // namespace d3d11
