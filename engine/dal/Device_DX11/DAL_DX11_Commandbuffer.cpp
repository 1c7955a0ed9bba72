// DAL_DX11_Commandbuffer.cpp, in order: construction, the call log and
// ownership, flushing; queries, viewports and scissors; copies between
// textures and buffers, reads, clears, mips and resolves; the fixed states
// and unbinding; shaders, constant buffers and streams; framebuffers and
// their clears; drawing (applying the state, checking and counting draws,
// dispatches); fences and executing a deferred buffer.

#include "dal/Device_DX11/DAL_DX11_Commandbuffer.h"

#include "core/HashId.h"
#include "core/Platform.h"
#include "dal/DAL_DXGIFormats.h"
#include "dal/Device_DX11/DAL_DX11_CallText.h"
#include "dal/Device_DX11/DAL_DX11_ConstantBuffer.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_Framebuffer.h"
#include "dal/Device_DX11/DAL_DX11_IndexBuffer.h"
#include "dal/Device_DX11/DAL_DX11_OcclusionQuery.h"
#include "dal/Device_DX11/DAL_DX11_Renderbuffer.h"
#include "dal/Device_DX11/DAL_DX11_ResourceView.h"
#include "dal/Device_DX11/DAL_DX11_Shader.h"
#include "dal/Device_DX11/DAL_DX11_StructuredBuffer.h"
#include "dal/Device_DX11/DAL_DX11_TextureResource.h"
#include "dal/Device_DX11/DAL_DX11_VertexBuffer.h"
#include "dal/Device_DX11/DAL_DX11_VertexDeclaration.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
// The id is fetched once per thread and then kept, because Enter compares it on each call that
// passes through it.
std::uint64_t CallerThreadId()
{
    thread_local const std::uint64_t id = Platform::GetCurrentThreadId();
    return id;
}

// Vertices per counted primitive of each primitive type.
constexpr std::uint32_t kDivisors[] = {1, 2, 1, 3, 1};

// The cast gives null both for an empty holder and for a buffer of another class. The null is
// passed on as it is: CopyBuffers and CopyBufferRegion refuse it, so the public copy methods need
// no check of their own.
template <typename Buffer, typename Interface>
const DAL_DX11_BufferCopies* CopiesOf(const RefHolder<Interface>& buffer)
{
    const auto* own = dynamic_cast<const Buffer*>(buffer.Get());
    return own != nullptr ? &own->GetCopies() : nullptr;
}

// Whether the declaration gives every input the shader reads, by semantic
// and index; system values come from no stream.
bool DeclarationFeedsShader(const DAL_DX11_VertexDeclaration& declaration, const DAL_DX11_ShaderCode& code)
{
    // The test runs one way only: elements the shader does not read are no obstacle, and a shader
    // without attributes accepts any declaration.
    for (const DAL_ShaderParameter& attribute : code.GetTables().attributes)
    {
        const char* semantic = attribute.semantic.CStr();
        if (strncasecmp(semantic, "SV_", 3) == 0)
            continue;
        const DAL_VertexElement* elements = declaration.GetElements();
        const DAL_VertexElement* end = elements + declaration.GetElementCount();
        // Semantics match whatever their case, and the attribute's offset field is compared with
        // the element's index. An attribute "TEXCOORD" with offset 1 is fed by an element
        // "texcoord" with index 1, but not by one with index 0.
        if (std::none_of(elements, end, [&](const DAL_VertexElement& element) {
                return strcasecmp(element.semantic, semantic) == 0 && element.index == attribute.offset;
            }))
            return false;
    }
    return true;
}

template <typename T>
void Mix(std::uint64_t& hash, const T& value)
{
    // The whole value goes in with one XOR and one multiplication. Because of the multiplication
    // the order of the calls counts, so the same pointers mixed in another order normally give
    // another hash.
    hash = (hash ^ static_cast<std::uint64_t>(value)) * 0x100000001B3ull;
}

bool IsTextureKind(DAL_ResourceKind kind)
{
    return kind == DAL_KIND_TEXTURE1D || kind == DAL_KIND_TEXTURE2D || kind == DAL_KIND_TEXTURE3D ||
           kind == DAL_KIND_TEXTURECUBE;
}

// The Direct3D resources of two textures one may be copied into the other:
// the same kind, neither locked, formats of one family, equal sizes (a
// cube's edge only, for a region) and a destination not loaded from a file.
struct TextureCopyPair
{
    std::shared_ptr<d3d11::Resource> destination;
    std::shared_ptr<d3d11::Resource> source;
};

// The result in pair may be used only when this returns true: it is filled before formats and
// sizes are compared, so a refused pair can still hold both resources. Empty holders and kinds
// that are not textures are refused first, which lets the later steps dereference freely.
bool MatchTexturesForCopy(const RefHolder<DAL_Texture>& destination, const RefHolder<DAL_Texture>& source,
                          bool region, TextureCopyPair& pair)
{
    if (!destination || !source || destination->GetKind() != source->GetKind() ||
        !IsTextureKind(destination->GetKind()) || destination->GetNameHash() != 0)
        return false;
    // A texture of another class fails the cast and is refused, as is one that is locked at the
    // moment on either side.
    const auto* to = dynamic_cast<const DAL_DX11_TextureResource*>(destination.Get());
    const auto* from = dynamic_cast<const DAL_DX11_TextureResource*>(source.Get());
    if (to == nullptr || from == nullptr || to->GetLockCount() != 0 || from->GetLockCount() != 0)
        return false;
    pair = {to->GetD3DResource(), from->GetD3DResource()};
    if (pair.destination == nullptr || pair.source == nullptr)
        return false;
    const std::uint32_t toFormat = pair.destination->GetFormat();
    const std::uint32_t fromFormat = pair.source->GetFormat();
    // Equal formats pass without a look at their family; only different ones have to belong to the
    // same family.
    if (toFormat != fromFormat && DAL_DXGIFormatFamily(toFormat) != DAL_DXGIFormatFamily(fromFormat))
        return false;
    // Sizes are compared on subresource 0, the largest mip level of the first slice or face.
    const d3d11::SubresourceLayout& a = *pair.destination->GetSubresource(0);
    const d3d11::SubresourceLayout& b = *pair.source->GetSubresource(0);
    switch (destination->GetKind())
    {
    case DAL_KIND_TEXTURE2D:
        return a.width == b.width && a.height == b.height;
    case DAL_KIND_TEXTURE3D:
        return a.width == b.width && a.height == b.height && a.depth == b.depth;
    case DAL_KIND_TEXTURECUBE:
        return a.width == b.width && (region || a.height == b.height);
    default:
        // Only one-dimensional textures get here, since IsTextureKind has already turned away the
        // remaining kinds. Their width is all there is to compare.
        return a.width == b.width;
    }
}
} // namespace

// ---- construction, ownership and flushing ----

DAL_DX11_Commandbuffer::DAL_DX11_Commandbuffer(DAL_DX11_Device& device, std::shared_ptr<d3d11::DeviceContext> context)
    : device_(device), context_(std::move(context)), deferred_(context_->IsDeferred())
{
    // A deferred buffer keeps every call until it is executed; the device's
    // log decides then whether they stay.
    recorded_.SetRecordingCalls(true);
    // The buffer ReadStructuredBuffer copies into for reads of up to kStagingBytes. It is made
    // once here, as kStagingBytes / 4 elements of 4 bytes, so that small reads need no new buffer.
    device_.CreateStructuredBuffer(&staging_, kStagingBytes / 4, 4, false, true, 1, 0, nullptr);
}

