/*
 * Answers creation requests with Direct3D 11's rules: each Create method tests its description and
 * returns null when a rule is broken, else it hands the checked, sometimes completed, description
 * to the object it makes. The tests live in local helpers that read the format table and the
 * resource being viewed, so textures, buffers and views agree on usage, bindings and sizes.
 * CreateDevice comes first in this path: it picks a feature level and makes the Device, which
 * brings its own immediate context. Two pieces of state are changeable and atomic: the formats a
 * device reports as refused, and the process-wide highest feature level, which only affects
 * devices created after it is set.
 */
#include "platform/D3D11Device.h"

#include "platform/D3D11DeviceContext.h"
#include "platform/D3D11FormatTable.h"
#include "platform/DxgiFormat.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

namespace d3d11
{
namespace
{
// Slots count from 0, so this allows 32 of them.
constexpr std::uint32_t kMaxInputSlot = 31;
constexpr float kMinMipLODBias = -16.0f;
constexpr float kMaxMipLODBias = 15.99f;

// Both ends are included. Tests that start at 1 therefore also refuse 0, the value an unset field
// has in a description built with {}.
bool InRange(std::uint32_t value, std::uint32_t first, std::uint32_t last)
{
    return value >= first && value <= last;
}

bool IsComparison(std::uint32_t value)
{
    return InRange(value, kComparisonNever, kComparisonAlways);
}

bool IsStencilFace(const DepthStencilOpDesc& face)
{
    // The stencil operations are numbered without gaps from keep to decrement, so the two ends are
    // enough to test against.
    return InRange(face.stencilFailOp, kStencilOpKeep, kStencilOpDecrement) &&
           InRange(face.stencilDepthFailOp, kStencilOpKeep, kStencilOpDecrement) &&
           InRange(face.stencilPassOp, kStencilOpKeep, kStencilOpDecrement) && IsComparison(face.stencilFunc);
}

bool IsBlendFactor(std::uint32_t value)
{
    // The factors form two runs, 1 to 11 and 14 to 19; the values 12 and 13 between them are
    // refused.
    return InRange(value, kBlendZero, kBlendSourceAlphaSaturated) ||
           InRange(value, kBlendFactor, kBlendInverseSource1Alpha);
}

// Alpha blending takes no colour factors.
bool IsAlphaBlendFactor(std::uint32_t value)
{
    // These two colour factors lie inside the second run that IsBlendFactor accepts, so they have
    // to be excluded one by one. Of 14 to 19, alpha blending keeps 14, 15, 18 and 19.
    constexpr std::uint32_t kSource1Colour = 16;
    constexpr std::uint32_t kInverseSource1Colour = 17;
    return IsBlendFactor(value) && value != kBlendSourceColour && value != kBlendInverseSourceColour &&
           value != kBlendDestinationColour && value != kBlendInverseDestinationColour && value != kSource1Colour &&
           value != kInverseSource1Colour;
}

bool IsTargetBlend(const RenderTargetBlendDesc& target)
{
    // blendEnable is not consulted: a target with blending off still needs valid factors and
    // operations, so a zeroed target is refused. The write mask has one bit for each of four
    // channels, hence nothing above 0x0F.
    return IsBlendFactor(target.sourceBlend) && IsBlendFactor(target.destinationBlend) &&
           InRange(target.blendOp, kBlendOpAdd, kBlendOpMax) && IsAlphaBlendFactor(target.sourceBlendAlpha) &&
           IsAlphaBlendFactor(target.destinationBlendAlpha) && InRange(target.blendOpAlpha, kBlendOpAdd, kBlendOpMax) &&
           target.renderTargetWriteMask <= kColourWriteAll;
}

// Point or linear on each of min, mag and mip, or anisotropic; each with or
// without comparison.
bool IsFilter(std::uint32_t filter)
{
    // The comparison bit may go with any filter, so it is taken off before the rest is judged. For
    // example 0x94 becomes 0x14, linear min and mag with point mip, and passes.
    const std::uint32_t plain = filter & ~kFilterComparison;
    // Anisotropic must be tested on its own: 0x55 contains bit 0x40, which the mask of the three
    // linear bits below would refuse. A filter of 0, point on all three, passes that mask.
    if (plain == kFilterAnisotropic)
        return true;
    return (plain & ~(kFilterMinLinear | kFilterMagLinear | kFilterMipLinear)) == 0;
}

bool IsAddress(std::uint32_t mode)
{
    // The range also takes in 4, Direct3D's border mode, which has no named constant among ours.
    return InRange(mode, kAddressWrap, kAddressMirrorOnce);
}

std::uint32_t FullMipChain(std::uint32_t largestEdge)
{
    // Each mip halves the largest edge, rounding down, until it is 1, so the chain is as long as
    // the edge has binary digits: 1024 gives 11, and 5 gives 3 (5, 2, 1).
    return static_cast<std::uint32_t>(std::bit_width(largestEdge));
}

bool HasSupport(std::uint32_t format, std::uint32_t bits)
{
    // All the given bits must be present, not just one of them. This reads the format table
    // directly, so formats a device has been told to refuse still pass here.
    return (GetFormatSupport(format) & bits) == bits;
}

// What every resource's usage, CPU access and bindings must agree on.
// Dynamic textures hold one mip of one slice.
bool IsUsageValid(std::uint32_t usage, std::uint32_t cpuAccessFlags, std::uint32_t bindFlags,
                  std::uint32_t mipLevels, std::uint32_t arraySize)
{
    switch (usage)
    {
    case kUsageDefault:
    case kUsageImmutable:
        // The processor cannot map these two usages, so any access flag contradicts them. That
        // immutable resources need initial data is checked by the callers, which know whether
        // there is some.
        return cpuAccessFlags == 0;
    case kUsageDynamic:
        // Equality refuses read access along with write. A mip count of 0, which elsewhere asks
        // for the full chain, is refused here too, even for a 1x1 texture.
        return cpuAccessFlags == kCpuAccessWrite && mipLevels == 1 && arraySize == 1 &&
               (bindFlags & (kBindRenderTarget | kBindDepthStencil | kBindUnorderedAccess)) == 0;
    case kUsageStaging:
        // A staging resource is only for copying to and from the processor: it is bound to
        // nothing, and has read, write or both, but no other flag.
        return bindFlags == 0 && (cpuAccessFlags & (kCpuAccessRead | kCpuAccessWrite)) != 0 &&
               (cpuAccessFlags & ~(kCpuAccessRead | kCpuAccessWrite)) == 0;
    default:
        return false;
    }
}

// Targets need formats that render (or their typeless families); mip
// generation renders into every mip and reads it back.
bool AreBindingsSupported(std::uint32_t format, std::uint32_t bindFlags, std::uint32_t miscFlags)
{
    // A typeless format cannot tell yet whether it will render. It is let through here, and the
    // format named by the view is tested when the view is created.
    if ((bindFlags & kBindRenderTarget) != 0 && !HasSupport(format, kSupportRenderTarget) && !IsTypelessFormat(format))
        return false;
    if ((bindFlags & kBindDepthStencil) != 0 && !HasSupport(format, kSupportDepthStencil) && !IsTypelessFormat(format))
        return false;
    if ((miscFlags & kMiscGenerateMips) != 0)
    {
        const std::uint32_t both = kBindRenderTarget | kBindShaderResource;
        // Both bindings must be there, so the masked flags are compared with the pair and not just
        // with zero.
        return (bindFlags & both) == both && (HasSupport(format, kSupportMipAutogen) || IsTypelessFormat(format));
    }
    return true;
}

bool IsBufferDescValid(const BufferDesc& desc, bool hasData)
{
    // A buffer has neither mips nor slices; passing 1 and 1 satisfies the rule for dynamic
    // textures, leaving only the access and binding rules to decide.
    if (desc.byteWidth == 0 || (desc.usage == kUsageImmutable && !hasData) ||
        !IsUsageValid(desc.usage, desc.cpuAccessFlags, desc.bindFlags, 1, 1))
        return false;
    const bool structured = (desc.miscFlags & kMiscBufferStructured) != 0;
    const bool raw = (desc.miscFlags & kMiscBufferAllowRawViews) != 0;
    // A buffer's views are either of structures or of raw words, and BufferElementBytes relies on
    // at most one of the two flags being set.
    if (structured && raw)
        return false;
    // The stride is range-checked before the remainder is taken, which keeps a stride of 0 from
    // dividing. With a stride of 12, 48 bytes make 4 structures, while 50 bytes are refused.
    if (structured &&
        (!InRange(desc.structureByteStride, 1, kMaxStructureByteStride) || desc.byteWidth % desc.structureByteStride != 0 ||
         (desc.bindFlags & (kBindVertexBuffer | kBindIndexBuffer)) != 0))
        return false;
    // Raw views count 4-byte words, so the size must be whole words, and without a shader-resource
    // or unordered-access binding no such view could be made.
    if (raw && (desc.byteWidth % 4 != 0 || (desc.bindFlags & (kBindShaderResource | kBindUnorderedAccess)) == 0))
        return false;
    // Constant buffers are whole 16-byte registers, at most 4096 of them, and
    // bound as nothing else.
    if ((desc.bindFlags & kBindConstantBuffer) != 0 &&
        (desc.byteWidth % 16 != 0 || desc.byteWidth > kMaxConstantBufferBytes || desc.bindFlags != kBindConstantBuffer))
        return false;
    return true;
}

// The view dimension a resource's own shape gives.
std::uint32_t NaturalViewDimension(const Resource& resource)
{
    switch (resource.GetDimension())
    {
    case ResourceDimension::Texture1D:
        return kSrvDimensionTexture1D;
    case ResourceDimension::Texture2D:
        // Sample count is tested before the cube flag, so a multisampled texture gets the
        // multisampled dimension whatever its flags. Arrays get the same dimension as a single
        // texture; the view learns its slice count separately.
        if (resource.GetSampleCount() > 1)
            return kSrvDimensionTexture2DMS;
        return (resource.GetMiscFlags() & kMiscTextureCube) != 0 ? kSrvDimensionTextureCube : kSrvDimensionTexture2D;
    case ResourceDimension::Texture3D:
        return kSrvDimensionTexture3D;
    default:
        return 0;
    }
}

// Views see one whole resource: a plain 2D view of a cube texture's first
// face is no view the device layer makes.
bool FitsViewDimension(const Resource& resource, std::uint32_t dimension)
{
    const std::uint32_t natural = NaturalViewDimension(resource);
    // A buffer's natural dimension is 0, and testing for that keeps a description with dimension 0
    // from matching it.
    return natural != 0 && dimension == natural;
}
} // namespace

// The immediate context is made along with the device, so GetImmediateContext has one to give from
// the start.
Device::Device(std::uint32_t featureLevel, std::uint32_t creationFlags)
    : featureLevel_(featureLevel), creationFlags_(creationFlags), immediateContext_(std::make_shared<DeviceContext>())
{
}

std::shared_ptr<DeviceContext> Device::CreateDeferredContext() const
{
    // A device created as single-threaded has no deferred contexts, as in Direct3D, and callers
    // must be ready for null.
    if ((creationFlags_ & kCreateSingleThreaded) != 0)
        return nullptr;
    return std::make_shared<DeviceContext>(true);
}

void Device::RefuseFormat(std::uint32_t format)
{
    // The list is a fixed set of slots in which 0 means empty. A format goes into the first empty
    // slot and the loop ends; format 0 does not return early, so it runs on and empties every
    // slot.
    for (std::atomic<std::uint32_t>& refused : refusedFormats_)
    {
        if (format == 0)
            refused.store(0);
        else if (refused.load() == 0)
        {
            refused.store(format);
            return;
        }
    }
}

// Reports the format table's bits with this device's refusals taken out. The refusals shape only
// this answer: the Create methods ask the table through HasSupport and do not see them.
bool Device::CheckFormatSupport(std::uint32_t format, std::uint32_t* support) const
{
    std::uint32_t bits = GetFormatSupport(format);
    // Empty slots hold 0, so without the test for format 0 that format would match them and count
    // as refused.
    for (const std::atomic<std::uint32_t>& refused : refusedFormats_)
        if (format != 0 && format == refused.load())
            bits = 0;
    // This refusal takes away vertex-buffer use alone; the format keeps its other bits and can
    // still be reported as supported.
    if (format != 0 && format == refusedVertexFormat_.load())
        bits &= ~kSupportVertexBuffer;
    *support = bits;
    return bits != 0;
}

bool Device::CheckMultisampleQualityLevels(std::uint32_t format, std::uint32_t sampleCount,
                                           std::uint32_t* levels) const
{
    *levels = GetMultisampleQualityLevels(format, sampleCount);
    // The count is written even when the answer is false, so callers can read it either way.
    return *levels != 0;
}

bool Device::IsTextureDescValid(const Texture2DDesc& desc) const
{
    // The mip limit follows the larger edge: 256x64 may have up to 9 mips. A mip count of 0
    // passes, as the request for a full chain that CreateTexture2D fills in.
    if (!InRange(desc.width, 1, kMaxTextureDimension) || !InRange(desc.height, 1, kMaxTextureDimension) ||
        !InRange(desc.arraySize, 1, kMaxTextureArraySize) ||
        desc.mipLevels > FullMipChain(std::max(desc.width, desc.height)))
        return false;
    if (!HasSupport(desc.format, kSupportTexture2D) ||
        !IsUsageValid(desc.usage, desc.cpuAccessFlags, desc.bindFlags, desc.mipLevels, desc.arraySize) ||
        !AreBindingsSupported(desc.format, desc.bindFlags, desc.miscFlags))
        return false;
    // A cube is six square faces (or several cubes of six).
    if ((desc.miscFlags & kMiscTextureCube) != 0 &&
        (desc.arraySize % kCubeFaces != 0 || desc.width != desc.height || !HasSupport(desc.format, kSupportTextureCube)))
        return false;
    // With one sample the only quality is 0. Any other count must be of a plain, single-mip
    // texture in default usage, and the quality must be below the number of levels; where the
    // format has none for that count, no quality passes.
    if (desc.sample.count == 1)
        return desc.sample.quality == 0;
    return desc.mipLevels == 1 && desc.usage == kUsageDefault &&
           desc.sample.quality < GetMultisampleQualityLevels(desc.format, desc.sample.count);
}

std::shared_ptr<Texture2D> Device::CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initialData)
{
    if (!IsTextureDescValid(desc) || (desc.usage == kUsageImmutable && initialData == nullptr))
        return nullptr;
    // The description is copied so that a mip count of 0 can be replaced by the full chain.
    // Texture2D::Make therefore gets a count of at least 1.
    Texture2DDesc made = desc;
    if (made.mipLevels == 0)
        made.mipLevels = FullMipChain(std::max(desc.width, desc.height));
    return Texture2D::Make(made, initialData);
}

