#include "dal/Device_DX11/DAL_DX11_Commandbuffer.h"

#include "core/HashId.h"
#include "core/Platform.h"
#include "dal/DAL_DXGIFormats.h"
#include "dal/Device_DX11/DAL_DX11_ConstantBuffer.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_Framebuffer.h"
#include "dal/Device_DX11/DAL_DX11_IndexBuffer.h"
#include "dal/Device_DX11/DAL_DX11_OcclusionQuery.h"
#include "dal/Device_DX11/DAL_DX11_Shader.h"
#include "dal/Device_DX11/DAL_DX11_StructuredBuffer.h"
#include "dal/Device_DX11/DAL_DX11_VertexBuffer.h"
#include "dal/Device_DX11/DAL_DX11_VertexDeclaration.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace
{
std::uint64_t CallerThreadId()
{
    thread_local const std::uint64_t id = Platform::GetCurrentThreadId();
    return id;
}

// Vertices per counted primitive of each primitive type.
constexpr std::uint32_t kDivisors[] = {1, 2, 1, 3, 1};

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
    for (const DAL_ShaderParameter& attribute : code.GetTables().attributes)
    {
        const char* semantic = attribute.semantic.CStr();
        if (strncasecmp(semantic, "SV_", 3) == 0)
            continue;
        const DAL_VertexElement* elements = declaration.GetElements();
        const DAL_VertexElement* end = elements + declaration.GetElementCount();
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
    hash = (hash ^ static_cast<std::uint64_t>(value)) * 0x100000001B3ull;
}
} // namespace

DAL_DX11_Commandbuffer::DAL_DX11_Commandbuffer(DAL_DX11_Device& device, std::shared_ptr<d3d11::DeviceContext> context)
    : device_(device), context_(std::move(context))
{
    device_.CreateStructuredBuffer(&staging_, kStagingBytes / 4, 4, false, true, 1, 0, nullptr);
}

DAL_DX11_Commandbuffer::~DAL_DX11_Commandbuffer()
{
    ResetState(true);
}

bool DAL_DX11_Commandbuffer::IsOwner() const
{
    return GetOwnerThread() == CallerThreadId();
}

bool DAL_DX11_Commandbuffer::Acquire()
{
    const std::uint64_t self = CallerThreadId();
    std::uint64_t expected = 0;
    return owner_.compare_exchange_strong(expected, self, std::memory_order_acq_rel) || expected == self;
}

void DAL_DX11_Commandbuffer::Unacquire()
{
    std::uint64_t expected = CallerThreadId();
    owner_.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
}

void DAL_DX11_Commandbuffer::Log(const char* call)
{
    DAL_DX11_CommandLog& log = device_.GetCommandLog();
    if (log.IsRecordingCalls())
        log.AddCall(call);
}

void DAL_DX11_Commandbuffer::LogOwned(const char* call)
{
    if (IsOwner())
        Log(call);
}

void DAL_DX11_Commandbuffer::Flush()
{
    if (!IsOwner())
        return;
    Log("Flush");
    Apply();
}

void DAL_DX11_Commandbuffer::BeginQuery(const RefHolder<DAL_OcclusionQuery>& query)
{
    if (!IsOwner())
        return;
    if (auto* own = dynamic_cast<DAL_DX11_OcclusionQuery*>(query.Get()))
        own->Begin(context_);
}

void DAL_DX11_Commandbuffer::EndQuery(const RefHolder<DAL_OcclusionQuery>& query)
{
    if (!IsOwner())
        return;
    if (auto* own = dynamic_cast<DAL_DX11_OcclusionQuery*>(query.Get()))
        own->End(context_, framebuffer_ ? framebuffer_->GetSampleCount() : 1);
}

void DAL_DX11_Commandbuffer::SetViewport(const DAL_Rect& rectangle, float minDepth, float maxDepth)
{
    if (!IsOwner())
        return;
    const d3d11::Viewport viewport{static_cast<float>(rectangle.left), static_cast<float>(rectangle.top),
                                   static_cast<float>(rectangle.right - rectangle.left),
                                   static_cast<float>(rectangle.bottom - rectangle.top), minDepth, maxDepth};
    context_->RSSetViewports(1, &viewport);
}