DAL_DX11_Commandbuffer::~DAL_DX11_Commandbuffer()
{
    // Only the owner lets go of the bindings here; a buffer freed on another
    // thread is no stranger's call to report.
    if (IsOwner())
        ResetState(true);
    // Done on either path, whoever owns the buffer. device_ is a reference, so the device has to
    // outlive its command buffers.
    device_.GetCommandbuffers().Remove(this);
}

// A deferred buffer collects its entries in recorded_ until Execute appends them to the device's
// log. An immediate one writes there directly. That keeps the device's log in the order in which
// work is executed, not the order in which it was recorded.
DAL_DX11_CommandLog& DAL_DX11_Commandbuffer::Log()
{
    return deferred_ ? recorded_ : device_.GetCommandLog();
}

// The gate that the public calls pass first. It returns false for a thread that does not own the
// buffer, and the caller must then leave all state alone. It logs before the caller checks its
// arguments, so a call refused later for a bad argument still appears in the log. Internal steps
// such as Unbind and BindFramebuffer skip it, which keeps one public call to one log entry.
template <typename... Arguments>
bool DAL_DX11_Commandbuffer::Enter(const char* call, const Arguments&... arguments)
{
    if (!IsOwner())
    {
#ifndef NDEBUG
        // The exchange lets only the first stranger's call of this buffer print, even if several
        // threads arrive at once. Later ones are ignored silently.
        if (!strangerReported_.exchange(true, std::memory_order_relaxed))
            std::fprintf(stderr, "Command buffer call %s from a thread that does not own the buffer, ignored\n",
                         call);
#endif
        return false;
    }
    // The device's switch is asked for a deferred buffer too. While it is off, no argument is
    // turned into text, so an unrecorded call costs one atomic read here.
    if (device_.GetCommandLog().IsRecordingCalls())
        Log().AddCall(DAL_DX11_FormatCall(call, arguments...));
    return true;
}

// An owner of 0 means that nobody holds the buffer. Calls are then ignored for all threads until
// one of them has called Acquire.
bool DAL_DX11_Commandbuffer::IsOwner() const
{
    return GetOwnerThread() == CallerThreadId();
}

// Takes the buffer if it is free and returns true as well if the caller already holds it. Repeated
// calls are not counted: after two calls to Acquire, a single Unacquire gives the buffer up.
bool DAL_DX11_Commandbuffer::Acquire()
{
    const std::uint64_t self = CallerThreadId();
    std::uint64_t expected = 0;
    // When the exchange fails, it writes the present owner into expected. Comparing that with self
    // tells a repeated Acquire from a buffer held by another thread.
    return owner_.compare_exchange_strong(expected, self, std::memory_order_acq_rel) || expected == self;
}

// The exchange succeeds only if the caller is the owner, so a stranger can't take the buffer away
// from the thread that holds it. The bindings stay as they are for the next owner.
void DAL_DX11_Commandbuffer::Unacquire()
{
    std::uint64_t expected = CallerThreadId();
    owner_.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
}

// Shared by Flush, Finish and InsertFence, which do their own logging. It binds constant buffers
// that have changed since the last draw.
void DAL_DX11_Commandbuffer::ApplyAndFlush()
{
    // A deferred context has nothing to send.
    if (!deferred_)
        Apply();
}

void DAL_DX11_Commandbuffer::Flush()
{
    if (Enter("Flush"))
        ApplyAndFlush();
}

// Does the same as Flush and differs only in the name that is logged.
void DAL_DX11_Commandbuffer::Finish()
{
    if (Enter("Finish"))
        ApplyAndFlush();
}

// ---- queries, viewports and scissors ----

void DAL_DX11_Commandbuffer::BeginQuery(const RefHolder<DAL_OcclusionQuery>& query)
{
    // On a deferred buffer a query is logged but not begun; EndQuery leaves it alone in the same
    // way, so the two stay matched.
    if (!Enter("BeginQuery", query) || deferred_)
        return;
    if (auto* own = dynamic_cast<DAL_DX11_OcclusionQuery*>(query.Get()))
        own->Begin(context_);
}

void DAL_DX11_Commandbuffer::EndQuery(const RefHolder<DAL_OcclusionQuery>& query)
{
    if (!Enter("EndQuery", query) || deferred_)
        return;
    // The query is given the sample count of the framebuffer bound now, or 1 without one. It
    // therefore matters whether EndQuery comes before or after EndFramebuffer.
    if (auto* own = dynamic_cast<DAL_DX11_OcclusionQuery*>(query.Get()))
        own->End(context_, framebuffer_ ? framebuffer_->GetSampleCount() : 1);
}

// BindFramebuffer sets the viewport to the whole target, so a viewport of one's own has to be set
// after the framebuffer has begun.
void DAL_DX11_Commandbuffer::SetViewport(const DAL_Rect& rectangle, float minDepth, float maxDepth)
{
    if (!Enter("SetViewport", rectangle, minDepth, maxDepth))
        return;
    // Edges become an origin and a size: left 10 and right 110 give x 10 and width 100.
    const d3d11::Viewport viewport{static_cast<float>(rectangle.left), static_cast<float>(rectangle.top),
                                   static_cast<float>(rectangle.right - rectangle.left),
                                   static_cast<float>(rectangle.bottom - rectangle.top), minDepth, maxDepth};
    context_->RSSetViewports(1, &viewport);
}

void DAL_DX11_Commandbuffer::SetScissorRect(const DAL_Rect& rectangle)
{
    if (!Enter("SetScissorRect", rectangle))
        return;
    const d3d11::Rect scissor{rectangle.left, rectangle.top, rectangle.right, rectangle.bottom};
    context_->RSSetScissorRects(1, &scissor);
    scissorCount_ = 1;
}

// The log gets only the count, not the rectangles. A null array changes nothing, while a count of
// 0 with a valid array sends an empty set.
void DAL_DX11_Commandbuffer::SetScissorRects(const DAL_Rect* rectangles, std::uint32_t count)
{
    if (!Enter("SetScissorRects", count) || rectangles == nullptr)
        return;
    // Rectangles past kScissorRects are dropped, which also keeps the loop below inside the fixed
    // array.
    scissorCount_ = std::min(count, kScissorRects);
    std::array<d3d11::Rect, kScissorRects> scissors{};
    for (std::uint32_t i = 0; i < scissorCount_; ++i)
        scissors[i] = {rectangles[i].left, rectangles[i].top, rectangles[i].right, rectangles[i].bottom};
    context_->RSSetScissorRects(scissorCount_, scissors.data());
}

// ---- copies, reads, clears, mips and resolves ----

bool DAL_DX11_Commandbuffer::CopyTexture(const RefHolder<DAL_Texture>& destination,
                                         const RefHolder<DAL_Texture>& source)
{
    // The order of the conditions matters: pair is filled by the match, and the copy dereferences
    // it only if the match succeeded.
    TextureCopyPair pair;
    return Enter("CopyTexture", destination, source) && MatchTexturesForCopy(destination, source, false, pair) &&
           context_->CopyResource(*pair.destination, *pair.source);
}