std::shared_ptr<Texture1D> Device::CreateTexture1D(const Texture1DDesc& desc, const SubresourceData* initialData)
{
    // There is no sample count to check in one dimension, and a cube, which needs square faces,
    // makes no sense here, so its flag is refused.
    if (!InRange(desc.width, 1, kMaxTextureDimension) || !InRange(desc.arraySize, 1, kMaxTextureArraySize) ||
        desc.mipLevels > FullMipChain(desc.width) || !HasSupport(desc.format, kSupportTexture1D) ||
        !IsUsageValid(desc.usage, desc.cpuAccessFlags, desc.bindFlags, desc.mipLevels, desc.arraySize) ||
        !AreBindingsSupported(desc.format, desc.bindFlags, desc.miscFlags) || (desc.miscFlags & kMiscTextureCube) != 0 ||
        (desc.usage == kUsageImmutable && initialData == nullptr))
        return nullptr;
    Texture1DDesc made = desc;
    if (made.mipLevels == 0)
        made.mipLevels = FullMipChain(desc.width);
    return Texture1D::Make(made, initialData);
}

std::shared_ptr<Texture3D> Device::CreateTexture3D(const Texture3DDesc& desc, const SubresourceData* initialData)
{
    // Depth shrinks along with width and height, so it counts towards the chain: a 16x16x64 volume
    // has 7 mips, not 5.
    const std::uint32_t largest = std::max({desc.width, desc.height, desc.depth});
    // Volumes have a smaller limit per edge than the other textures and no array size, so 1 is
    // passed as the slice count.
    if (!InRange(desc.width, 1, kMaxTexture3DDimension) || !InRange(desc.height, 1, kMaxTexture3DDimension) ||
        !InRange(desc.depth, 1, kMaxTexture3DDimension) || desc.mipLevels > FullMipChain(largest) ||
        !HasSupport(desc.format, kSupportTexture3D) ||
        !IsUsageValid(desc.usage, desc.cpuAccessFlags, desc.bindFlags, desc.mipLevels, 1) ||
        (desc.bindFlags & kBindDepthStencil) != 0 || !AreBindingsSupported(desc.format, desc.bindFlags, desc.miscFlags) ||
        (desc.miscFlags & kMiscTextureCube) != 0 || (desc.usage == kUsageImmutable && initialData == nullptr))
        return nullptr;
    Texture3DDesc made = desc;
    if (made.mipLevels == 0)
        made.mipLevels = FullMipChain(largest);
    return Texture3D::Make(made, initialData);
}