void DAL_DX11_Commandbuffer::SetScissorRects(const DAL_Rect* rectangles, std::uint32_t count)
{
    if (!IsOwner() || rectangles == nullptr)
        return;
    scissorCount_ = std::min(count, kScissorRects);
    std::copy_n(rectangles, scissorCount_, scissors_.begin());
}

bool DAL_DX11_Commandbuffer::CopyBuffers(const DAL_DX11_BufferCopies* destination,
                                         const DAL_DX11_BufferCopies* source)
{
    if (!IsOwner() || destination == nullptr || source == nullptr || destination->IsLocked() || source->IsLocked() ||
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
    if (!IsOwner() || destination == nullptr || source == nullptr || destination->IsLocked() || source->IsLocked() ||
        destination->GetCurrent() == nullptr || source->GetCurrent() == nullptr)
        return false;
    if (std::uint64_t{destinationOffset} + size > destination->GetSize() ||
        std::uint64_t{sourceOffset} + size > source->GetSize())
        return false;
    const d3d11::Box box{sourceOffset, 0, 0, sourceOffset + size, 1, 1};
    return context_->CopySubresourceRegion(*destination->GetCurrent(), 0, destinationOffset, 0, 0,
                                           *source->GetCurrent(), 0, &box);
}

bool DAL_DX11_Commandbuffer::CopyIndexBuffer(const RefHolder<DAL_IndexBuffer>& destination,
                                             const RefHolder<DAL_IndexBuffer>& source)
{
    return CopyBuffers(CopiesOf<DAL_DX11_IndexBuffer>(destination), CopiesOf<DAL_DX11_IndexBuffer>(source));
}

bool DAL_DX11_Commandbuffer::CopyVertexBuffer(const RefHolder<DAL_VertexBuffer>& destination,
                                              const RefHolder<DAL_VertexBuffer>& source)
{
    return CopyBuffers(CopiesOf<DAL_DX11_VertexBuffer>(destination), CopiesOf<DAL_DX11_VertexBuffer>(source));
}

bool DAL_DX11_Commandbuffer::CopyStructuredBuffer(const RefHolder<DAL_StructuredBuffer>& destination,
                                                  const RefHolder<DAL_StructuredBuffer>& source)
{
    return CopyBuffers(CopiesOf<DAL_DX11_StructuredBuffer>(destination),
                       CopiesOf<DAL_DX11_StructuredBuffer>(source));
}

bool DAL_DX11_Commandbuffer::CopyIndexBufferRegion(const RefHolder<DAL_IndexBuffer>& destination,
                                                   std::uint32_t destinationOffset,
                                                   const RefHolder<DAL_IndexBuffer>& source,
                                                   std::uint32_t sourceOffset, std::uint32_t size)
{
    return CopyBufferRegion(CopiesOf<DAL_DX11_IndexBuffer>(destination), destinationOffset,
                            CopiesOf<DAL_DX11_IndexBuffer>(source), sourceOffset, size);
}

bool DAL_DX11_Commandbuffer::CopyVertexBufferRegion(const RefHolder<DAL_VertexBuffer>& destination,
                                                    std::uint32_t destinationOffset,
                                                    const RefHolder<DAL_VertexBuffer>& source,
                                                    std::uint32_t sourceOffset, std::uint32_t size)
{
    return CopyBufferRegion(CopiesOf<DAL_DX11_VertexBuffer>(destination), destinationOffset,
                            CopiesOf<DAL_DX11_VertexBuffer>(source), sourceOffset, size);
}

bool DAL_DX11_Commandbuffer::CopyStructuredBufferRegion(const RefHolder<DAL_StructuredBuffer>& destination,
                                                        std::uint32_t destinationOffset,
                                                        const RefHolder<DAL_StructuredBuffer>& source,
                                                        std::uint32_t sourceOffset, std::uint32_t size)
{
    return CopyBufferRegion(CopiesOf<DAL_DX11_StructuredBuffer>(destination), destinationOffset,
                            CopiesOf<DAL_DX11_StructuredBuffer>(source), sourceOffset, size);
}

bool DAL_DX11_Commandbuffer::ReadStructuredBuffer(const RefHolder<DAL_StructuredBuffer>& buffer, void* destination,
                                                  std::uint32_t size)
{
    if (!IsOwner() || !buffer || destination == nullptr || buffer->GetSize() < size)
        return false;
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
    lastReadOwnStaging_ = size <= kStagingBytes;
    if (lastReadOwnStaging_)
        target = staging_;
    else
        device_.CreateStructuredBuffer(&target, size, 1, false, true, 1, 0, nullptr);
    if (!target || !CopyBufferRegion(CopiesOf<DAL_DX11_StructuredBuffer>(target), 0,
                                     CopiesOf<DAL_DX11_StructuredBuffer>(buffer), 0, size))
        return false;
    const void* mapped = target->Lock(2, 0);
    if (mapped == nullptr)
        return false;
    std::memcpy(destination, mapped, size);
    target->Unlock();
    return true;
}

void DAL_DX11_Commandbuffer::SetBlendState(const RefHolder<DAL_BlendState>& state, const DAL_Colour& blendFactor)
{
    if (!IsOwner())
        return;
    Log("SetBlendState");
    const bool sameFactor = blendFactor.red == blendFactor_.red && blendFactor.green == blendFactor_.green &&
                            blendFactor.blue == blendFactor_.blue && blendFactor.alpha == blendFactor_.alpha;
    if (state == blend_ && sameFactor)
        return;
    if (state && !state->IsCreated())
        state->Create();
    blend_ = state;
    blendFactor_ = blendFactor;
    dirty_ = true;
}

void DAL_DX11_Commandbuffer::SetDepthStencilState(const RefHolder<DAL_DepthStencilState>& state,
                                                  std::uint8_t stencilReference)
{
    LogOwned("SetDepthStencilState");
    if (!IsOwner() || (state == depthStencil_ && stencilReference == stencilReference_))
        return;
    if (state && !state->IsCreated())
        state->Create();
    depthStencil_ = state;
    stencilReference_ = stencilReference;
    dirty_ = true;
}

void DAL_DX11_Commandbuffer::SetRasterizerState(const RefHolder<DAL_RasterizerState>& state)
{
    LogOwned("SetRasterizerState");
    if (!IsOwner() || state == rasterizer_)
        return;
    if (state && !state->IsCreated())
        state->Create();
    rasterizer_ = state;
    dirty_ = true;
}

void DAL_DX11_Commandbuffer::ResetState(bool releaseFramebuffer)
{
    if (!IsOwner())
        return;
    UnbindResources();
    vertexShader_.Release();
    pixelShader_.Release();
    geometryShader_.Release();
    computeShader_.Release();
    declaration_.Release();
    rasterizer_.Release();
    blend_.Release();
    depthStencil_.Release();
    layouts_.clear();
    if (releaseFramebuffer)
        EndFramebuffer();
    indexBuffer_.Release();
    for (std::uint32_t stream = 0; stream < kStreamCount; ++stream)
    {
        streams_[stream].Release();
        offsets_[stream] = 0;
        strides_[stream] = 0;
    }
    blendFactor_ = {1.0f, 1.0f, 1.0f, 1.0f};
    stencilReference_ = 255;
    dirty_ = true;
    constantStamp_ = -1;
    indexOffset_ = 0;
    primitiveType_ = DAL_PRIMITIVE_TRIANGLES;
    scissorCount_ = 0;
}

void DAL_DX11_Commandbuffer::UnbindResources()
{
    if (!IsOwner())
        return;
    Log("UnbindResources");
    using Bindings = d3d11::StageBindings;
    const std::array<std::shared_ptr<d3d11::Buffer>, Bindings::kConstantBufferSlots> noBuffers{};
    const std::array<std::shared_ptr<d3d11::ShaderResourceView>, Bindings::kResourceSlots> noViews{};
    const std::array<const d3d11::SamplerState*, Bindings::kSamplerSlots> noSamplers{};
    for (std::uint32_t stage = 0; stage < kStageCount; ++stage)
    {
        for (RefHolder<DAL_ConstantBuffer>& buffer : constants_[stage])
            buffer.Release();
        Bindings& bindings = context_->Bindings(static_cast<d3d11::ShaderStage>(stage));
        bindings.SetConstantBuffers(0, Bindings::kConstantBufferSlots, noBuffers.data());
        bindings.SetShaderResources(0, Bindings::kResourceSlots, noViews.data());
        bindings.SetSamplers(0, Bindings::kSamplerSlots, noSamplers.data());
    }
    dirty_ = true;
}

template <typename Shader>
void DAL_DX11_Commandbuffer::SetShader(RefHolder<Shader>& stored, const RefHolder<Shader>& shader)
{
    if (!IsOwner() || stored == shader)
        return;
    stored = shader;
    dirty_ = true;
}

void DAL_DX11_Commandbuffer::SetVertexShader(const RefHolder<DAL_VertexShader>& shader)
{
    LogOwned("SetVertexShader");
    if (IsOwner() && shader != vertexShader_)
        layouts_.clear();
    SetShader(vertexShader_, shader);
}

void DAL_DX11_Commandbuffer::SetPixelShader(const RefHolder<DAL_PixelShader>& shader)
{
    LogOwned("SetPixelShader");
    SetShader(pixelShader_, shader);
}

void DAL_DX11_Commandbuffer::SetGeometryShader(const RefHolder<DAL_GeometryShader>& shader)
{
    LogOwned("SetGeometryShader");
    SetShader(geometryShader_, shader);
}

void DAL_DX11_Commandbuffer::SetComputeShader(const RefHolder<DAL_ComputeShader>& shader)
{
    SetShader(computeShader_, shader);
}

void DAL_DX11_Commandbuffer::SetVertexDeclaration(const RefHolder<DAL_VertexDeclaration>& declaration)
{
    SetShader(declaration_, declaration);
}

void DAL_DX11_Commandbuffer::SetConstantBuffer(Stage stage, std::uint32_t slot,
                                               const RefHolder<DAL_ConstantBuffer>& buffer)
{
    if (!IsOwner() || slot >= kConstantSlots)
        return;
    constants_[stage][slot] = buffer;
    constantStamp_ = 0;
}

void DAL_DX11_Commandbuffer::SetVertexConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer)
{
    LogOwned("SetVertexConstantBuffer");
    SetConstantBuffer(kVertex, slot, buffer);
}