// The box and the place it goes to are checked against both subresources
// here: a deferred context checks nothing until it is executed, and the
// stand-in's textures are real memory.
bool DAL_DX11_Commandbuffer::CopyTextureRegion(const RefHolder<DAL_Texture>& destination,
                                               std::uint32_t destinationMip, std::uint32_t destinationSlice,
                                               std::uint32_t x, std::uint32_t y, std::uint32_t z,
                                               const RefHolder<DAL_Texture>& source, std::uint32_t sourceMip,
                                               std::uint32_t sourceSlice, const DAL_Box* box)
{
    TextureCopyPair pair;
    if (!Enter("CopyTextureRegion", destination, destinationMip, destinationSlice, x, y, z, source, sourceMip,
               sourceSlice, box) ||
        !MatchTexturesForCopy(destination, source, true, pair))
        return false;
    // The two textures may have different mip counts, so each index below is worked out with its
    // own texture's count.
    const std::uint32_t toMips = pair.destination->GetMipLevels();
    const std::uint32_t fromMips = pair.source->GetMipLevels();
    if (destinationMip >= toMips || sourceMip >= fromMips)
        return false;
    const DAL_ResourceKind kind = destination->GetKind();
    // Only volumes and cubes use the slice; for the other kinds it is ignored, whatever the caller
    // passed.
    const bool layered = kind == DAL_KIND_TEXTURE3D || kind == DAL_KIND_TEXTURECUBE;
    // Mips of one slice lie next to each other. In a cube with 4 mips, mip 1 of face 2 is
    // subresource 1 + 2 * 4 = 9. The sum is made in 64 bits, so a huge slice can't wrap round to a
    // valid index before it is compared with the subresource count.
    const std::uint64_t toIndex = destinationMip + (layered ? std::uint64_t{destinationSlice} * toMips : 0);
    const std::uint64_t fromIndex = sourceMip + (layered ? std::uint64_t{sourceSlice} * fromMips : 0);
    const d3d11::SubresourceLayout* to =
        toIndex < pair.destination->GetSubresourceCount() ? pair.destination->GetSubresource(static_cast<std::uint32_t>(toIndex)) : nullptr;
    const d3d11::SubresourceLayout* from =
        fromIndex < pair.source->GetSubresourceCount() ? pair.source->GetSubresource(static_cast<std::uint32_t>(fromIndex)) : nullptr;
    if (to == nullptr || from == nullptr)
        return false;
    // Without a box the whole source subresource is copied. The fields change order here:
    // d3d11::Box takes left, top, front and then right, bottom, back, whereas DAL_Box is written
    // to the log in pairs of opposite edges.
    d3d11::Box region = box != nullptr ? d3d11::Box{box->left, box->top, box->front, box->right, box->bottom, box->back}
                                       : d3d11::Box{0, 0, 0, from->width, from->height, from->depth};
    // Depth means nothing outside volumes, so z and the front and back of the caller's box are
    // replaced by a single layer instead of being refused.
    if (kind != DAL_KIND_TEXTURE3D)
    {
        z = 0;
        region.front = 0;
        region.back = 1;
    }
    // Empty and inverted boxes are turned away first, so the subtractions that follow can't go
    // below zero. The sums are made in 64 bits: x 200 with a box 64 wide gives 264 and is refused
    // for a width of 256, and an x close to the 32-bit limit can't wrap into range.
    if (region.left >= region.right || region.top >= region.bottom || region.front >= region.back ||
        region.right > from->width || region.bottom > from->height || region.back > from->depth ||
        std::uint64_t{x} + (region.right - region.left) > to->width ||
        std::uint64_t{y} + (region.bottom - region.top) > to->height ||
        std::uint64_t{z} + (region.back - region.front) > to->depth)
        return false;
    return context_->CopySubresourceRegion(*pair.destination, static_cast<std::uint32_t>(toIndex), x, y, z,
                                           *pair.source, static_cast<std::uint32_t>(fromIndex), &region);
}

// Copies a whole buffer and so demands equal sizes; CopyBufferRegion is the way between buffers of
// different sizes. Callers have already passed Enter, and a null on either side stands for an
// empty holder or a foreign class.
bool DAL_DX11_Commandbuffer::CopyBuffers(const DAL_DX11_BufferCopies* destination,
                                         const DAL_DX11_BufferCopies* source)
{
    if (destination == nullptr || source == nullptr || destination->IsLocked() || source->IsLocked() ||
        destination->GetSize() != source->GetSize() || destination->GetCurrent() == nullptr ||
        source->GetCurrent() == nullptr)
        return false;
    return context_->CopyResource(*destination->GetCurrent(), *source->GetCurrent());
}

// Both ranges are checked in 64 bits before the copy: the stand-in's
// buffers are real memory.
bool DAL_DX11_Commandbuffer::CopyBufferRegion(const DAL_DX11_BufferCopies* destination,
                                              std::uint32_t destinationOffset, const DAL_DX11_BufferCopies* source,
                                              std::uint32_t sourceOffset, std::uint32_t size)
{
    // A locked buffer is refused on either side, as is one that has no current Direct3D buffer.
    if (destination == nullptr || source == nullptr || destination->IsLocked() || source->IsLocked() ||
        destination->GetCurrent() == nullptr || source->GetCurrent() == nullptr)
        return false;
    if (std::uint64_t{destinationOffset} + size > destination->GetSize() ||
        std::uint64_t{sourceOffset} + size > source->GetSize())
        return false;
    // A buffer is addressed as a row of bytes: left and right are byte offsets, and the other two
    // axes are one unit thick. Offset 256 with size 64 gives the range 256 to 320. The check above
    // has shown that the end fits the source's size, so this 32-bit sum does not wrap.
    const d3d11::Box box{sourceOffset, 0, 0, sourceOffset + size, 1, 1};
    return context_->CopySubresourceRegion(*destination->GetCurrent(), 0, destinationOffset, 0, 0,
                                           *source->GetCurrent(), 0, &box);
}

bool DAL_DX11_Commandbuffer::CopyIndexBuffer(const RefHolder<DAL_IndexBuffer>& destination,
                                             const RefHolder<DAL_IndexBuffer>& source)
{
    // The call is logged before the casts are made, so a refused copy still leaves its entry. The
    // vertex and structured buffer versions follow the same pattern.
    return Enter("CopyIndexBuffer", destination, source) &&
           CopyBuffers(CopiesOf<DAL_DX11_IndexBuffer>(destination), CopiesOf<DAL_DX11_IndexBuffer>(source));
}

bool DAL_DX11_Commandbuffer::CopyVertexBuffer(const RefHolder<DAL_VertexBuffer>& destination,
                                              const RefHolder<DAL_VertexBuffer>& source)
{
    return Enter("CopyVertexBuffer", destination, source) &&
           CopyBuffers(CopiesOf<DAL_DX11_VertexBuffer>(destination), CopiesOf<DAL_DX11_VertexBuffer>(source));
}

bool DAL_DX11_Commandbuffer::CopyStructuredBuffer(const RefHolder<DAL_StructuredBuffer>& destination,
                                                  const RefHolder<DAL_StructuredBuffer>& source)
{
    return Enter("CopyStructuredBuffer", destination, source) &&
           CopyBuffers(CopiesOf<DAL_DX11_StructuredBuffer>(destination), CopiesOf<DAL_DX11_StructuredBuffer>(source));
}