std::shared_ptr<Buffer> Device::CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData)
{
    // Data counts as given only when its memory pointer is set too, so an immutable buffer cannot
    // be created from an empty record.
    if (!IsBufferDescValid(desc, initialData != nullptr && initialData->memory != nullptr))
        return nullptr;
    return Buffer::Make(desc, initialData);
}

std::shared_ptr<Buffer> Device::CreateFilledBuffer(const BufferDesc& desc, const std::function<bool(void*)>& fill)
{
    // The callback supplies the contents, so the description is judged as having data and
    // immutable buffers are allowed. A callback that returns false makes MakeFilled return null.
    if (!IsBufferDescValid(desc, true))
        return nullptr;
    return Buffer::MakeFilled(desc, fill);
}

std::shared_ptr<ShaderResourceView> Device::CreateShaderResourceView(const std::shared_ptr<Resource>& resource,
                                                                     const ShaderResourceViewDesc& desc)
{
    // The null test comes first because the later ones read the resource. The resource's format
    // decides which view formats fit, and the view's own format must be one that shaders can load.
    if (resource == nullptr || (resource->GetBindFlags() & kBindShaderResource) == 0 ||
        !FitsViewDimension(*resource, desc.viewDimension) || !IsViewFormatOf(resource->GetFormat(), desc.format) ||
        !HasSupport(desc.format, kSupportShaderLoad))
        return nullptr;
    ShaderResourceViewDesc made = desc;
    const std::uint32_t mips = resource->GetMipLevels();
    if (desc.viewDimension == kSrvDimensionTexture2DMS)
    {
        // A multisampled texture has a single mip, so whatever the caller put in the mip fields is
        // overwritten instead of checked.
        made.mostDetailedMip = 0;
        made.mipLevels = 1;
    }
    else
    {
        if (desc.mostDetailedMip >= mips)
            return nullptr;
        // All ones means every mip from the first one seen: with 10 mips and a start at 3, the
        // view gets 7.
        if (desc.mipLevels == ~0u)
            made.mipLevels = mips - desc.mostDetailedMip;
        // The sum is made in 64 bits because the count is the caller's: 3 plus 0xFFFFFFFE would
        // wrap to 1 in 32 bits and pass.
        if (made.mipLevels == 0 || std::uint64_t{desc.mostDetailedMip} + made.mipLevels > mips)
            return nullptr;
    }
    // Subresources are mips times slices, so dividing by the mips leaves the slices, 6 for a
    // single cube.
    const std::uint32_t slices = resource->GetSubresourceCount() / mips;
    return std::make_shared<ShaderResourceView>(resource, made, slices);
}