void DAL_DX11_Commandbuffer::SetPixelConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer)
{
    LogOwned("SetPixelConstantBuffer");
    SetConstantBuffer(kPixel, slot, buffer);
}

void DAL_DX11_Commandbuffer::SetGeometryConstantBuffer(std::uint32_t slot,
                                                       const RefHolder<DAL_ConstantBuffer>& buffer)
{
    LogOwned("SetGeometryConstantBuffer");
    SetConstantBuffer(kGeometry, slot, buffer);
}

void DAL_DX11_Commandbuffer::SetComputeConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer)
{
    SetConstantBuffer(kCompute, slot, buffer);
}

void DAL_DX11_Commandbuffer::SetVertexBuffer(const RefHolder<DAL_VertexBuffer>& buffer, std::uint32_t offset,
                                             std::uint32_t stride)
{
    SetVertexBuffers(&buffer, 1, &offset, &stride);
}

void DAL_DX11_Commandbuffer::SetVertexBuffers(const RefHolder<DAL_VertexBuffer>* buffers, std::uint32_t count,
                                              const std::uint32_t* offsets, const std::uint32_t* strides)
{
    if (!IsOwner() || count == 0 || count > kStreamCount || buffers == nullptr || offsets == nullptr ||
        strides == nullptr)
        return;
    for (std::uint32_t stream = 0; stream < kStreamCount; ++stream)
    {
        const bool given = stream < count;
        streams_[stream] = given ? buffers[stream] : RefHolder<DAL_VertexBuffer>();
        offsets_[stream] = given ? offsets[stream] : 0;
        strides_[stream] = given ? strides[stream] : 0;
    }
}