bool DAL_DX11_Commandbuffer::CopyIndexBufferRegion(const RefHolder<DAL_IndexBuffer>& destination,
                                                   std::uint32_t destinationOffset,
                                                   const RefHolder<DAL_IndexBuffer>& source,
                                                   std::uint32_t sourceOffset, std::uint32_t size)
{
    // Offsets and size are in bytes, not in indices: they are compared with GetSize and go into
    // the copy box unscaled.
    return Enter("CopyIndexBufferRegion", destination, destinationOffset, source, sourceOffset, size) &&
           CopyBufferRegion(CopiesOf<DAL_DX11_IndexBuffer>(destination), destinationOffset,
                            CopiesOf<DAL_DX11_IndexBuffer>(source), sourceOffset, size);
}

bool DAL_DX11_Commandbuffer::CopyVertexBufferRegion(const RefHolder<DAL_VertexBuffer>& destination,
                                                    std::uint32_t destinationOffset,
                                                    const RefHolder<DAL_VertexBuffer>& source,
                                                    std::uint32_t sourceOffset, std::uint32_t size)
{
    return Enter("CopyVertexBufferRegion", destination, destinationOffset, source, sourceOffset, size) &&
           CopyBufferRegion(CopiesOf<DAL_DX11_VertexBuffer>(destination), destinationOffset,
                            CopiesOf<DAL_DX11_VertexBuffer>(source), sourceOffset, size);
}

bool DAL_DX11_Commandbuffer::CopyStructuredBufferRegion(const RefHolder<DAL_StructuredBuffer>& destination,
                                                        std::uint32_t destinationOffset,
                                                        const RefHolder<DAL_StructuredBuffer>& source,
                                                        std::uint32_t sourceOffset, std::uint32_t size)
{
    return Enter("CopyStructuredBufferRegion", destination, destinationOffset, source, sourceOffset, size) &&
           CopyBufferRegion(CopiesOf<DAL_DX11_StructuredBuffer>(destination), destinationOffset,
                            CopiesOf<DAL_DX11_StructuredBuffer>(source), sourceOffset, size);
}

// Copies the first size bytes of the buffer to the caller's memory, either by locking the buffer
// itself or by way of a staging copy. Destination must have room for size bytes. A deferred buffer
// always returns false, because its commands have not run yet and there would be no result to
// read.
bool DAL_DX11_Commandbuffer::ReadStructuredBuffer(const RefHolder<DAL_StructuredBuffer>& buffer, void* destination,
                                                  std::uint32_t size)
{
    if (!Enter("ReadStructuredBuffer", buffer, static_cast<const void*>(destination), size) || deferred_ || !buffer ||
        destination == nullptr || buffer->GetSize() < size)
        return false;
    // These two sorts are locked directly, without a copy in between. The other buffers take the
    // longer way below.
    if (buffer->IsDynamic() || buffer->IsStaging())
    {
        const void* mapped = buffer->Lock(2, 0);
        if (mapped == nullptr)
            return false;
        std::memcpy(destination, mapped, size);
        buffer->Unlock();
        return true;
    }
    RefHolder<DAL_StructuredBuffer> target;
    // Reads of exactly kStagingBytes still fit the shared buffer. Larger ones get a buffer of
    // their own, made for this read and let go with target at the end. lastReadOwnStaging_ keeps
    // which way the last staged read went.
    lastReadOwnStaging_ = size <= kStagingBytes;
    if (lastReadOwnStaging_)
        target = staging_;
    else
        device_.CreateStructuredBuffer(&target, size, 1, false, true, 1, 0, nullptr);
    // Also covers a target that could not be created. The region copy is used rather than the
    // whole copy because the shared buffer is usually larger than the read, and CopyBuffers
    // insists on equal sizes.
    if (!target || !CopyBufferRegion(CopiesOf<DAL_DX11_StructuredBuffer>(target), 0,
                                     CopiesOf<DAL_DX11_StructuredBuffer>(buffer), 0, size))
        return false;
    const void* mapped = target->Lock(2, 0);
    if (mapped == nullptr)
        return false;
    // The data must be taken out before Unlock, since the mapped pointer is valid only while the
    // lock is held.
    std::memcpy(destination, mapped, size);
    target->Unlock();
    return true;
}

bool DAL_DX11_Commandbuffer::ClearUnorderedAccessView(const RefHolder<DAL_ResourceView>& view, std::uint32_t value)
{
    // A shader resource view is refused: only a view made for unordered access has something to
    // clear here.
    if (!Enter("ClearUnorderedAccessView", view, value) || !view || view->IsShaderResourceView())
        return false;
    const auto* own = dynamic_cast<const DAL_DX11_ResourceView*>(view.Get());
    if (own == nullptr || own->GetUnorderedView() == nullptr)
        return false;
    // The clear takes four components, and the one value is used for all of them.
    const std::uint32_t values[4] = {value, value, value, value};
    return context_->ClearUnorderedAccessViewUint(*own->GetUnorderedView(), values);
}

void DAL_DX11_Commandbuffer::GenerateMips(const RefHolder<DAL_Texture>& texture)
{
    if (!Enter("GenerateMips", texture) || !texture)
        return;
    auto* own = dynamic_cast<DAL_DX11_TextureResource*>(texture.Get());
    const std::shared_ptr<d3d11::Resource> resource = own != nullptr ? own->GetD3DResource() : nullptr;
    std::uint32_t support = 0;
    // Mips are made only for a render target with more than one level whose format supports
    // generating them. The order counts: support holds a meaningful value only once
    // CheckFormatSupport has succeeded. When a condition fails the call does nothing, and the
    // caller gets no sign of it.
    if (resource == nullptr || !device_.GetD3DDevice().CheckFormatSupport(resource->GetFormat(), &support) ||
        (support & d3d11::kSupportMipAutogen) == 0 || !texture->IsRendertarget() || texture->GetMipCount() <= 1)
        return;
    if (const std::shared_ptr<d3d11::ShaderResourceView> view = own->GetShaderResourceView())
        context_->GenerateMips(*view);
}

bool DAL_DX11_Commandbuffer::ResolveToTexture(const RefHolder<DAL_Renderbuffer>& source,
                                              const RefHolder<DAL_Texture>& destination)
{
    if (!Enter("ResolveToTexture", source, destination))
        return false;
    const auto* renderbuffer = dynamic_cast<const DAL_DX11_Renderbuffer*>(source.Get());
    const auto* texture = dynamic_cast<const DAL_DX11_TextureResource*>(destination.Get());
    if (renderbuffer == nullptr || texture == nullptr || renderbuffer->GetView() == nullptr)
        return false;
    const std::shared_ptr<d3d11::Resource>& from = renderbuffer->GetView()->GetResourcePointer();
    const std::shared_ptr<d3d11::Resource> to = texture->GetD3DResource();
    // The formats have to be identical here; one family is not enough, unlike for texture copies.
    // Only subresource 0 takes part on either side.
    if (to == nullptr || to->GetFormat() != from->GetFormat() ||
        to->GetSubresource(0)->width != from->GetSubresource(0)->width ||
        to->GetSubresource(0)->height != from->GetSubresource(0)->height)
        return false;
    return context_->ResolveSubresource(*to, 0, *from, 0, to->GetFormat());
}

// ---- fixed states and unbinding ----