namespace
{
// Bytes of one element of the view, 0 when the buffer cannot be so viewed.
std::uint32_t BufferElementBytes(const Buffer& buffer, const BufferViewDesc& desc)
{
    const BufferDesc& shape = buffer.GetDesc();
    // The raw flag is judged first. It needs a buffer made for raw views and the one typeless word
    // format; a structured buffer fails here, as it cannot have been made for raw views.
    if ((desc.flags & kBufferViewRaw) != 0)
        return (shape.miscFlags & kMiscBufferAllowRawViews) != 0 && desc.format == DXGI_FORMAT_R32_TYPELESS ? 4 : 0;
    if ((shape.miscFlags & kMiscBufferStructured) != 0)
        return desc.format == 0 ? shape.structureByteStride : 0;
    return desc.format != 0 && !IsTypelessFormat(desc.format) ? GetBytesPerElement(desc.format) : 0;
}

bool IsBufferViewValid(const std::shared_ptr<Buffer>& buffer, const BufferViewDesc& desc, std::uint32_t binding)
{
    if (buffer == nullptr || (buffer->GetBindFlags() & binding) == 0 || desc.numElements == 0 ||
        (desc.flags & ~kBufferViewRaw) != 0)
        return false;
    // Offsets and counts are in elements, so the element size turns the end of the view into
    // bytes. In a raw buffer of 64 bytes, 4 words from word 12 end at 64 and fit; 5 words do not.
    // The 64-bit sum keeps large values from wrapping.
    const std::uint32_t elementBytes = BufferElementBytes(*buffer, desc);
    return elementBytes != 0 && (std::uint64_t{desc.firstElement} + desc.numElements) * elementBytes <=
                                    buffer->GetDesc().byteWidth;
}

std::uint32_t UnorderedViewDimension(const Resource& resource, std::uint32_t slices)
{
    // The slice count is the whole resource's, not the view's: a view of one slice of a 2D array
    // must still name the array dimension.
    switch (resource.GetDimension())
    {
    case ResourceDimension::Texture1D:
        return slices == 1 ? kUavDimensionTexture1D : 0;
    case ResourceDimension::Texture2D:
        return slices == 1 ? kUavDimensionTexture2D : kUavDimensionTexture2DArray;
    case ResourceDimension::Texture3D:
        return kUavDimensionTexture3D;
    default:
        return 0;
    }
}
} // namespace

