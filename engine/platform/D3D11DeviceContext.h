#pragma once

#include "platform/D3D11Descriptions.h"
#include "platform/D3D11Query.h"
#include "platform/D3D11Resource.h"
#include "platform/D3D11StageBindings.h"
#include "platform/D3D11View.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace d3d11
{
class DeviceContext;

// Work recorded on a deferred context, for the immediate one to play.
class CommandList
{
public:
    using Work = std::function<void(DeviceContext&)>;

    explicit CommandList(std::vector<Work> work) : work_(std::move(work)) {}
    std::size_t GetSize() const { return work_.size(); }
    void PlayOn(DeviceContext& context) const;

private:
    std::vector<Work> work_;
};

// A device context of the stand-in: copies, maps and clears on host memory.
// One thread uses a context at a time. Operations that Direct3D answers with
// nothing answer whether they were carried out; every one checks the
// regions it touches before it writes.
//
// A deferred context keeps its own bindings, but records the work that
// writes memory or counts draws (copies, clears, uploads, mips, resolves,
// draws and dispatches) and answers true for it; the work is checked and
// done when the immediate context plays the list. Maps and uploads write
// at once.
class DeviceContext
{
public:
    explicit DeviceContext(bool deferred = false) : deferred_(deferred) {}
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
    // Writes the box of one subresource (all of it when null) of a default
    // or staging resource that is neither multisampled nor a depth-stencil
    // target from rows rowPitch and slices
    // depthPitch bytes apart (a buffer's box counts bytes, its pitches
    // nothing). False for a box outside the subresource, off the block
    // edges, or with pitches shorter than its rows.
    bool UpdateSubresource(Resource& resource, std::uint32_t subresource, const Box* box, const void* data,
                           std::uint32_t rowPitch, std::uint32_t depthPitch);
    // Writes the value's first components to every element of the view, in
    // the view's format; false for a format the stand-in cannot encode.
    bool ClearUnorderedAccessViewUint(const UnorderedAccessView& view, const std::uint32_t values[4]);
    // Box-filters each mip of the view's slices from the one above, from
    // the view's first mip down to the resource's last; needs a texture made
    // for it (render target, shader resource, the generate-mips flag) of a
    // format of 8-bit or 32-bit float channels.
    bool GenerateMips(const ShaderResourceView& view);
    // The mean of the samples of each texel of a multisampled subresource
    // into a single-sampled one of the same size; both in the format given,
    // of 8-bit or 32-bit float channels.
    bool ResolveSubresource(Resource& destination, std::uint32_t destinationSubresource, const Resource& source,
                            std::uint32_t sourceSubresource, std::uint32_t format);

    bool IsDeferred() const { return deferred_; }
    // The work recorded since the last call, which is forgotten here; null
    // on the immediate context. The deferred context's bindings go back to
    // none when restoreState is false.
    std::shared_ptr<CommandList> FinishCommandList(bool restoreState);
    // Plays the list; the context's own bindings stay as they were when
    // restoreState is true, and are cleared afterwards otherwise.
    bool ExecuteCommandList(const CommandList& list, bool restoreState);
    // Unbinds everything and forgets the viewport and scissors.
    void ClearState();

    // The bindings of one shader stage.
    StageBindings& Bindings(ShaderStage stage) { return stages_[static_cast<std::uint32_t>(stage)]; }
    const StageBindings& Bindings(ShaderStage stage) const { return stages_[static_cast<std::uint32_t>(stage)]; }

    // The first viewport is the one draws cover.
    void RSSetViewports(std::uint32_t count, const Viewport* viewports);
    const Viewport& GetViewport() const { return viewport_; }
    static constexpr std::uint32_t kScissorSlots = 16;
    // Rectangles past the slots are dropped.
    void RSSetScissorRects(std::uint32_t count, const Rect* rectangles);
    std::uint32_t GetScissorCount() const { return scissorCount_; }
    const Rect& GetScissorRect(std::uint32_t slot) const { return scissors_[slot]; }
    // Nothing is rasterised: a draw is only counted for the queries.
    void Draw(std::uint32_t vertexCount, std::uint32_t startVertex);
    // Nothing runs either; dispatches are counted.
    void Dispatch(std::uint32_t countX, std::uint32_t countY, std::uint32_t countZ);
    std::uint64_t GetDrawCount() const { return drawCount_; }
    std::uint64_t GetDispatchCount() const { return dispatchCount_; }
    void Begin(Query& query);
    void End(Query& query);
    // True with the samples once the query's data is there; false while it
    // is not, which the caller may ask again later.
    bool GetData(Query& query, std::uint64_t* samples, std::uint32_t flags);

    // What an occlusion query ended on this context counts when a draw was
    // recorded since it began: by default the viewport's pixels, one sample
    // each.
    void SetOcclusionSamples(std::optional<std::uint64_t> samples) { occlusionSamples_ = samples; }
    // How many times GetData says "not yet" for a query ended from now on,
    // as a GPU still at work would; all ones stands for a lost device.
    void SetQueryLatency(std::uint32_t polls) { queryLatency_ = polls; }

private:
    std::uint64_t OcclusionSamples() const;
    // Runs the work now on the immediate context; records it, answering
    // true, on a deferred one.
    template <typename Work>
    bool Run(Work work);
    bool DoCopyResource(Resource& destination, const Resource& source);
    bool DoCopySubresourceRegion(Resource& destination, std::uint32_t destinationSubresource, std::uint32_t x,
                                 std::uint32_t y, std::uint32_t z, const Resource& source,
                                 std::uint32_t sourceSubresource, const Box* box);
    bool DoClearDepthStencilView(const DepthStencilView& view, std::uint32_t flags, float depth, std::uint8_t stencil);
    bool DoClearRenderTargetView(const RenderTargetView& view, const float colour[4]);
    bool DoClearUnorderedAccessView(const UnorderedAccessView& view, const std::uint32_t values[4]);
    bool DoGenerateMips(const ShaderResourceView& view);
    bool DoResolveSubresource(Resource& destination, std::uint32_t destinationSubresource, const Resource& source,
                              std::uint32_t sourceSubresource, std::uint32_t format);

    bool deferred_;
    std::vector<CommandList::Work> recorded_;
    Viewport viewport_{};
    std::array<Rect, kScissorSlots> scissors_{};
    std::uint32_t scissorCount_ = 0;
    std::uint64_t drawCount_ = 0;
    std::uint64_t dispatchCount_ = 0;
    std::optional<std::uint64_t> occlusionSamples_;
    std::uint32_t queryLatency_ = 0;
    std::array<std::shared_ptr<RenderTargetView>, kRenderTargetSlots> boundTargets_;
    std::shared_ptr<DepthStencilView> boundDepth_;
    std::array<StageBindings, kShaderStageCount> stages_;
};
} // namespace d3d11