void DAL_DX11_Commandbuffer::SetBlendState(const RefHolder<DAL_BlendState>& state, const DAL_Colour& blendFactor)
{
    if (!Enter("SetBlendState", state, blendFactor))
        return;
    // The factor is compared field by field for exact equality. A NaN equals nothing, not even
    // itself, so a factor that holds one is stored again each time.
    const bool sameFactor = blendFactor.red == blendFactor_.red && blendFactor.green == blendFactor_.green &&
                            blendFactor.blue == blendFactor_.blue && blendFactor.alpha == blendFactor_.alpha;
    if (state == blend_ && sameFactor)
        return;
    // States are created when they are first set, so a state that is described but never used
    // costs no Direct3D object. An empty holder is allowed and takes the current state away.
    if (state && !state->IsCreated())
        state->Create();
    blend_ = state;
    blendFactor_ = blendFactor;
    dirty_ = true;
}

void DAL_DX11_Commandbuffer::SetDepthStencilState(const RefHolder<DAL_DepthStencilState>& state,
                                                  std::uint8_t stencilReference)
{
    // The reference is part of the comparison, so the same state with a new stencil reference is
    // stored and marks the buffer dirty.
    if (!Enter("SetDepthStencilState", state, stencilReference) ||
        (state == depthStencil_ && stencilReference == stencilReference_))
        return;
    if (state && !state->IsCreated())
        state->Create();
    depthStencil_ = state;
    stencilReference_ = stencilReference;
    dirty_ = true;
}

void DAL_DX11_Commandbuffer::SetRasterizerState(const RefHolder<DAL_RasterizerState>& state)
{
    if (!Enter("SetRasterizerState", state) || state == rasterizer_)
        return;
    if (state && !state->IsCreated())
        state->Create();
    rasterizer_ = state;
    dirty_ = true;
}

// Puts the buffer back to its defaults and lets go of the objects it holds. With
// releaseFramebuffer false the framebuffer stays bound and begun, so drawing can go on in it once
// shaders, a declaration and streams are set again.
void DAL_DX11_Commandbuffer::ResetState(bool releaseFramebuffer)
{
    if (!Enter("ResetState", releaseFramebuffer))
        return;
    // Unbind rather than UnbindResources, so that the log shows one call and not two.
    Unbind();
    vertexShader_.Release();
    pixelShader_.Release();
    geometryShader_.Release();
    computeShader_.Release();
    declaration_.Release();
    rasterizer_.Release();
    blend_.Release();
    depthStencil_.Release();
    // These layouts were looked up for the vertex shader released above.
    layouts_.clear();
    if (releaseFramebuffer)
        ReleaseFramebuffer();
    indexBuffer_.Release();
    for (std::uint32_t stream = 0; stream < kStreamCount; ++stream)
    {
        streams_[stream].Release();
        offsets_[stream] = 0;
        strides_[stream] = 0;
    }
    // The starting values: a blend factor of all ones, stencil reference 255 and, below,
    // triangles.
    blendFactor_ = {1.0f, 1.0f, 1.0f, 1.0f};
    stencilReference_ = 255;
    // With dirty_ set, the next Apply binds the constants without looking at the stamp.
    dirty_ = true;
    constantStamp_ = -1;
    indexOffset_ = 0;
    primitiveType_ = DAL_PRIMITIVE_TRIANGLES;
    scissorCount_ = 0;
}

void DAL_DX11_Commandbuffer::UnbindResources()
{
    if (Enter("UnbindResources"))
        Unbind();
}

// Feature levels below 11_0 allow compute shaders a single unordered-access slot, so only that one
// may be touched there.
std::uint32_t DAL_DX11_Commandbuffer::UnorderedAccessSlots() const
{
    return device_.GetFeatureLevel() >= d3d11::kFeatureLevel11_0 ? d3d11::StageBindings::kUnorderedAccessSlots : 1;
}

// The array is always full size and holds only nulls; how many of them are used depends on the
// feature level. Dispatch calls this after its work, Unbind as part of clearing all stages.
void DAL_DX11_Commandbuffer::UnbindComputeViews()
{
    const std::array<std::shared_ptr<d3d11::UnorderedAccessView>, d3d11::StageBindings::kUnorderedAccessSlots> none{};
    context_->Bindings(d3d11::ShaderStage::Compute).SetUnorderedAccessViews(0, UnorderedAccessSlots(), none.data());
}

// Clears constant buffers, shader resources and samplers of all stages, both in the Direct3D
// bindings and in this object's own references. Shaders, streams and states stay set. It neither
// checks the owner nor logs, which is left to ResetState and UnbindResources.
void DAL_DX11_Commandbuffer::Unbind()
{
    using Bindings = d3d11::StageBindings;
    const std::array<std::shared_ptr<d3d11::Buffer>, Bindings::kConstantBufferSlots> noBuffers{};
    const std::array<std::shared_ptr<d3d11::ShaderResourceView>, Bindings::kResourceSlots> noViews{};
    const std::array<const d3d11::SamplerState*, Bindings::kSamplerSlots> noSamplers{};
    for (std::uint32_t stage = 0; stage < kStageCount; ++stage)
    {
        // Without this, the next BindConstants would put the old blocks straight back.
        for (RefHolder<DAL_ConstantBuffer>& buffer : constants_[stage])
            buffer.Release();
        Bindings& bindings = context_->Bindings(static_cast<d3d11::ShaderStage>(stage));
        bindings.SetConstantBuffers(0, Bindings::kConstantBufferSlots, noBuffers.data());
        bindings.SetShaderResources(0, Bindings::kResourceSlots, noViews.data());
        bindings.SetSamplers(0, Bindings::kSamplerSlots, noSamplers.data());
    }
    UnbindComputeViews();
    dirty_ = true;
}

// ---- shaders, constant buffers and streams ----

template <typename Shader>
void DAL_DX11_Commandbuffer::SetShader(RefHolder<Shader>& stored, const RefHolder<Shader>& shader)
{
    // Shared by the shader setters and the vertex declaration. Setting the object that is already
    // there leaves dirty_ alone, so repeated calls cause no rebinding.
    if (stored == shader)
        return;
    stored = shader;
    dirty_ = true;
}

void DAL_DX11_Commandbuffer::SetVertexShader(const RefHolder<DAL_VertexShader>& shader)
{
    if (!Enter("SetVertexShader", shader))
        return;
    // The comparison must come before SetShader, which overwrites vertexShader_. The layouts
    // depend on the shader's input signature and go with the old shader; setting the same one
    // again keeps them.
    if (shader != vertexShader_)
        layouts_.clear();
    SetShader(vertexShader_, shader);
}

void DAL_DX11_Commandbuffer::SetPixelShader(const RefHolder<DAL_PixelShader>& shader)
{
    if (Enter("SetPixelShader", shader))
        SetShader(pixelShader_, shader);
}

void DAL_DX11_Commandbuffer::SetGeometryShader(const RefHolder<DAL_GeometryShader>& shader)
{
    if (Enter("SetGeometryShader", shader))
        SetShader(geometryShader_, shader);
}

void DAL_DX11_Commandbuffer::SetComputeShader(const RefHolder<DAL_ComputeShader>& shader)
{
    if (Enter("SetComputeShader", shader))
        SetShader(computeShader_, shader);
}

void DAL_DX11_Commandbuffer::SetLinkedShader(const RefHolder<DAL_LinkedShader>& shader)
{
    // The call is only logged. It changes no state, so the result of Enter does not matter here.
    Enter("SetLinkedShader", shader);
}

void DAL_DX11_Commandbuffer::SetVertexDeclaration(const RefHolder<DAL_VertexDeclaration>& declaration)
{
    if (Enter("SetVertexDeclaration", declaration))
        SetShader(declaration_, declaration);
}