std::shared_ptr<ShaderResourceView> Device::CreateShaderResourceView(const std::shared_ptr<Buffer>& buffer,
                                                                     const BufferViewDesc& desc)
{
    if (!IsBufferViewValid(buffer, desc, kBindShaderResource))
        return nullptr;
    return std::make_shared<ShaderResourceView>(buffer, desc);
}

std::shared_ptr<UnorderedAccessView> Device::CreateUnorderedAccessView(const std::shared_ptr<Buffer>& buffer,
                                                                       const BufferViewDesc& desc)
{
    if (!IsBufferViewValid(buffer, desc, kBindUnorderedAccess))
        return nullptr;
    return std::make_shared<UnorderedAccessView>(buffer, desc);
}

std::shared_ptr<UnorderedAccessView> Device::CreateUnorderedAccessView(const std::shared_ptr<Resource>& resource,
                                                                       const UnorderedAccessViewDesc& desc)
{
    if (resource == nullptr || (resource->GetBindFlags() & kBindUnorderedAccess) == 0 ||
        resource->GetSampleCount() != 1 || resource->GetMipLevels() == 0 ||
        desc.mipSlice >= resource->GetMipLevels() || desc.sliceCount == 0 ||
        !IsViewFormatOf(resource->GetFormat(), desc.format) || IsTypelessFormat(desc.format))
        return nullptr;
    // The mip count was checked against 0 above, so this division is sound.
    const std::uint32_t slices = resource->GetSubresourceCount() / resource->GetMipLevels();
    if (desc.viewDimension != UnorderedViewDimension(*resource, slices))
        return nullptr;
    // A volume is one array slice, and its view counts depth slices instead, which halve with each
    // mip: a depth of 16 leaves 4 at mip 2.
    const std::uint32_t reach = resource->GetDimension() == ResourceDimension::Texture3D
                                    ? resource->GetSubresource(desc.mipSlice)->depth
                                    : slices;
    // The first slice is tested before the subtraction, which then cannot go below zero, and no
    // sum is formed that could wrap.
    if (desc.firstSlice >= reach || desc.sliceCount > reach - desc.firstSlice)
        return nullptr;
    return std::make_shared<UnorderedAccessView>(resource, desc);
}

