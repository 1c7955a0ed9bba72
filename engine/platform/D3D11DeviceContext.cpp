/*
 * Carries out Direct3D 11 context calls on host memory: copies, clears, mip generation and
 * resolves work directly on resource bytes, while draws and dispatches are merely counted. Work
 * handed to Run is done at once on an immediate context and stored on a deferred one.
 * FinishCommandList turns the stored work into a list, and ExecuteCommandList plays that list on
 * an immediate context, where the Do methods check and perform it. Mapping, binding state and
 * queries bypass the recording and act on the context they are called on. Queries are handed the
 * draw count and a sample count taken from the first viewport.
 */
#include "platform/D3D11DeviceContext.h"

#include "platform/D3D11FormatTable.h"
#include "platform/D3D11TexelChannels.h"
#include "platform/DxgiFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3d11
{
namespace
{
// True when texels can be moved between the formats as raw bytes, whatever the channels mean:
// R8G8B8A8_UNORM and R32_FLOAT both take 4 bytes per single texel and match. A block-compressed
// format never matches a plain one of equal byte size, since the block widths differ.
bool SameLayout(std::uint32_t a, std::uint32_t b)
{
    const FormatLayout first = GetFormatLayout(a);
    const FormatLayout second = GetFormatLayout(b);
    // Zero block bytes mark a format without a layout; such a format does not even match itself.
    return first.blockBytes != 0 && first.blockWidth == second.blockWidth && first.blockBytes == second.blockBytes;
}

// Buffers have no format: two of them copy byte for byte.
bool SameLayout(const Resource& a, const Resource& b)
{
    // Settled before any format lookup: a buffer paired with a texture is refused, two buffers
    // pass.
    if (a.GetDimension() == ResourceDimension::Buffer || b.GetDimension() == ResourceDimension::Buffer)
        return a.GetDimension() == b.GetDimension();
    return SameLayout(a.GetFormat(), b.GetFormat());
}

// Texels along one side of a block. The same number is applied to columns and rows, so blocks
// count as square; the 1 for buffers turns the block arithmetic of the copies into plain byte
// arithmetic.
std::uint32_t BlockWidth(const Resource& resource)
{
    return resource.GetDimension() == ResourceDimension::Buffer ? 1 : GetFormatLayout(resource.GetFormat()).blockWidth;
}

// A coordinate range of one axis in whole blocks: its start on a block edge,
// its end on one or at the level's edge.
bool IsBlockAligned(std::uint64_t start, std::uint64_t end, std::uint32_t levelSize, std::uint32_t blockWidth)
{
    // With blocks of 4 in a level 10 wide, 4 to 8 passes, 8 to 10 passes because 10 is the level's
    // edge, and 4 to 6 fails as it would cut a block in two.
    return start % blockWidth == 0 && (end % blockWidth == 0 || end == levelSize);
}

// Rounds to the nearest step, halves upwards: 0.5 gives 127.5 and so 128.
std::uint8_t ToUnorm8(float value)
{
    // NaN needs its own test: clamp would hand it through, and lround has no defined result for
    // it.
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

// The colour as one texel of the format; 0 bytes for a format the stand-in
// has no encoder for.
std::uint32_t EncodeTexel(std::uint32_t format, const float colour[4], std::uint8_t texel[16])
{
    switch (format)
    {
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
        for (int channel = 0; channel < 4; ++channel)
            texel[channel] = ToUnorm8(colour[channel]);
        return 4;
    // Blue comes first in memory, so opaque red (1, 0, 0, 1) becomes the bytes 00 00 FF FF. The X8
    // format has no alpha, and its fourth byte is filled with FF whatever colour[3] holds.
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
    case DXGI_FORMAT_B8G8R8X8_UNORM:
        texel[0] = ToUnorm8(colour[2]);
        texel[1] = ToUnorm8(colour[1]);
        texel[2] = ToUnorm8(colour[0]);
        texel[3] = format == DXGI_FORMAT_B8G8R8X8_UNORM ? 0xFF : ToUnorm8(colour[3]);
        return 4;
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        std::memcpy(texel, colour, 16);
        return 16;
    // Only the red component is stored; the other three are ignored.
    case DXGI_FORMAT_R32_FLOAT:
        std::memcpy(texel, colour, 4);
        return 4;
    default:
        return 0;
    }
}
} // namespace

// Plays the work in the order it was recorded. The list is left unchanged, so it can be played
// again, and counters touched by the work are those of the context given here.
void CommandList::PlayOn(DeviceContext& context) const
{
    for (const Work& work : work_)
        work(context);
}

// Single gate for work that a deferred context has to postpone. An immediate context runs it now
// and returns its real result. A deferred one always returns true, since the checks happen only at
// play time; the result is dropped then, so a refused operation does not stop those after it. For
// that reason the work must own whatever it needs and use the context passed to it, never the
// recording one.
template <typename Work>
bool DeviceContext::Run(Work work)
{
    if (!deferred_)
        return work(*this);
    recorded_.emplace_back([work = std::move(work)](DeviceContext& target) { work(target); });
    return true;
}

// The captured shared pointers keep both resources alive until the work is played.
// shared_from_this demands that a shared_ptr already owns them; a resource on the stack would
// throw here.
bool DeviceContext::CopyResource(Resource& destination, const Resource& source)
{
    return Run([to = destination.shared_from_this(), from = source.shared_from_this()](DeviceContext& context) {
        return context.DoCopyResource(*to, *from);
    });
}

bool DeviceContext::CopySubresourceRegion(Resource& destination, std::uint32_t destinationSubresource,
                                          std::uint32_t x, std::uint32_t y, std::uint32_t z, const Resource& source,
                                          std::uint32_t sourceSubresource, const Box* box)
{
    // The caller's box may be gone by the time a list is played, so its value is kept. An empty
    // optional preserves the meaning of a null pointer: the whole source subresource.
    const std::optional<Box> region = box != nullptr ? std::optional<Box>(*box) : std::nullopt;
    return Run([to = destination.shared_from_this(), from = source.shared_from_this(), destinationSubresource, x, y,
                z, sourceSubresource, region](DeviceContext& context) {
        return context.DoCopySubresourceRegion(*to, destinationSubresource, x, y, z, *from, sourceSubresource,
                                               region ? &*region : nullptr);
    });
}

bool DeviceContext::ClearDepthStencilView(const DepthStencilView& view, std::uint32_t flags, float depth,
                                          std::uint8_t stencil)
{
    // shared_from_this yields a pointer to the base view class, hence the cast back to the type
    // the Do method takes.
    return Run([target = std::static_pointer_cast<const DepthStencilView>(view.shared_from_this()), flags, depth,
                stencil](DeviceContext& context) {
        return context.DoClearDepthStencilView(*target, flags, depth, stencil);
    });
}

bool DeviceContext::ClearRenderTargetView(const RenderTargetView& view, const float colour[4])
{
    // Copied by value, because the caller's array need not outlive this call while recorded work
    // does.
    const std::array<float, 4> value{colour[0], colour[1], colour[2], colour[3]};
    return Run([target = std::static_pointer_cast<const RenderTargetView>(view.shared_from_this()),
                value](DeviceContext& context) { return context.DoClearRenderTargetView(*target, value.data()); });
}

bool DeviceContext::ClearUnorderedAccessViewUint(const UnorderedAccessView& view, const std::uint32_t values[4])
{
    const std::array<std::uint32_t, 4> value{values[0], values[1], values[2], values[3]};
    return Run([target = std::static_pointer_cast<const UnorderedAccessView>(view.shared_from_this()),
                value](DeviceContext& context) { return context.DoClearUnorderedAccessView(*target, value.data()); });
}

bool DeviceContext::GenerateMips(const ShaderResourceView& view)
{
    return Run([target = std::static_pointer_cast<const ShaderResourceView>(view.shared_from_this())](
                   DeviceContext& context) { return context.DoGenerateMips(*target); });
}

bool DeviceContext::ResolveSubresource(Resource& destination, std::uint32_t destinationSubresource,
                                       const Resource& source, std::uint32_t sourceSubresource, std::uint32_t format)
{
    return Run([to = destination.shared_from_this(), from = source.shared_from_this(), destinationSubresource,
                sourceSubresource, format](DeviceContext& context) {
        return context.DoResolveSubresource(*to, destinationSubresource, *from, sourceSubresource, format);
    });
}

// The arguments have no effect: a draw only raises the count later given to queries. On a deferred
// context the count rises when the list is played, and on the context that plays it.
void DeviceContext::Draw(std::uint32_t, std::uint32_t)
{
    Run([](DeviceContext& context) {
        ++context.drawCount_;
        return true;
    });
}

void DeviceContext::Dispatch(std::uint32_t, std::uint32_t, std::uint32_t)
{
    Run([](DeviceContext& context) {
        ++context.dispatchCount_;
        return true;
    });
}

// Hands the recorded work over to a new list and starts recording afresh; null on an immediate
// context, which records nothing. With restoreState false the deferred context also loses its
// bindings.
std::shared_ptr<CommandList> DeviceContext::FinishCommandList(bool restoreState)
{
    if (!deferred_)
        return nullptr;
    auto list = std::make_shared<CommandList>(std::move(recorded_));
    // A moved-from container may hold anything valid, so it is emptied explicitly; leftovers would
    // otherwise turn up in the next list.
    recorded_.clear();
    if (!restoreState)
        ClearState();
    return list;
}

// Refused on a deferred context, so lists do not nest here. The recorded operations change
// resources and counters but no bindings, so with restoreState true the state simply stays as it
// was, without being saved and put back.
bool DeviceContext::ExecuteCommandList(const CommandList& list, bool restoreState)
{
    if (deferred_)
        return false;
    list.PlayOn(*this);
    if (!restoreState)
        ClearState();
    return true;
}

// Drops the bindings, and with them this context's shared ownership of the bound views. Draw and
// dispatch counts survive, as do the settings for occlusion samples and query latency. Old scissor
// rectangles stay in the array but no longer count.
void DeviceContext::ClearState()
{
    stages_ = {};
    boundTargets_ = {};
    boundDepth_.reset();
    viewport_ = {};
    scissorCount_ = 0;
}

void DeviceContext::RSSetScissorRects(std::uint32_t count, const Rect* rectangles)
{
    // Rectangles beyond the available slots are dropped. The count must be settled before the
    // copy, which uses it: a null pointer makes it 0, and nothing is read.
    scissorCount_ = rectangles != nullptr ? std::min(count, kScissorSlots) : 0;
    std::copy_n(rectangles, scissorCount_, scissors_.begin());
}

// Copies whole resources of the same shape. The checks on dimension, subresource count, samples,
// layout and the size of each subresource are what allow a single memcpy over the entire memory; a
// weaker check could write past the destination. Copying onto itself is refused, as memcpy must
// not overlap.
bool DeviceContext::DoCopyResource(Resource& destination, const Resource& source)
{
    if (&destination == &source || destination.GetUsage() == kUsageImmutable ||
        destination.GetDimension() != source.GetDimension() ||
        destination.GetSubresourceCount() != source.GetSubresourceCount() ||
        destination.GetSampleCount() != source.GetSampleCount() ||
        !SameLayout(destination, source))
        return false;
    // Every subresource is compared before any byte is written, so a refused copy leaves the
    // destination untouched.
    for (std::uint32_t index = 0; index < source.GetSubresourceCount(); ++index)
    {
        const SubresourceLayout* to = destination.GetSubresource(index);
        const SubresourceLayout* from = source.GetSubresource(index);
        if (to->width != from->width || to->height != from->height || to->depth != from->depth)
            return false;
    }
    std::memcpy(destination.GetMemory(), source.GetMemory(), static_cast<std::size_t>(source.GetMemorySize()));
    return true;
}

// Copies a box of one subresource to the position x, y, z of another. Coordinates are in texels,
// or in bytes for buffers, and a region that does not fit is refused rather than clipped.
bool DeviceContext::DoCopySubresourceRegion(Resource& destination, std::uint32_t destinationSubresource,
                                            std::uint32_t x, std::uint32_t y, std::uint32_t z, const Resource& source,
                                            std::uint32_t sourceSubresource, const Box* box)
{
    const SubresourceLayout* to = destination.GetSubresource(destinationSubresource);
    const SubresourceLayout* from = source.GetSubresource(sourceSubresource);
    if (to == nullptr || from == nullptr || destination.GetUsage() == kUsageImmutable ||
        destination.GetSampleCount() != source.GetSampleCount() ||
        !SameLayout(destination, source))
        return false;
    const Box region = box != nullptr ? *box : Box{0, 0, 0, from->width, from->height, from->depth};
    // Empty and inverted boxes are refused first; the unsigned subtractions below would wrap
    // around on an inverted one.
    if (region.left >= region.right || region.top >= region.bottom || region.front >= region.back ||
        region.right > from->width || region.bottom > from->height || region.back > from->depth)
        return false;
    // Held in 64 bits so that adding x, y or z cannot overflow and slip past the bounds check.
    const std::uint64_t width = region.right - region.left;
    const std::uint64_t height = region.bottom - region.top;
    const std::uint64_t depth = region.back - region.front;
    if (x + width > to->width || y + height > to->height || z + depth > to->depth)
        return false;
    const std::uint32_t block = BlockWidth(source);
    // A region's last blocks may be cut by the source's edge; written
    // whole, they still end within the target, whose sizes round up alike.
    if (!IsBlockAligned(region.left, region.right, from->width, block) ||
        !IsBlockAligned(region.top, region.bottom, from->height, block) || x % block != 0 || y % block != 0)
        return false;
    // Refused even when the two regions would not overlap. Different subresources of one resource
    // may be copied, for instance one mip to another.
    if (&destination == &source && destinationSubresource == sourceSubresource)
        return false;
    // Taken from the pitch rather than the format table, so it includes the samples that lie side
    // by side in a multisampled row. For 8-byte blocks of width 4, a level 10 wide has 3 blocks
    // and a pitch of 24, giving 24 / 3 = 8. A region from 8 to 10 is then one block, 8 bytes,
    // starting at byte 8 / 4 * 8 = 16 of its row.
    const std::uint64_t blockBytes = from->rowPitch / ((from->width + block - 1) / block);
    const std::uint64_t rowBytes = (width + block - 1) / block * blockBytes;
    const std::uint64_t rows = (height + block - 1) / block;
    for (std::uint64_t slice = 0; slice < depth; ++slice)
    {
        for (std::uint64_t row = 0; row < rows; ++row)
        {
            // Rows are rows of blocks, so top is divided by the block width, while slices are
            // counted singly.
            const std::uint64_t fromOffset = from->offset + (region.front + slice) * from->depthPitch +
                                             (region.top / block + row) * from->rowPitch +
                                             region.left / block * blockBytes;
            const std::uint64_t toOffset = to->offset + (z + slice) * to->depthPitch +
                                           (y / block + row) * to->rowPitch + x / block * blockBytes;
            std::memcpy(destination.GetMemory() + toOffset, source.GetMemory() + fromOffset,
                        static_cast<std::size_t>(rowBytes));
        }
    }
    return true;
}

// Gives direct access to the resource's own memory, not a copy. A subresource can be mapped once
// at a time and stays marked until Unmap. A refusal leaves the output structure unwritten, and the
// map flags are ignored.
bool DeviceContext::Map(Resource& resource, std::uint32_t subresource, std::uint32_t mapType, std::uint32_t,
                        MappedSubresource* mapped)
{
    const SubresourceLayout* layout = resource.GetSubresource(subresource);
    if (layout == nullptr || mapped == nullptr || resource.IsMapped(subresource))
        return false;
    const std::uint32_t access = resource.GetCpuAccessFlags();
    bool allowed = false;
    switch (mapType)
    {
    case kMapRead:
        allowed = (access & kCpuAccessRead) != 0;
        break;
    // Plain writing is for staging resources; dynamic ones must be mapped with one of the two
    // modes below.
    case kMapWrite:
        allowed = (access & kCpuAccessWrite) != 0 && resource.GetUsage() == kUsageStaging;
        break;
    case kMapReadWrite:
        // Both access bits have to be present, so the masked value is compared with the pair
        // instead of with zero.
        allowed = (access & (kCpuAccessRead | kCpuAccessWrite)) == (kCpuAccessRead | kCpuAccessWrite);
        break;
    // Both modes return the same memory with its present contents; discarding neither clears nor
    // replaces it.
    case kMapWriteDiscard:
    case kMapWriteNoOverwrite:
        allowed = (access & kCpuAccessWrite) != 0 && resource.GetUsage() == kUsageDynamic;
        break;
    default:
        break;
    }
    if (!allowed)
        return false;
    resource.SetMapped(subresource, true);
    mapped->data = resource.GetMemory() + layout->offset;
    mapped->rowPitch = layout->rowPitch;
    mapped->depthPitch = layout->depthPitch;
    return true;
}

void DeviceContext::Unmap(Resource& resource, std::uint32_t subresource)
{
    resource.SetMapped(subresource, false);
}

namespace
{
// The bytes of a depth texel with the depth and stencil parts a clear
// writes: offsets and sizes within the texel, or sizes 0 for no part.
struct DepthTexel
{
    std::uint32_t bytes = 0;
    // Has no offset beside it because the depth part starts at byte 0 in each format described
    // below.
    std::uint32_t depthBytes = 0;
    std::uint32_t stencilOffset = 0;
    bool stencil = false;
};

// Depth formats only; any other yields zero bytes, which the clear takes as a refusal. In the
// 8-byte format depth fills bytes 0 to 3 and stencil byte 4, and a clear leaves the last three
// alone. In D24 the stencil is the byte right after the three of depth.
DepthTexel DescribeDepth(std::uint32_t format)
{
    switch (format)
    {
    case DXGI_FORMAT_D32_FLOAT_S8X24_UINT:
        return {8, 4, 4, true};
    case DXGI_FORMAT_D32_FLOAT:
        return {4, 4, 0, false};
    case DXGI_FORMAT_D24_UNORM_S8_UINT:
        return {4, 3, 3, true};
    case DXGI_FORMAT_D16_UNORM:
        return {2, 2, 0, false};
    default:
        return {};
    }
}

// Every texel of the view's mip of its slices; samples lie side by side in
// the rows, so each is visited. False when a subresource is missing.
template <typename Visit>
bool ForEachTexel(const View& view, std::uint32_t texelBytes, Visit&& visit)
{
    Resource& resource = view.GetResource();
    const bool volume = resource.GetDimension() == ResourceDimension::Texture3D;
    for (std::uint32_t slice = 0; slice < view.GetArraySize(); ++slice)
    {
        const std::uint32_t viewSlice = view.GetFirstArraySlice() + slice;
        // An array slice has its own run of mips: mip 1 of slice 2 in a texture with 4 mips is
        // subresource 1 + 2 * 4 = 9. A volume has one subresource per mip, and its slices are
        // depth layers inside it, reached through the depth pitch.
        const std::uint32_t index = view.GetMipSlice() + (volume ? 0 : viewSlice * resource.GetMipLevels());
        const SubresourceLayout* layout = resource.GetSubresource(index);
        // Slices before the missing one have been visited by now, so a false result can leave part
        // of the view written.
        if (layout == nullptr || (volume && viewSlice >= layout->depth))
            return false;
        std::uint8_t* first =
            resource.GetMemory() + layout->offset + (volume ? std::uint64_t{viewSlice} * layout->depthPitch : 0);
        // The bytes are walked straight through without regard to rows, which is how the samples
        // of a multisampled row are reached without knowing their number.
        const std::uint64_t texels = (volume ? layout->depthPitch : layout->Bytes()) / texelBytes;
        for (std::uint64_t texelIndex = 0; texelIndex < texels; ++texelIndex)
            visit(first + texelIndex * texelBytes);
    }
    return true;
}

void EncodeDepth(std::uint32_t format, float depth, std::uint8_t* texel)
{
    const float clamped = std::clamp(depth, 0.0f, 1.0f);
    if (format == DXGI_FORMAT_D24_UNORM_S8_UINT)
    {
        // Depth becomes a 24-bit integer stored low byte first: 0.5 gives 8388607.5, rounded to
        // 8388608 or 0x800000, hence the bytes 00 00 80. The fourth byte belongs to the stencil
        // and is not touched here.
        const auto value = static_cast<std::uint32_t>(std::lround(clamped * 16777215.0f));
        texel[0] = static_cast<std::uint8_t>(value);
        texel[1] = static_cast<std::uint8_t>(value >> 8);
        texel[2] = static_cast<std::uint8_t>(value >> 16);
    }
    else if (format == DXGI_FORMAT_D16_UNORM)
    {
        const auto value = static_cast<std::uint16_t>(std::lround(clamped * 65535.0f));
        std::memcpy(texel, &value, sizeof(value));
    }
    else
    {
        std::memcpy(texel, &depth, sizeof(depth));
    }
}
} // namespace

// Encodes the depth once, then stamps it over the view. Depth and stencil are written separately
// so that clearing one keeps the other. Asking for stencil on a format without it is no error;
// that flag is just ignored.
bool DeviceContext::DoClearDepthStencilView(const DepthStencilView& view, std::uint32_t flags, float depth,
                                            std::uint8_t stencil)
{
    const DepthTexel shape = DescribeDepth(view.GetFormat());
    Resource& resource = view.GetResource();
    // The view's format decides the encoding. The resource's format may differ, being typeless for
    // instance, but its texels must have the same size or the walk would fall out of step.
    if (shape.bytes == 0 || GetBytesPerElement(resource.GetFormat()) != shape.bytes)
        return false;
    std::uint8_t texel[8] = {};
    EncodeDepth(view.GetFormat(), depth, texel);
    const bool writeDepth = (flags & kClearDepth) != 0;
    const bool writeStencil = (flags & kClearStencil) != 0 && shape.stencil;
    return ForEachTexel(view, shape.bytes, [&](std::uint8_t* target) {
        if (writeDepth)
            std::memcpy(target, texel, shape.depthBytes);
        if (writeStencil)
            target[shape.stencilOffset] = stencil;
    });
}

// Replaces the whole set: slots from count onwards are emptied, as are all of them when views is
// null, and a null depth view unbinds the old one. Bound views are kept alive by the context.
void DeviceContext::OMSetRenderTargets(std::uint32_t count, const std::shared_ptr<RenderTargetView>* views,
                                       const std::shared_ptr<DepthStencilView>& depthView)
{
    for (std::uint32_t slot = 0; slot < kRenderTargetSlots; ++slot)
        boundTargets_[slot] = views != nullptr && slot < count ? views[slot] : nullptr;
    boundDepth_ = depthView;
}

// Encodes the colour once in the view's format and copies it to each texel. A format without an
// encoder gives size 0 and is refused, as is one whose texel size is not the resource's.
bool DeviceContext::DoClearRenderTargetView(const RenderTargetView& view, const float colour[4])
{
    std::uint8_t texel[16] = {};
    const std::uint32_t texelBytes = EncodeTexel(view.GetFormat(), colour, texel);
    Resource& resource = view.GetResource();
    if (texelBytes == 0 || GetBytesPerElement(resource.GetFormat()) != texelBytes)
        return false;
    return ForEachTexel(view, texelBytes, [&](std::uint8_t* target) { std::memcpy(target, texel, texelBytes); });
}

// Writes caller data into a box of one subresource. The data is read before the call returns, so
// the pointer need not live longer. Immutable, dynamic, multisampled and depth-stencil resources
// are refused.
bool DeviceContext::UpdateSubresource(Resource& resource, std::uint32_t subresource, const Box* box,
                                      const void* data, std::uint32_t rowPitch, std::uint32_t depthPitch)
{
    const SubresourceLayout* to = resource.GetSubresource(subresource);
    if (to == nullptr || data == nullptr || resource.GetUsage() == kUsageImmutable ||
        resource.GetUsage() == kUsageDynamic || resource.GetSampleCount() != 1 ||
        (resource.GetBindFlags() & kBindDepthStencil) != 0)
        return false;
    const bool buffer = resource.GetDimension() == ResourceDimension::Buffer;
    const Box region = box != nullptr ? *box : Box{0, 0, 0, to->width, to->height, to->depth};
    if (region.left >= region.right || region.top >= region.bottom || region.front >= region.back ||
        region.right > to->width || region.bottom > to->height || region.back > to->depth)
        return false;
    const std::uint32_t block = buffer ? 1 : GetFormatLayout(resource.GetFormat()).blockWidth;
    if (!IsBlockAligned(region.left, region.right, to->width, block) ||
        !IsBlockAligned(region.top, region.bottom, to->height, block))
        return false;
    const std::uint64_t blockBytes = buffer ? 1 : to->rowPitch / ((to->width + block - 1) / block);
    const std::uint64_t rowBytes = (std::uint64_t{region.right - region.left} + block - 1) / block * blockBytes;
    const std::uint64_t rows = (std::uint64_t{region.bottom - region.top} + block - 1) / block;
    const std::uint64_t slices = region.back - region.front;
    // A pitch matters only when there is a second row or slice to step to, so a single row may
    // come with pitch 0. For a 16 x 16 region of 8-byte blocks of width 4 there are 4 rows of 32
    // bytes: rowPitch must be at least 32, and depthPitch at least 4 * rowPitch if more slices
    // follow.
    if (!buffer && ((rows > 1 && rowPitch < rowBytes) || (slices > 1 && depthPitch < rowPitch * rows)))
        return false;
    const auto* from = static_cast<const std::uint8_t*>(data);
    for (std::uint64_t slice = 0; slice < slices; ++slice)
    {
        for (std::uint64_t row = 0; row < rows; ++row)
        {
            // The box shifts only the destination; the caller's data begins with the first block
            // of the region.
            const std::uint64_t toOffset = to->offset + (region.front + slice) * to->depthPitch +
                                           (region.top / block + row) * to->rowPitch + region.left / block * blockBytes;
            std::memcpy(resource.GetMemory() + toOffset, from + slice * depthPitch + row * rowPitch,
                        static_cast<std::size_t>(rowBytes));
        }
    }
    return true;
}

// Only the first viewport is kept, being the one OcclusionSamples measures; passing none resets
// it.
void DeviceContext::RSSetViewports(std::uint32_t count, const Viewport* viewports)
{
    viewport_ = count != 0 && viewports != nullptr ? viewports[0] : Viewport{};
}

// Marks the query with the draw count so far. Draws in a command list are part of it only once the
// list has been executed on this context.
void DeviceContext::Begin(Query& query)
{
    query.Begin(drawCount_);
}

// The sample count comes from the viewport set at this moment, not from the one in place when the
// draws were made.
void DeviceContext::End(Query& query)
{
    query.End(drawCount_, OcclusionSamples(), queryLatency_);
}

bool DeviceContext::GetData(Query& query, std::uint64_t* samples, std::uint32_t)
{
    return query.Poll(samples);
}

// Fills a view with integer values as they are. Buffers receive values[0] in every word and ignore
// the other three; textures take one value per channel.
bool DeviceContext::DoClearUnorderedAccessView(const UnorderedAccessView& view, const std::uint32_t values[4])
{
    Resource& resource = view.GetResource();
    if (resource.GetDimension() == ResourceDimension::Buffer)
    {
        // Raw and structured views are cleared word by word.
        const BufferViewDesc& elements = view.GetElements();
        // Format 0 marks a structured view, whose elements are as large as the buffer's structure;
        // otherwise an element is one 4-byte word. With a stride of 16, first element 2 and 3
        // elements, the clear starts at byte 32 and covers 48 bytes, or 12 words.
        const std::uint64_t stride =
            elements.format == 0 ? static_cast<const Buffer&>(resource).GetDesc().structureByteStride : 4;
        const std::uint64_t first = elements.firstElement * stride;
        const std::uint64_t bytes = std::uint64_t{elements.numElements} * stride;
        if (stride % 4 != 0 || first + bytes > resource.GetMemorySize())
            return false;
        for (std::uint64_t word = 0; word < bytes / 4; ++word)
            std::memcpy(resource.GetMemory() + first + word * 4, &values[0], 4);
        return true;
    }
    const TexelChannels channels = GetTexelChannels(view.GetFormat());
    if (channels.bytes == 0 || channels.TexelBytes() != GetBytesPerElement(resource.GetFormat()))
        return false;
    std::uint8_t texel[16] = {};
    for (std::uint32_t channel = 0; channel < channels.count; ++channel)
    {
        // Each channel is described as a texel of its own, because every one has its own value.
        // With 2-byte channels they land at offsets 0, 2, 4 and 6.
        const TexelChannels one{channels.bytes, 1, channels.floating};
        FillTexelBits(one, values[channel], texel + channel * channels.bytes);
    }
    return ForEachTexel(view, channels.TexelBytes(),
                        [&](std::uint8_t* target) { std::memcpy(target, texel, channels.TexelBytes()); });
}

namespace
{
// Each texel of a mip the mean of the up to 2 x 2 x 2 texels it covers in
// the mip above; an axis of length 1 repeats its one texel.
bool FilterMip(Resource& resource, const TexelChannels& channels, const SubresourceLayout& from,
               const SubresourceLayout& to)
{
    const std::uint32_t texelBytes = channels.TexelBytes();
    std::uint8_t* memory = resource.GetMemory();
    for (std::uint32_t z = 0; z < to.depth; ++z)
        for (std::uint32_t y = 0; y < to.height; ++y)
            for (std::uint32_t x = 0; x < to.width; ++x)
            {
                const std::uint8_t* texels[8];
                std::uint32_t count = 0;
                for (std::uint32_t dz = 0; dz < 2; ++dz)
                    for (std::uint32_t dy = 0; dy < 2; ++dy)
                        for (std::uint32_t dx = 0; dx < 2; ++dx)
                        {
                            // Clamping to the last texel keeps reads inside the source and always
                            // yields 8 entries. In a 2D texture each texel thus appears twice,
                            // which leaves the mean unchanged. From a mip 5 wide to one 2 wide,
                            // target 1 reads columns 2 and 3, and column 4 contributes to nothing.
                            const std::uint64_t sx = std::min(2 * x + dx, from.width - 1);
                            const std::uint64_t sy = std::min(2 * y + dy, from.height - 1);
                            const std::uint64_t sz = std::min(2 * z + dz, from.depth - 1);
                            texels[count++] =
                                memory + from.offset + sz * from.depthPitch + sy * from.rowPitch + sx * texelBytes;
                        }
                std::uint8_t* target = memory + to.offset + std::uint64_t{z} * to.depthPitch +
                                       std::uint64_t{y} * to.rowPitch + std::uint64_t{x} * texelBytes;
                if (!MeanOfTexels(channels, texels, count, target))
                    return false;
            }
    return true;
}
} // namespace

// Fills the mips below the view's most detailed one, slice by slice. The resource must be bound
// both as render target and shader resource, carry the mip generation flag and be single-sampled,
// and the view's format must have channels that can be averaged.
bool DeviceContext::DoGenerateMips(const ShaderResourceView& view)
{
    Resource& resource = view.GetResource();
    const std::uint32_t both = kBindRenderTarget | kBindShaderResource;
    const TexelChannels channels = GetTexelChannels(view.GetFormat());
    if (resource.GetDimension() == ResourceDimension::Buffer || (resource.GetBindFlags() & both) != both ||
        (resource.GetMiscFlags() & kMiscGenerateMips) == 0 || resource.GetSampleCount() != 1 ||
        channels.bytes == 0 || channels.TexelBytes() != GetBytesPerElement(resource.GetFormat()))
        return false;
    const std::uint32_t mips = resource.GetMipLevels();
    const std::uint32_t slices = resource.GetSubresourceCount() / mips;
    for (std::uint32_t slice = 0; slice < slices; ++slice)
        for (std::uint32_t mip = view.GetDesc().mostDetailedMip + 1; mip < mips; ++mip)
        {
            const SubresourceLayout* from = resource.GetSubresource(slice * mips + mip - 1);
            const SubresourceLayout* to = resource.GetSubresource(slice * mips + mip);
            if (!FilterMip(resource, channels, *from, *to))
                return false;
        }
    return true;
}

// Averages the samples of each texel into a single-sampled texture of equal size. The format
// passed in decides how the bytes are averaged; the two resources only have to match its texel
// size.
bool DeviceContext::DoResolveSubresource(Resource& destination, std::uint32_t destinationSubresource,
                                         const Resource& source, std::uint32_t sourceSubresource,
                                         std::uint32_t format)
{
    // Sets the length of the pointer array below, so sources with more samples have to be refused
    // before the loop.
    constexpr std::uint32_t kMaxSamples = 32;
    const SubresourceLayout* to = destination.GetSubresource(destinationSubresource);
    const SubresourceLayout* from = source.GetSubresource(sourceSubresource);
    const TexelChannels channels = GetTexelChannels(format);
    const std::uint32_t samples = source.GetSampleCount();
    if (to == nullptr || from == nullptr || destination.GetDimension() != ResourceDimension::Texture2D ||
        source.GetDimension() != ResourceDimension::Texture2D || destination.GetSampleCount() != 1 ||
        samples < 2 || samples > kMaxSamples || to->width != from->width || to->height != from->height ||
        channels.bytes == 0 || channels.TexelBytes() != GetBytesPerElement(destination.GetFormat()) ||
        channels.TexelBytes() != GetBytesPerElement(source.GetFormat()))
        return false;
    const std::uint32_t texelBytes = channels.TexelBytes();
    for (std::uint32_t y = 0; y < to->height; ++y)
        for (std::uint32_t x = 0; x < to->width; ++x)
        {
            const std::uint8_t* texels[kMaxSamples];
            // A texel's samples are neighbours in its row: with 4 samples of 4 bytes, texel 3
            // starts at byte 3 * 4 * 4 = 48.
            const std::uint8_t* first = source.GetMemory() + from->offset + std::uint64_t{y} * from->rowPitch +
                                        std::uint64_t{x} * texelBytes * samples;
            for (std::uint32_t sample = 0; sample < samples; ++sample)
                texels[sample] = first + std::uint64_t{sample} * texelBytes;
            std::uint8_t* target = destination.GetMemory() + to->offset + std::uint64_t{y} * to->rowPitch +
                                   std::uint64_t{x} * texelBytes;
            if (!MeanOfTexels(channels, texels, samples, target))
                return false;
        }
    return true;
}

// The number of samples a draw is taken to cover: the preset value if there is one, otherwise the
// viewport's area, so 1280 x 720 gives 921600.
std::uint64_t DeviceContext::OcclusionSamples() const
{
    if (occlusionSamples_.has_value())
        return *occlusionSamples_;
    // Direct3D keeps viewports within 32768 pixels a side.
    const auto extent = [](float size) {
        // The comparison is false for NaN as well as for sizes below 1, both giving 0. Limiting
        // the size before the cast keeps the conversion defined and the product at no more than
        // 2^30.
        return size >= 1.0f ? static_cast<std::uint64_t>(std::min(size, 32768.0f)) : std::uint64_t{0};
    };
    return extent(viewport_.width) * extent(viewport_.height);
}
} // namespace d3d11