void DAL_DX11_Commandbuffer::SetConstantBuffer(Stage stage, std::uint32_t slot,
                                               const RefHolder<DAL_ConstantBuffer>& buffer)
{
    // A slot out of range is ignored, though the public setter has logged the call by then. The
    // check guards the fixed-size array.
    if (slot >= kConstantSlots)
        return;
    constants_[stage][slot] = buffer;
    constantStamp_ = 0;
}

void DAL_DX11_Commandbuffer::SetVertexConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer)
{
    if (Enter("SetVertexConstantBuffer", slot, buffer))
        SetConstantBuffer(kVertex, slot, buffer);
}

void DAL_DX11_Commandbuffer::SetPixelConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer)
{
    if (Enter("SetPixelConstantBuffer", slot, buffer))
        SetConstantBuffer(kPixel, slot, buffer);
}

void DAL_DX11_Commandbuffer::SetGeometryConstantBuffer(std::uint32_t slot,
                                                       const RefHolder<DAL_ConstantBuffer>& buffer)
{
    if (Enter("SetGeometryConstantBuffer", slot, buffer))
        SetConstantBuffer(kGeometry, slot, buffer);
}

void DAL_DX11_Commandbuffer::SetComputeConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer)
{
    if (Enter("SetComputeConstantBuffer", slot, buffer))
        SetConstantBuffer(kCompute, slot, buffer);
}

void DAL_DX11_Commandbuffer::SetLinkedConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer)
{
    Enter("SetLinkedConstantBuffer", slot, buffer);
}

void DAL_DX11_Commandbuffer::SetVertexBuffer(const RefHolder<DAL_VertexBuffer>& buffer, std::uint32_t offset,
                                             std::uint32_t stride)
{
    // Passed on as an array of one. StoreStreams empties the streams that are not given, so this
    // sets stream 0 and clears all the others.
    if (Enter("SetVertexBuffer", buffer, offset, stride))
        StoreStreams(&buffer, 1, &offset, &stride);
}

void DAL_DX11_Commandbuffer::SetVertexBuffers(const RefHolder<DAL_VertexBuffer>* buffers, std::uint32_t count,
                                              const std::uint32_t* offsets, const std::uint32_t* strides)
{
    if (Enter("SetVertexBuffers", count))
        StoreStreams(buffers, count, offsets, strides);
}

// Replaces the whole set of streams, not just the first count of them. If count is 0 or too large,
// or one of the arrays is null, the earlier streams stay untouched. dirty_ is not needed:
// CheckDraw and HashState read these arrays directly at each draw.
void DAL_DX11_Commandbuffer::StoreStreams(const RefHolder<DAL_VertexBuffer>* buffers, std::uint32_t count,
                                          const std::uint32_t* offsets, const std::uint32_t* strides)
{
    if (count == 0 || count > kStreamCount || buffers == nullptr || offsets == nullptr || strides == nullptr)
        return;
    for (std::uint32_t stream = 0; stream < kStreamCount; ++stream)
    {
        // The flag guards the three reads below: past count, the caller's arrays must not be
        // touched.
        const bool given = stream < count;
        streams_[stream] = given ? buffers[stream] : RefHolder<DAL_VertexBuffer>();
        offsets_[stream] = given ? offsets[stream] : 0;
        strides_[stream] = given ? strides[stream] : 0;
    }
}

void DAL_DX11_Commandbuffer::SetIndexBuffer(const RefHolder<DAL_IndexBuffer>& buffer, std::uint32_t byteOffset)
{
    if (!Enter("SetIndexBuffer", buffer, byteOffset))
        return;
    // Nothing is checked yet. CheckDraw looks at the index format and at whether offset and range
    // fit the buffer once an indexed draw is made.
    indexBuffer_ = buffer;
    indexOffset_ = byteOffset;
}

// ---- framebuffers and clears ----

bool DAL_DX11_Commandbuffer::BeginFramebuffer(const RefHolder<DAL_Framebuffer>& framebuffer, bool clearColour,
                                              bool clearDepth, bool clearStencil, float depth, std::uint8_t stencil,
                                              const DAL_Colour* colours)
{
    // Logging is kept apart from binding so that BeginBackbuffer can use BindFramebuffer under its
    // own name in the log.
    return Enter("BeginFramebuffer", framebuffer, clearColour, clearDepth, clearStencil, depth, stencil, colours) &&
           BindFramebuffer(framebuffer, clearColour, clearDepth, clearStencil, depth, stencil, colours);
}

bool DAL_DX11_Commandbuffer::BindFramebuffer(const RefHolder<DAL_Framebuffer>& framebuffer, bool clearColour,
                                             bool clearDepth, bool clearStencil, float depth, std::uint8_t stencil,
                                             const DAL_Colour* colours)
{
    // Framebuffers do not nest: while one is bound another is refused, and EndFramebuffer or
    // ResetState(true) has to come first. Refused too are an empty holder, a framebuffer of
    // another class, one that does not validate and one that has already begun, perhaps in another
    // command buffer.
    auto* own = dynamic_cast<DAL_DX11_Framebuffer*>(framebuffer.Get());
    if (framebuffer_ || own == nullptr || !own->Validate() || own->IsBegun())
        return false;
    // Each colour attachment is cleared with its own colour.
    const std::uint32_t colourCount = colours != nullptr ? own->GetColourAttachmentCount() : 0;
    if (!own->Begin(context_, clearColour, clearDepth, clearStencil, depth, stencil, colours, colourCount))
        return false;
    // Stored only after Begin has succeeded. A failed attempt thus leaves no framebuffer bound,
    // and another one can be tried at once.
    framebuffer_.Assign(own);
    // Each framebuffer starts with a viewport over its full size and depth range 0 to 1, whatever
    // was set before.
    const d3d11::Viewport whole{0.0f, 0.0f, static_cast<float>(own->GetWidth()), static_cast<float>(own->GetHeight()),
                                0.0f, 1.0f};
    context_->RSSetViewports(1, &whole);
    return true;
}

void DAL_DX11_Commandbuffer::EndFramebuffer()
{
    if (Enter("EndFramebuffer"))
        ReleaseFramebuffer();
}

// Does nothing when no framebuffer is bound, so EndFramebuffer and ResetState may both be called.
// End is skipped if the framebuffer is no longer begun, but the reference is dropped in either
// case.
void DAL_DX11_Commandbuffer::ReleaseFramebuffer()
{
    if (!framebuffer_)
        return;
    if (framebuffer_->IsBegun())
        framebuffer_->End();
    framebuffer_.Release();
    eye_ = 0;
}

void DAL_DX11_Commandbuffer::BeginBackbuffer(std::uint32_t eye, bool clearColour, bool clearDepth,
                                             bool clearStencil, float depth, std::uint8_t stencil,
                                             const DAL_Colour& colour)
{
    if (!Enter("BeginBackbuffer", eye, clearColour, clearDepth, clearStencil, depth, stencil, colour))
        return;
    eye_ = eye;
    const RefHolder<DAL_Framebuffer> target(device_.GetEyeFramebuffer(eye));
    BindFramebuffer(target, clearColour, clearDepth, clearStencil, depth, stencil, &colour);
}