// Without a description the view takes the resource's own format and its first mip. A typeless
// format is therefore refused: nothing would say how to read the texels.
std::shared_ptr<RenderTargetView> Device::CreateRenderTargetView(const std::shared_ptr<Resource>& resource)
{
    if (resource == nullptr || (resource->GetBindFlags() & kBindRenderTarget) == 0 ||
        IsTypelessFormat(resource->GetFormat()))
        return nullptr;
    const std::uint32_t slices = resource->GetSubresourceCount() / resource->GetMipLevels();
    std::uint32_t dimension = kRtvDimensionTexture3D;
    if (resource->GetDimension() == ResourceDimension::Texture1D)
        dimension = slices > 1 ? kRtvDimensionTexture1DArray : kRtvDimensionTexture1D;
    else if (resource->GetDimension() == ResourceDimension::Texture2D && resource->GetSampleCount() > 1)
        dimension = slices > 1 ? kRtvDimensionTexture2DMSArray : kRtvDimensionTexture2DMS;
    else if (resource->GetDimension() == ResourceDimension::Texture2D)
        dimension = slices > 1 ? kRtvDimensionTexture2DArray : kRtvDimensionTexture2D;
    return std::make_shared<RenderTargetView>(resource, resource->GetFormat(), dimension, 0, 0, slices);
}

namespace
{
// The shapes of target view: which resources it sees, and whether it sees
// one slice only.
struct TargetViewShape
{
    ResourceDimension resource;
    bool multisampled;
    // Such a view must start at slice 0 and cover exactly one slice, even when the texture is an
    // array.
    bool oneSlice;
};

// Colour and depth views number their dimensions differently, so the caller says which column to
// search. The value 4 is a plain 2D texture for colour but a 2D array for depth. The shape is
// written only when the result is true.
bool TargetViewShapeOf(std::uint32_t dimension, bool depth, TargetViewShape& shape)
{
    struct Entry
    {
        std::uint32_t colour;
        std::uint32_t depth;
        TargetViewShape shape;
    };
    static const Entry kShapes[] = {
        {kRtvDimensionTexture1D, kDsvDimensionTexture1D, {ResourceDimension::Texture1D, false, true}},
        {kRtvDimensionTexture1DArray, kDsvDimensionTexture1DArray, {ResourceDimension::Texture1D, false, false}},
        {kRtvDimensionTexture2D, kDsvDimensionTexture2D, {ResourceDimension::Texture2D, false, true}},
        {kRtvDimensionTexture2DArray, kDsvDimensionTexture2DArray, {ResourceDimension::Texture2D, false, false}},
        {kRtvDimensionTexture2DMS, kDsvDimensionTexture2DMS, {ResourceDimension::Texture2D, true, true}},
        {kRtvDimensionTexture2DMSArray, kDsvDimensionTexture2DMSArray, {ResourceDimension::Texture2D, true, false}},
        // Depth has no volume views.
        {kRtvDimensionTexture3D, 0, {ResourceDimension::Texture3D, false, false}},
    };
    for (const Entry& entry : kShapes)
        if ((depth ? entry.depth : entry.colour) == dimension && dimension != 0)
        {
            shape = entry.shape;
            return true;
        }
    return false;
}

bool IsTargetViewValid(const std::shared_ptr<Resource>& resource, const TargetViewDesc& desc, std::uint32_t binding)
{
    // This starts without a value. The lookup that fills it is the last test of the condition
    // below, so the code after it only runs with a shape that was found.
    TargetViewShape shape;
    if (resource == nullptr || (resource->GetBindFlags() & binding) == 0 || resource->GetMipLevels() == 0 ||
        desc.mipSlice >= resource->GetMipLevels() || desc.arraySize == 0 ||
        !TargetViewShapeOf(desc.viewDimension, binding == kBindDepthStencil, shape))
        return false;
    // A multisampled texture is seen whole through the multisampled
    // dimensions only, which have no mips beyond the first.
    if (shape.resource != resource->GetDimension() || shape.multisampled != (resource->GetSampleCount() > 1) ||
        (shape.multisampled && desc.mipSlice != 0) || (shape.oneSlice && (desc.firstArraySlice != 0 || desc.arraySize != 1)))
        return false;
    // A volume's view covers depth slices of its mip instead of array slices.
    const std::uint32_t slices = resource->GetDimension() == ResourceDimension::Texture3D
                                     ? resource->GetSubresource(desc.mipSlice)->depth
                                     : resource->GetSubresourceCount() / resource->GetMipLevels();
    // The start is tested first, so the subtraction cannot go below zero.
    if (desc.firstArraySlice >= slices || desc.arraySize > slices - desc.firstArraySlice)
        return false;
    // A view in the resource's own format needs that format to be typed. Otherwise only a typeless
    // resource can be given another format, and it must be typed and of the same element size; the
    // callers then test whether that format can render or hold depth.
    if (desc.format == resource->GetFormat())
        return !IsTypelessFormat(desc.format);
    return IsTypelessFormat(resource->GetFormat()) && !IsTypelessFormat(desc.format) &&
           GetBytesPerElement(desc.format) != 0 &&
           GetBytesPerElement(desc.format) == GetBytesPerElement(resource->GetFormat());
}
} // namespace