void DAL_DX11_Commandbuffer::SetIndexBuffer(const RefHolder<DAL_IndexBuffer>& buffer, std::uint32_t byteOffset)
{
    if (!IsOwner())
        return;
    indexBuffer_ = buffer;
    indexOffset_ = byteOffset;
}

bool DAL_DX11_Commandbuffer::BeginFramebuffer(const RefHolder<DAL_Framebuffer>& framebuffer, bool clearColour,
                                              bool clearDepth, bool clearStencil, float depth, std::uint8_t stencil,
                                              const DAL_Colour* colours)
{
    auto* own = dynamic_cast<DAL_DX11_Framebuffer*>(framebuffer.Get());
    if (!IsOwner() || framebuffer_ || own == nullptr || !own->Validate() || own->IsBegun())
        return false;
    if (!own->Begin(context_, clearColour, clearDepth, clearStencil, depth, stencil, colours, colours != nullptr ? 1 : 0))
        return false;
    framebuffer_.Assign(own);
    Log("BeginFramebuffer");
    const DAL_Rect whole{0, static_cast<std::int32_t>(own->GetWidth()), 0, static_cast<std::int32_t>(own->GetHeight())};
    SetViewport(whole, 0.0f, 1.0f);
    return true;
}

void DAL_DX11_Commandbuffer::EndFramebuffer()
{
    if (!IsOwner() || !framebuffer_)
        return;
    if (framebuffer_->IsBegun())
        framebuffer_->End();
    framebuffer_.Release();
    eye_ = 0;
    Log("EndFramebuffer");
}