void DAL_DX11_Commandbuffer::ClearColour(std::uint32_t attachment, std::uint32_t slice, const DAL_Colour& colour)
{
    // Only slice 0 of a bound framebuffer can be cleared, and the attachment has to lie within the
    // render target slots. Other calls are logged and then ignored.
    if (!Enter("ClearColour", attachment, slice, colour) || !framebuffer_ ||
        attachment >= d3d11::DeviceContext::kRenderTargetSlots || slice != 0)
        return;
    framebuffer_->ClearColourAttachment(*context_, attachment, slice, colour);
}

void DAL_DX11_Commandbuffer::ClearDepthStencil(bool clearDepth, bool clearStencil, float depth, std::uint8_t stencil,
                                               std::uint32_t slice)
{
    // With both flags off there is nothing to clear, so the call ends before the framebuffer is
    // touched.
    if (!Enter("ClearDepthStencil", clearDepth, clearStencil, depth, stencil, slice) || !framebuffer_ || slice != 0 ||
        (!clearDepth && !clearStencil))
        return;
    framebuffer_->ClearDepth(*context_, clearDepth, clearStencil, depth, stencil, slice);
}

void DAL_DX11_Commandbuffer::CopyFramebufferToTexture(const RefHolder<DAL_Texture>& texture, std::int32_t attachment,
                                                      std::uint32_t level, std::uint32_t faceOrSlice)
{
    Enter("CopyFramebufferToTexture", texture, attachment, level, faceOrSlice);
}

// ---- drawing ----

void DAL_DX11_Commandbuffer::SetPrimitiveType(DAL_PrimitiveType type)
{
    // The cast picks the integer overload for the log. The value is stored unchecked; Count
    // refuses a type it has no divisor for.
    if (Enter("SetPrimitiveType", static_cast<std::uint32_t>(type)))
        primitiveType_ = type;
}

// Gathers the blocks set for one stage into an array ordered by register and binds it in one go. A
// block set in slot 2 whose bind point is 5 lands in register 5, and register 2 stays empty unless
// another block claims it. If two blocks share a bind point, the one in the higher slot wins.
// Registers without a block are bound as null, which removes buffers left from earlier draws.
void DAL_DX11_Commandbuffer::BindConstants(Stage stage)
{
    std::array<std::shared_ptr<d3d11::Buffer>, kConstantSlots> registers{};
    const auto d3dStage = static_cast<d3d11::ShaderStage>(stage);
    for (std::uint32_t slot = 0; slot < kConstantSlots; ++slot)
    {
        auto* block = dynamic_cast<DAL_DX11_ConstantBuffer*>(constants_[stage][slot].Get());
        if (block == nullptr)
            continue;
        // Commit is run for each block found here, even one whose bind point is out of range and
        // which gets no register.
        block->Commit(*context_);
        // Blocks go to their own register, whatever slot they were set in.
        if (block->GetBindPoint() < kConstantSlots)
            registers[block->GetBindPoint()] = block->GetD3DBuffer();
        // Only the block in slot 0 brings further resources with it. A stage with that slot empty
        // gets none from here.
        if (slot == 0)
            block->BindResources(*context_, d3dStage, UnorderedAccessSlots());
    }
    context_->Bindings(d3dStage).SetConstantBuffers(0, kConstantSlots, registers.data());
}

// Run before draws to bind the constants of the graphics stages that have a shader. dirty_ reports
// a change made through this buffer, the stamp a change of the global counter since the last run.
// If neither has happened, the bindings stand as they are. The compute stage is absent because
// Dispatch binds its own constants each time.
void DAL_DX11_Commandbuffer::Apply()
{
    const auto counter = static_cast<std::int32_t>(DAL_GetConstantChangeCounter());
    if (dirty_)
    {
        if (vertexShader_)
            BindConstants(kVertex);
        if (pixelShader_)
            BindConstants(kPixel);
        if (geometryShader_)
            BindConstants(kGeometry);
        dirty_ = false;
    }
    else if (constantStamp_ != counter)
    {
        if (vertexShader_)
            BindConstants(kVertex);
        if (pixelShader_)
            BindConstants(kPixel);
        if (geometryShader_)
            BindConstants(kGeometry);
    }
    // Remembers the value read at the top, not a fresh one, so a change counted while the
    // constants were being bound still leads to another run.
    constantStamp_ = counter;
}

// Decides whether a draw may go ahead: it needs a framebuffer, a vertex shader, a declaration that
// feeds it, an input layout and streams large enough. Non-indexed callers pass 0 for the index
// range, indexed ones 0 for the vertices. The counts are 64 bits wide so that first plus count
// can't wrap. A refused draw is neither issued nor counted as work.
bool DAL_DX11_Commandbuffer::CheckDraw(std::uint64_t firstVertex, std::uint64_t vertexCount, std::uint64_t firstIndex,
                                       std::uint64_t indexCount, bool indexed)
{
    if (!framebuffer_)
        return false;
    const auto* shader = dynamic_cast<const DAL_DX11_VertexShader*>(vertexShader_.Get());
    const auto* declaration = dynamic_cast<const DAL_DX11_VertexDeclaration*>(declaration_.Get());
    if (shader == nullptr || declaration == nullptr)
        return false;
    const DAL_DX11_ShaderCode& code = shader->GetCode();
    if (!DeclarationFeedsShader(*declaration, code))
        return false;
    // The request pairs the declaration with the shader's input signature. It points into both
    // objects, which the members of this buffer keep alive during the lookup.
    const DAL_DX11_LayoutRequest request{declaration->GetId(),
                                         declaration->GetInputElements(),
                                         declaration->GetElementCount(),
                                         code.GetInputSignatureId(),
                                         code.GetInputSignature().data(),
                                         code.GetInputSignature().size()};
    if (device_.LookupInputLayout(request, layouts_).layout == nullptr)
        return false;
    for (std::uint32_t stream = 0; stream < kStreamCount; ++stream)
    {
        // A stride of 0 means that the declaration reads nothing from this stream, so it may stay
        // empty.
        const std::uint32_t needed = declaration->GetStride(stream);
        if (needed == 0)
            continue;
        // A stride larger than needed is fine and leaves a gap between vertices. The last vertex
        // needs only its own bytes, not a full stride: offset 16, first vertex 10, 3 vertices,
        // stride 32 and 24 bytes needed come to 16 + 12 * 32 + 24 = 424 bytes. A count of 0 skips
        // the sum, because subtracting 1 could then go below zero.
        if (!streams_[stream] || strides_[stream] < needed)
            return false;
        // Non-indexed draws read vertices first .. first + count; indexed
        // ones are held to the whole buffer by the index range below.
        if (!indexed && vertexCount != 0 &&
            offsets_[stream] + (firstVertex + vertexCount - 1) * strides_[stream] + needed >
                streams_[stream]->GetSize())
            return false;
    }
    if (!indexed)
        return true;
    if (!indexBuffer_)
        return false;
    const std::uint32_t indexSize = DAL_DXGIBytesPerElement(DAL_ToDXGIFormat(indexBuffer_->GetFormat()));
    // Only 2-byte and 4-byte indices are accepted. The offset is in bytes while first and count
    // are in indices: offset 6, first index 3 and 6 indices of 2 bytes end at 6 + 9 * 2 = 24,
    // which a buffer of 24 bytes just holds.
    return (indexSize == 2 || indexSize == 4) &&
           indexOffset_ + (firstIndex + indexCount) * indexSize <= indexBuffer_->GetSize();
}