std::shared_ptr<RenderTargetView> Device::CreateRenderTargetView(const std::shared_ptr<Resource>& resource,
                                                                 const TargetViewDesc& desc)
{
    if (!IsTargetViewValid(resource, desc, kBindRenderTarget) || !HasSupport(desc.format, kSupportRenderTarget))
        return nullptr;
    return std::make_shared<RenderTargetView>(resource, desc.format, desc.viewDimension, desc.mipSlice,
                                              desc.firstArraySlice, desc.arraySize);
}

std::shared_ptr<DepthStencilView> Device::CreateDepthStencilView(const std::shared_ptr<Resource>& resource,
                                                                 const TargetViewDesc& desc)
{
    // The depth-stencil binding passed here also makes the shape lookup use the depth numbering of
    // view dimensions.
    if (!IsTargetViewValid(resource, desc, kBindDepthStencil) || !HasSupport(desc.format, kSupportDepthStencil))
        return nullptr;
    return std::make_shared<DepthStencilView>(resource, desc.format, desc.viewDimension, desc.mipSlice,
                                              desc.firstArraySlice, desc.arraySize);
}

std::shared_ptr<RasterizerState> Device::CreateRasterizerState(const RasterizerDesc& desc)
{
    // NaN fails no ordinary range test by itself, so the two float biases are tested for it by
    // name. The integer bias takes any value.
    if (!InRange(desc.fillMode, kFillWireframe, kFillSolid) || !InRange(desc.cullMode, kCullNone, kCullBack) ||
        std::isnan(desc.depthBiasClamp) || std::isnan(desc.slopeScaledDepthBias))
        return nullptr;
    return std::make_shared<RasterizerState>(desc);
}

std::shared_ptr<DepthStencilState> Device::CreateDepthStencilState(const DepthStencilDesc& desc)
{
    // The enable fields are not consulted, so depth and stencil settings must be valid even when
    // switched off. A description left all zero is refused, as comparison functions start at 1.
    if (desc.depthWriteMask > kDepthWriteMaskAll || !IsComparison(desc.depthFunc) || !IsStencilFace(desc.frontFace) ||
        !IsStencilFace(desc.backFace))
        return nullptr;
    return std::make_shared<DepthStencilState>(desc);
}

std::shared_ptr<SamplerState> Device::CreateSamplerState(const SamplerDesc& desc)
{
    // The bias test is written as a negated range so that NaN, which fails both comparisons, is
    // refused as well. The comparison function must be valid even when the filter does not
    // compare, while a maximum anisotropy of 0 passes.
    if (!IsFilter(desc.filter) || !IsAddress(desc.addressU) || !IsAddress(desc.addressV) ||
        !IsAddress(desc.addressW) || desc.maxAnisotropy > kMaxAnisotropy || !IsComparison(desc.comparisonFunc) ||
        !(desc.mipLODBias >= kMinMipLODBias && desc.mipLODBias <= kMaxMipLODBias) || std::isnan(desc.minLOD) ||
        std::isnan(desc.maxLOD))
        return nullptr;
    return std::make_shared<SamplerState>(desc);
}