void DAL_DX11_Commandbuffer::BeginBackbuffer(std::uint32_t eye, bool clearColour, bool clearDepth,
                                             bool clearStencil, float depth, std::uint8_t stencil,
                                             const DAL_Colour& colour)
{
    if (!IsOwner())
        return;
    eye_ = eye;
    const RefHolder<DAL_Framebuffer> backbuffer(device_.GetBackbufferFramebuffer());
    BeginFramebuffer(backbuffer, clearColour, clearDepth, clearStencil, depth, stencil, &colour);
}

void DAL_DX11_Commandbuffer::ClearColour(std::uint32_t attachment, std::uint32_t slice, const DAL_Colour& colour)
{
    if (!IsOwner() || !framebuffer_ || attachment >= d3d11::DeviceContext::kRenderTargetSlots || slice != 0)
        return;
    framebuffer_->ClearColourAttachment(*context_, attachment, slice, colour);
}

void DAL_DX11_Commandbuffer::ClearDepthStencil(bool clearDepth, bool clearStencil, float depth, std::uint8_t stencil,
                                               std::uint32_t slice)
{
    if (!IsOwner() || !framebuffer_ || slice != 0 || (!clearDepth && !clearStencil))
        return;
    framebuffer_->ClearDepth(*context_, clearDepth, clearStencil, depth, stencil, slice);
}

void DAL_DX11_Commandbuffer::SetPrimitiveType(DAL_PrimitiveType type)
{
    if (IsOwner())
        primitiveType_ = type;
}

void DAL_DX11_Commandbuffer::BindConstants(Stage stage)
{
    std::array<std::shared_ptr<d3d11::Buffer>, kConstantSlots> registers{};
    const auto d3dStage = static_cast<d3d11::ShaderStage>(stage);
    for (std::uint32_t slot = 0; slot < kConstantSlots; ++slot)
    {
        auto* block = dynamic_cast<DAL_DX11_ConstantBuffer*>(constants_[stage][slot].Get());
        if (block == nullptr)
            continue;
        block->Commit(*context_);
        // Blocks go to their own register, whatever slot they were set in.
        if (block->GetBindPoint() < kConstantSlots)
            registers[block->GetBindPoint()] = block->GetD3DBuffer();
        if (slot == 0)
            block->BindResources(*context_, d3dStage);
    }
    context_->Bindings(d3dStage).SetConstantBuffers(0, kConstantSlots, registers.data());
}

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
    constantStamp_ = counter;
}