// Tells whether two draws had the same objects bound. It hashes addresses, not contents, so values
// can be compared within one run of the program but not between runs. Blend factor, stencil
// reference, index offset, viewport and constant buffers are not part of it.
std::uint64_t DAL_DX11_Commandbuffer::HashState() const
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    Mix(hash, reinterpret_cast<std::uintptr_t>(vertexShader_.Get()));
    Mix(hash, reinterpret_cast<std::uintptr_t>(pixelShader_.Get()));
    Mix(hash, reinterpret_cast<std::uintptr_t>(geometryShader_.Get()));
    Mix(hash, reinterpret_cast<std::uintptr_t>(declaration_.Get()));
    Mix(hash, reinterpret_cast<std::uintptr_t>(blend_.Get()));
    Mix(hash, reinterpret_cast<std::uintptr_t>(rasterizer_.Get()));
    Mix(hash, reinterpret_cast<std::uintptr_t>(depthStencil_.Get()));
    Mix(hash, reinterpret_cast<std::uintptr_t>(framebuffer_.Get()));
    Mix(hash, reinterpret_cast<std::uintptr_t>(indexBuffer_.Get()));
    for (std::uint32_t stream = 0; stream < kStreamCount; ++stream)
    {
        Mix(hash, reinterpret_cast<std::uintptr_t>(streams_[stream].Get()));
        Mix(hash, offsets_[stream]);
        Mix(hash, strides_[stream]);
    }
    Mix(hash, primitiveType_);
    return hash;
}

// The common end of the four draw calls, to be reached only after CheckDraw has accepted the draw.
// It binds the constants, issues the draw and enters it in the log and the device's counters.
void DAL_DX11_Commandbuffer::Count(DAL_DX11_CommandLog::Kind kind, std::uint32_t count, std::uint32_t instances)
{
    // Has to come before the draw, which would otherwise run with the constants of an earlier one.
    Apply();
    if (primitiveType_ > DAL_PRIMITIVE_TRIANGLE_STRIP)
        return;
    context_->Draw(count, 0);
    // The test above keeps the index inside kDivisors. The division drops an incomplete primitive:
    // with divisor 3, 38 vertices make 12 primitives, and 2 instances make 24. Widening before the
    // multiplication keeps large instance counts from overflowing.
    const std::uint64_t primitives = std::uint64_t{count / kDivisors[primitiveType_]} * instances;
    // The device counts a deferred draw now, while it is being recorded; its log entry reaches the
    // device only with Execute.
    device_.CountDraw(primitives);
    Log().AddWork({kind, count, instances, primitives, HashState()});
}

void DAL_DX11_Commandbuffer::SetPassHint(std::uint32_t first, std::uint32_t second)
{
    // Only logged; the two values are not kept.
    Enter("SetPassHint", first, second);
}

void DAL_DX11_Commandbuffer::Draw(std::uint32_t vertexCount, std::uint32_t startVertex)
{
    // Enter comes first, so a draw that CheckDraw refuses shows up among the calls but not among
    // the work.
    if (Enter("Draw", vertexCount, startVertex) && CheckDraw(startVertex, vertexCount, 0, 0, false))
        Count(DAL_DX11_CommandLog::Kind::Draw, vertexCount, 1);
}

void DAL_DX11_Commandbuffer::DrawInstanced(std::uint32_t vertexCount, std::uint32_t startVertex,
                                           std::uint32_t instanceCount)
{
    // The instance count plays no part in the check, since all streams are measured by vertices
    // alone.
    if (Enter("DrawInstanced", vertexCount, startVertex, instanceCount) &&
        CheckDraw(startVertex, vertexCount, 0, 0, false))
        Count(DAL_DX11_CommandLog::Kind::DrawInstanced, vertexCount, instanceCount);
}

void DAL_DX11_Commandbuffer::DrawIndexed(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex)
{
    // The vertex range is passed as 0, 0 because it isn't known without reading the indices.
    if (Enter("DrawIndexed", indexCount, startIndex, baseVertex) && CheckDraw(0, 0, startIndex, indexCount, true))
        Count(DAL_DX11_CommandLog::Kind::DrawIndexed, indexCount, 1);
}

void DAL_DX11_Commandbuffer::DrawIndexedInstanced(std::uint32_t indexCount, std::uint32_t startIndex,
                                                  std::int32_t baseVertex, std::uint32_t instanceCount)
{
    if (Enter("DrawIndexedInstanced", indexCount, startIndex, baseVertex, instanceCount) &&
        CheckDraw(0, 0, startIndex, indexCount, true))
        Count(DAL_DX11_CommandLog::Kind::DrawIndexedInstanced, indexCount, instanceCount);
}

void DAL_DX11_Commandbuffer::Dispatch(std::uint32_t countX, std::uint32_t countY, std::uint32_t countZ)
{
    // Needs a compute shader but no framebuffer, and does not go through CheckDraw or Count.
    if (!Enter("Dispatch", countX, countY, countZ) || !computeShader_)
        return;
    // The block in slot 0 binds the unordered-access views, which go again
    // once the work is issued.
    BindConstants(kCompute);
    context_->Dispatch(countX, countY, countZ);
    UnbindComputeViews();
    // The entry's count holds only countX, so the other two go into the hash: 8 x 4 x 1 and 8 x 1
    // x 4 differ there. The entry has one instance and no primitives, so a dispatch adds nothing
    // to the primitive count.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    Mix(hash, reinterpret_cast<std::uintptr_t>(computeShader_.Get()));
    Mix(hash, countY);
    Mix(hash, countZ);
    Log().AddWork({DAL_DX11_CommandLog::Kind::Dispatch, countX, 1, 0, hash});
}

// ---- fences and deferred buffers ----

DAL_Commandbuffer::Fence DAL_DX11_Commandbuffer::InsertFence()
{
    // A thread that does not own the buffer gets null instead of a token.
    if (!Enter("InsertFence"))
        return nullptr;
    ApplyAndFlush();
    // Any non-null token will do; it owns nothing, so deleting it is free.
    return this;
}

void DAL_DX11_Commandbuffer::DeleteFence(Fence fence)
{
    // The token is the command buffer itself, so it must not be freed here.
    Enter("DeleteFence", static_cast<const void*>(fence));
}

void DAL_DX11_Commandbuffer::WaitFence(Fence fence)
{
    // Logged only; it does not block.
    Enter("WaitFence", static_cast<const void*>(fence));
}

// Plays a deferred buffer's recorded work on this immediate one. The calling thread has to own
// both buffers. Enter logs the call before the deferred entries are appended, so in the device's
// log they follow the call that ran them.
void DAL_DX11_Commandbuffer::Execute(DAL_DX11_Commandbuffer& deferred)
{
    if (!Enter("ExecuteCommandbuffer", static_cast<const void*>(&deferred)) || deferred_ || !deferred.deferred_ ||
        !deferred.IsOwner())
        return;
    // Closes the recording and takes it out of the deferred context. If no list comes back, the
    // method stops here and the deferred log keeps its entries.
    const std::shared_ptr<d3d11::CommandList> list = deferred.context_->FinishCommandList(true);
    if (list == nullptr)
        return;
    context_->ExecuteCommandList(*list, true);
    // Both buffers are marked dirty so that the next Apply on either binds its constants again
    // instead of relying on what the contexts hold after the list has run.
    dirty_ = true;
    deferred.dirty_ = true;
    device_.GetCommandLog().Append(deferred.recorded_);
    // Cleared only after the copy, so the next recording starts empty and its entries are not
    // added twice.
    deferred.recorded_.Clear();
}