std::shared_ptr<BlendState> Device::CreateBlendState(const BlendDesc& desc)
{
    // Without independent blending only the first target's settings count.
    const std::uint32_t checked = desc.independentBlendEnable != 0 ? kBlendTargets : 1;
    // One invalid target among those checked refuses the whole description.
    for (std::uint32_t target = 0; target < checked; ++target)
    {
        if (!IsTargetBlend(desc.renderTarget[target]))
            return nullptr;
    }
    return std::make_shared<BlendState>(desc);
}

std::shared_ptr<InputLayout> Device::CreateInputLayout(const InputElementDesc* elements, std::uint32_t count,
                                                       const void* signature, std::size_t signatureSize)
{
    // The signature is only required to be present; its bytes are not examined here.
    if (elements == nullptr || !InRange(count, 1, kMaxInputElements) || signature == nullptr || signatureSize == 0)
        return nullptr;
    for (std::uint32_t index = 0; index < count; ++index)
    {
        const InputElementDesc& element = elements[index];
        // The name must be non-null before its first character is read. Offsets and step rates are
        // passed on without a check.
        if (element.semanticName == nullptr || element.semanticName[0] == '\0' ||
            !HasSupport(element.format, kSupportVertexBuffer) || element.inputSlot > kMaxInputSlot ||
            element.inputSlotClass > kInputPerInstanceData)
            return nullptr;
    }
    return std::make_shared<InputLayout>(elements, count, signature, signatureSize);
}

std::shared_ptr<Query> Device::CreateQuery(const QueryDesc& desc)
{
    // Occlusion is the one kind of query offered, and without any flags.
    if (desc.query != kQueryOcclusion || desc.miscFlags != 0)
        return nullptr;
    return std::make_shared<Query>(desc);
}

namespace
{
// Shared by the whole process and read by each CreateDevice call; it starts at the highest level
// we know.
std::atomic<std::uint32_t> g_highestOfferedFeatureLevel{kFeatureLevel11_0};

bool IsOfferedFeatureLevel(std::uint32_t level)
{
    // The levels are listed because a number below the limit need not be one we offer. Known
    // levels grow with their number, so a limit of 0xa100 offers 10.0 and 10.1 but not 11.0.
    const bool known = level == kFeatureLevel10_0 || level == kFeatureLevel10_1 || level == kFeatureLevel11_0;
    return known && level <= g_highestOfferedFeatureLevel.load(std::memory_order_acquire);
}
} // namespace

void OfferFeatureLevelsUpTo(std::uint32_t highest)
{
    // Devices that already exist keep their level. A limit below 0xa000 leaves no level to offer,
    // so each later CreateDevice call fails.
    g_highestOfferedFeatureLevel.store(highest, std::memory_order_release);
}

std::uint32_t GetHighestOfferedFeatureLevel()
{
    return g_highestOfferedFeatureLevel.load(std::memory_order_acquire);
}

bool CreateDevice(const dxgi::Adapter* adapter, std::uint32_t driverType, std::uint32_t flags,
                  const std::uint32_t* featureLevels, std::uint32_t levelCount, std::uint32_t sdkVersion,
                  DeviceCreation& creation)
{
    // The result is cleared first, so a failed call leaves no device or context from an earlier
    // one.
    creation = DeviceCreation();
    // An adapter goes with driver type 0 only, and type 0 needs one.
    const bool adapterFits = (driverType == kDriverTypeUnknown) == (adapter != nullptr);
    const bool knownType = driverType == kDriverTypeUnknown || driverType == kDriverTypeHardware ||
                           driverType == kDriverTypeWarp || driverType == kDriverTypeReference;
    if (!adapterFits || !knownType || sdkVersion != kSdkVersion || featureLevels == nullptr)
        return false;
    const std::uint32_t* const end = featureLevels + levelCount;
    // The caller's order decides, not the highest level: 0xa100 listed before 0xb000 gives a 10.1
    // device. An empty list ends the search at once and the call fails.
    const std::uint32_t* const level = std::find_if(featureLevels, end, IsOfferedFeatureLevel);
    if (level == end)
        return false;
    creation.device = std::make_shared<Device>(*level, flags);
    // This is the context the device made for itself, shared and not a second one.
    creation.immediateContext = creation.device->GetImmediateContext();
    creation.featureLevel = *level;
    return true;
}
} // namespace d3d11