bool DAL_DX11_Commandbuffer::CheckDraw(std::uint64_t firstVertex, std::uint64_t vertexCount, std::uint64_t firstIndex,
                                       std::uint64_t indexCount, bool indexed)
{
    if (!IsOwner() || !framebuffer_)
        return false;
    const auto* shader = dynamic_cast<const DAL_DX11_VertexShader*>(vertexShader_.Get());
    const auto* declaration = dynamic_cast<const DAL_DX11_VertexDeclaration*>(declaration_.Get());
    if (shader == nullptr || declaration == nullptr)
        return false;
    const DAL_DX11_ShaderCode& code = shader->GetCode();
    if (!DeclarationFeedsShader(*declaration, code))
        return false;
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
        const std::uint32_t needed = declaration->GetStride(stream);
        if (needed == 0)
            continue;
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
    return (indexSize == 2 || indexSize == 4) &&
           indexOffset_ + (firstIndex + indexCount) * indexSize <= indexBuffer_->GetSize();
}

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

void DAL_DX11_Commandbuffer::Count(DAL_DX11_CommandLog::Kind kind, std::uint32_t count, std::uint32_t instances)
{
    Apply();
    if (primitiveType_ > DAL_PRIMITIVE_TRIANGLE_STRIP)
        return;
    context_->Draw(count, 0);
    const std::uint64_t primitives = std::uint64_t{count / kDivisors[primitiveType_]} * instances;
    device_.CountDraw(primitives);
    device_.GetCommandLog().AddWork({kind, count, instances, primitives, HashState()});
}

void DAL_DX11_Commandbuffer::Draw(std::uint32_t vertexCount, std::uint32_t startVertex)
{
    if (CheckDraw(startVertex, vertexCount, 0, 0, false))
        Count(DAL_DX11_CommandLog::Kind::Draw, vertexCount, 1);
}

void DAL_DX11_Commandbuffer::DrawInstanced(std::uint32_t vertexCount, std::uint32_t startVertex,
                                           std::uint32_t instanceCount)
{
    if (CheckDraw(startVertex, vertexCount, 0, 0, false))
        Count(DAL_DX11_CommandLog::Kind::DrawInstanced, vertexCount, instanceCount);
}

void DAL_DX11_Commandbuffer::DrawIndexed(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t)
{
    if (CheckDraw(0, 0, startIndex, indexCount, true))
        Count(DAL_DX11_CommandLog::Kind::DrawIndexed, indexCount, 1);
}

void DAL_DX11_Commandbuffer::DrawIndexedInstanced(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t,
                                                  std::uint32_t instanceCount)
{
    if (CheckDraw(0, 0, startIndex, indexCount, true))
        Count(DAL_DX11_CommandLog::Kind::DrawIndexedInstanced, indexCount, instanceCount);
}

void DAL_DX11_Commandbuffer::Dispatch(std::uint32_t countX, std::uint32_t countY, std::uint32_t countZ)
{
    if (!IsOwner() || !computeShader_)
        return;
    BindConstants(kCompute);
    std::uint64_t hash = 0xCBF29CE484222325ull;
    Mix(hash, reinterpret_cast<std::uintptr_t>(computeShader_.Get()));
    Mix(hash, countY);
    Mix(hash, countZ);
    device_.GetCommandLog().AddWork({DAL_DX11_CommandLog::Kind::Dispatch, countX, 1, 0, hash});
}

DAL_Commandbuffer::Fence DAL_DX11_Commandbuffer::InsertFence()
{
    if (!IsOwner())
        return nullptr;
    Flush();
    // Any non-null token will do; it owns nothing, so deleting it is free.
    return this;
}

void DAL_DX11_Commandbuffer::DeleteFence(Fence)
{
}

void DAL_DX11_Commandbuffer::WaitFence(Fence)
{
}
