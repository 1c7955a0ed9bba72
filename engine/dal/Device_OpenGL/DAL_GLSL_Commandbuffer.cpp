/*
 * Turns the engine's drawing calls into GL calls on a context that the calling thread must own;
 * setters and draws from other threads are ignored. Most setters only store the wanted state, and
 * ApplyState later compares it with what GL last received and sends the difference. A draw needs
 * Acquire, a begun framebuffer and a linked program. It then runs through PrepareDraw, the binding
 * of the vertex input, the GL call and FinishDraw. Viewport and scissor are the exception: they
 * reach GL at once and are not tracked.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Commandbuffer.h"

#include "dal/Device_OpenGL/DAL_GLSL_BlendState.h"
#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_ConstantBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_DepthStencilState.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceInfo.h"
#include "dal/Device_OpenGL/DAL_GLSL_Framebuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_IndexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_LinkedShader.h"
#include "dal/Device_OpenGL/DAL_GLSL_OcclusionQuery.h"
#include "dal/Device_OpenGL/DAL_GLSL_RasterizerState.h"
#include "dal/Device_OpenGL/DAL_GLSL_SamplerState.h"
#include "dal/Device_OpenGL/DAL_GLSL_StateGeneration.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureName.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexDeclaration.h"

#include <algorithm>

namespace
{
// The GL object behind an interface holder; null for an empty holder or an
// object of another device kind.
template <typename Gl, typename Interface>
Gl* AsGl(const RefHolder<Interface>& holder)
{
    // The cast is checked at run time, so callers must expect null even from a filled holder.
    return dynamic_cast<Gl*>(holder.Get());
}

template <typename T>
void Replace(RefHolder<T>& holder, T* object)
{
    if (holder.Get() != object)
        holder.Assign(object);
}

// States are frozen by their first use.
template <typename State>
void LockState(State* state)
{
    // Null is accepted because AsGl may find no GL object, and a state that is already created is
    // not created twice.
    if (state != nullptr && !state->IsCreated())
        state->Create();
}

// As an array the colour can be compared whole with == and handed to GL through data().
std::array<float, 4> FactorOf(const DAL_Colour& colour)
{
    return {colour.red, colour.green, colour.blue, colour.alpha};
}

// On false, mode keeps the caller's value and the caller must not draw.
bool ModeOf(std::uint32_t type, GLenum& mode)
{
    switch (type)
    {
    case DAL_PRIMITIVE_POINTS:
        mode = GL_POINTS;
        return true;
    case DAL_PRIMITIVE_LINES:
        mode = GL_LINES;
        return true;
    case DAL_PRIMITIVE_LINE_STRIP:
        mode = GL_LINE_STRIP;
        return true;
    case DAL_PRIMITIVE_TRIANGLES:
        mode = GL_TRIANGLES;
        return true;
    case DAL_PRIMITIVE_TRIANGLE_STRIP:
        mode = GL_TRIANGLE_STRIP;
        return true;
    default:
        return false;
    }
}

// Whole primitives that count vertices or indices make; a strip's first
// vertices only start it.
std::uint64_t PrimitivesOf(std::uint32_t type, std::uint32_t count)
{
    switch (type)
    {
    case DAL_PRIMITIVE_LINES:
        return count / 2;
    case DAL_PRIMITIVE_LINE_STRIP:
        return count >= 2 ? count - 1 : 0;
    case DAL_PRIMITIVE_TRIANGLES:
        return count / 3;
    case DAL_PRIMITIVE_TRIANGLE_STRIP:
        // The guard keeps the unsigned subtraction from wrapping when a strip is too short. Seven
        // vertices make 5 triangles as a strip but only 2 as a plain list, where the seventh is
        // left over.
        return count >= 3 ? count - 2 : 0;
    default:
        return count;
    }
}

// Byte size and GL type of the indices of an index format; false for
// formats GL cannot draw from.
bool IndexTypeOf(DAL_FormatWord format, std::uint32_t& size, GLenum& type)
{
    switch (DAL_FormatValue(format))
    {
    case DAL_FORMAT_R16_UINT:
        size = 2;
        type = GL_UNSIGNED_SHORT;
        return true;
    case DAL_FORMAT_R32_UINT:
        size = 4;
        type = GL_UNSIGNED_INT;
        return true;
    default:
        return false;
    }
}
} // namespace

// The device hands out its states through interface holders, so each is cast to its GL type before
// it is kept. A default that could not be made stays null; LockState tolerates that and
// ApplyRenderStates skips it.
DAL_GLSL_Commandbuffer::DAL_GLSL_Commandbuffer(DAL_GLSL_Device& device, DAL_GLSL_ContextProvider& provider,
                                               DAL_GLSL_Context context)
    : device_(device), owner_(provider, context)
{
    RefHolder<DAL_RasterizerState> rasterizer;
    RefHolder<DAL_DepthStencilState> depthStencil;
    RefHolder<DAL_BlendState> blend;
    RefHolder<DAL_SamplerState> sampler;
    device_.CreateRasterizerState(&rasterizer);
    device_.CreateDepthStencilState(&depthStencil);
    device_.CreateBlendState(&blend);
    device_.CreateSamplerState(&sampler);
    defaultRasterizer_.Assign(AsGl<DAL_GLSL_RasterizerState>(rasterizer));
    defaultDepthStencil_.Assign(AsGl<DAL_GLSL_DepthStencilState>(depthStencil));
    defaultBlend_.Assign(AsGl<DAL_GLSL_BlendState>(blend));
    defaultSampler_.Assign(AsGl<DAL_GLSL_SamplerState>(sampler));
    LockState(defaultRasterizer_.Get());
    LockState(defaultDepthStencil_.Get());
    LockState(defaultBlend_.Get());
    LockState(defaultSampler_.Get());
    device_.GetCommandbuffers().Add(this);
}

DAL_GLSL_Commandbuffer::~DAL_GLSL_Commandbuffer()
{
    ResetState(true);
    device_.GetCommandbuffers().Remove(this);
}

bool DAL_GLSL_Commandbuffer::Acquire()
{
    // Any result but Acquired becomes false, so a caller cannot tell the reasons for a failure
    // apart.
    return owner_.TryAcquire() == DAL_GLSL_ContextOwner::Result::Acquired;
}

bool DAL_GLSL_Commandbuffer::AcquireWaiting()
{
    return owner_.Acquire() == DAL_GLSL_ContextOwner::Result::Acquired;
}

void DAL_GLSL_Commandbuffer::Unacquire()
{
    owner_.Release();
}

void DAL_GLSL_Commandbuffer::Flush()
{
    if (!IsOwner())
        return;
    // Pending state goes out first; otherwise changes stored by the setters would still be waiting
    // here after the flush.
    ApplyState();
    glFlush();
}

void DAL_GLSL_Commandbuffer::Finish()
{
    if (!IsOwner())
        return;
    ApplyState();
    glFinish();
}

void DAL_GLSL_Commandbuffer::BeginQuery(const RefHolder<DAL_OcclusionQuery>& query)
{
    auto* glQuery = AsGl<DAL_GLSL_OcclusionQuery>(query);
    if (IsOwner() && glQuery != nullptr)
        glQuery->Begin(this);
}

void DAL_GLSL_Commandbuffer::EndQuery(const RefHolder<DAL_OcclusionQuery>& query)
{
    auto* glQuery = AsGl<DAL_GLSL_OcclusionQuery>(query);
    // The sample count comes from the framebuffer that is begun now, so a query has to end before
    // EndFramebuffer. After it the count passed would be 1, whatever the target had.
    if (IsOwner() && glQuery != nullptr)
        glQuery->End(this, framebuffer_ ? framebuffer_->GetSampleCount() : 1);
}

void DAL_GLSL_Commandbuffer::SetViewport(const DAL_Rect& rectangle, float minDepth, float maxDepth)
{
    if (!IsOwner())
        return;
    // GL wants a width and height, not a far corner: left 10 and right 650 give a width of 640.
    // The value is not remembered, so ResetState does not bring an earlier viewport back.
    glViewport(rectangle.left, rectangle.top, rectangle.right - rectangle.left, rectangle.bottom - rectangle.top);
    glDepthRange(minDepth, maxDepth);
    DAL_GLSL_ClearErrors();
}

void DAL_GLSL_Commandbuffer::SetScissorRect(const DAL_Rect& rectangle)
{
    if (!IsOwner())
        return;
    glScissor(rectangle.left, rectangle.top, rectangle.right - rectangle.left, rectangle.bottom - rectangle.top);
    DAL_GLSL_ClearErrors();
}

void DAL_GLSL_Commandbuffer::GenerateMips(const RefHolder<DAL_Texture>& texture)
{
    auto* name = AsGl<DAL_GLSL_TextureName>(texture);
    if (!IsOwner() || name == nullptr)
        return;
    GLenum target = GL_TEXTURE_2D;
    // One-dimensional textures share the 2D target with two-dimensional ones. Other kinds return
    // before any GL state or applied state is touched.
    switch (texture->GetKind())
    {
    case DAL_KIND_TEXTURE1D:
    case DAL_KIND_TEXTURE2D:
        break;
    case DAL_KIND_TEXTURE3D:
        target = GL_TEXTURE_3D;
        break;
    case DAL_KIND_TEXTURECUBE:
        target = GL_TEXTURE_CUBE_MAP;
        break;
    default:
        return;
    }
    // Unit 0 changes below: the next apply binds the program's textures again.
    ForgetAppliedState();
    DAL_GLSL_ClearErrors();
    glActiveTexture(GL_TEXTURE0);
    const GLuint glTexture = name->GetGLTexture();
    glBindTexture(target, glTexture);
    // Name 0 means GL's default texture, not one of the engine's, so no mip levels are generated
    // for it.
    if (glTexture != 0)
        glGenerateMipmap(target);
    DAL_GLSL_ClearErrors();
    glBindTexture(target, 0);
}

void DAL_GLSL_Commandbuffer::SetBlendState(const RefHolder<DAL_BlendState>& state, const DAL_Colour& blendFactor)
{
    if (!IsOwner())
        return;
    auto* glState = AsGl<DAL_GLSL_BlendState>(state);
    const std::array<float, 4> factor = FactorOf(blendFactor);
    // The state and the factor are checked separately: a new factor with the same state object
    // must still mark the state dirty, and only when both are unchanged is there nothing to do. A
    // null state is stored as such, and ApplyRenderStates then falls back to the default.
    if (glState != blend_.Get())
    {
        blend_.Assign(glState);
        LockState(glState);
    }
    else if (factor == blendFactor_)
    {
        return;
    }
    dirty_ = true;
    blendFactor_ = factor;
}

void DAL_GLSL_Commandbuffer::SetDepthStencilState(const RefHolder<DAL_DepthStencilState>& state,
                                                  std::uint8_t stencilReference)
{
    if (!IsOwner())
        return;
    auto* glState = AsGl<DAL_GLSL_DepthStencilState>(state);
    // The reference value is an argument of the state's Apply, so a change of it alone also has to
    // reach GL.
    if (glState == depthStencil_.Get() && stencilReference == stencilReference_)
        return;
    if (glState != depthStencil_.Get())
    {
        depthStencil_.Assign(glState);
        LockState(glState);
    }
    dirty_ = true;
    stencilReference_ = stencilReference;
}

void DAL_GLSL_Commandbuffer::SetRasterizerState(const RefHolder<DAL_RasterizerState>& state)
{
    if (!IsOwner())
        return;
    auto* glState = AsGl<DAL_GLSL_RasterizerState>(state);
    if (glState == rasterizer_.Get())
        return;
    rasterizer_.Assign(glState);
    LockState(glState);
    dirty_ = true;
}

// Puts the stored state back to the values a new command buffer starts with. No render state is
// sent from here; the defaults reach GL with the next apply. With releaseFramebuffer false the
// framebuffer stays begun, so a caller can reset between draws to the same target.
void DAL_GLSL_Commandbuffer::ResetState(bool releaseFramebuffer)
{
    if (!IsOwner())
        return;
    UnbindResources();
    program_.Release();
    layout_.Release();
    rasterizer_.Release();
    blend_.Release();
    depthStencil_.Release();
    if (framebuffer_ && releaseFramebuffer)
    {
        // End is called only while the framebuffer is still bound, but the reference is dropped
        // either way.
        if (framebuffer_->IsBound())
            framebuffer_->End();
        framebuffer_.Release();
    }
    indexBuffer_.Release();
    indexOffset_ = 0;
    ClearStreams(0);
    blendFactor_ = {1.0f, 1.0f, 1.0f, 1.0f};
    stencilReference_ = 255;
    constantsStale_ = true;
    primitiveType_ = DAL_PRIMITIVE_TRIANGLES;
    ForgetAppliedState();
}

void DAL_GLSL_Commandbuffer::UnbindResources()
{
    if (!IsOwner())
        return;
    constants_.Release();
    ForgetAppliedState();
    // The units are not emptied here. The flag makes the next BeginFramebuffer do it, so several
    // calls in a row cost one pass over the units.
    texturesBound_ = true;
}

void DAL_GLSL_Commandbuffer::SetLinkedShader(const RefHolder<DAL_LinkedShader>& shader)
{
    if (!IsOwner())
        return;
    auto* program = AsGl<DAL_GLSL_LinkedShader>(shader);
    if (program == program_.Get())
        return;
    program_.Assign(program);
    // A new program goes through the full dirty path, because the constants must be sent again
    // after glUseProgram even when their values have not moved.
    dirty_ = true;
}

void DAL_GLSL_Commandbuffer::SetLinkedConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer)
{
    if (!IsOwner() || slot != 0)
        return;
    auto* constants = AsGl<DAL_GLSL_ConstantBuffer>(buffer);
    if (constants == constants_.Get())
        return;
    constants_.Assign(constants);
    // Only the constants are marked, not dirty_: the next apply can then bind this buffer without
    // sending the program and the render states again.
    constantsStale_ = true;
}

void DAL_GLSL_Commandbuffer::SetVertexDeclaration(const RefHolder<DAL_VertexDeclaration>& declaration)
{
    if (!IsOwner())
        return;
    auto* layout = AsGl<DAL_GLSL_VertexDeclaration>(declaration);
    if (layout == layout_.Get())
        return;
    layout_.Assign(layout);
    dirty_ = true;
}

void DAL_GLSL_Commandbuffer::SetVertexBuffer(const RefHolder<DAL_VertexBuffer>& buffer, std::uint32_t offset,
                                             std::uint32_t stride)
{
    // A single buffer goes to stream 0, and the call below empties the streams after it.
    SetVertexBuffers(&buffer, 1, &offset, &stride);
}

void DAL_GLSL_Commandbuffer::SetVertexBuffers(const RefHolder<DAL_VertexBuffer>* buffers, std::uint32_t count,
                                              const std::uint32_t* offsets, const std::uint32_t* strides)
{
    // A bad count or a null array leaves the earlier streams in place; nothing is cleared.
    if (!IsOwner() || count < 1 || count > kStreamCount || buffers == nullptr || offsets == nullptr ||
        strides == nullptr)
        return;
    // The call replaces the whole set: with a count of 2, streams 0 and 1 are filled and
    // ClearStreams(2) empties the rest. Holder and raw pointer must change together, or streams_
    // could point to a buffer that nothing keeps alive. dirty_ is not needed, since each draw
    // passes streams_ to BindVertexInput.
    for (std::uint32_t stream = 0; stream < count; ++stream)
    {
        auto* buffer = AsGl<DAL_GLSL_VertexBuffer>(buffers[stream]);
        Replace(streamHolders_[stream], buffer);
        streams_.buffers[stream] = buffer;
        streams_.offsets[stream] = offsets[stream];
        streams_.strides[stream] = strides[stream];
    }
    ClearStreams(count);
}

void DAL_GLSL_Commandbuffer::ClearStreams(std::uint32_t first)
{
    for (std::uint32_t stream = first; stream < kStreamCount; ++stream)
    {
        streamHolders_[stream].Release();
        streams_.buffers[stream] = nullptr;
        streams_.offsets[stream] = 0;
        streams_.strides[stream] = 0;
    }
}

void DAL_GLSL_Commandbuffer::SetIndexBuffer(const RefHolder<DAL_IndexBuffer>& buffer, std::uint32_t byteOffset)
{
    if (!IsOwner())
        return;
    // The offset is in bytes and is stored even when the buffer stays the same.
    // DrawIndexedInstanced adds it to the start index's byte position.
    indexOffset_ = byteOffset;
    Replace(indexBuffer_, AsGl<DAL_GLSL_IndexBuffer>(buffer));
}

bool DAL_GLSL_Commandbuffer::BeginFramebuffer(const RefHolder<DAL_Framebuffer>& framebuffer, bool clearColour,
                                              bool clearDepth, bool clearStencil, float depth, std::uint8_t stencil,
                                              const DAL_Colour* colours)
{
    auto* glFramebuffer = AsGl<DAL_GLSL_Framebuffer>(framebuffer);
    // Framebuffers do not nest: a second begin fails until EndFramebuffer has released the first.
    if (!IsOwner() || framebuffer_ || glFramebuffer == nullptr)
        return false;
    if (!glFramebuffer->IsBackbuffer() && !glFramebuffer->Validate())
        return false;
    if (glFramebuffer->IsBound())
        return false;
    // A texture still bound to a unit could be an attachment of the new framebuffer, and GL leaves
    // sampling from the texture being drawn to undefined. The units are therefore emptied before
    // Begin.
    if (texturesBound_)
        UnbindTextureUnits();
    framebuffer_.Assign(glFramebuffer);
    // Begin also sets the viewport to the whole framebuffer, through this.
    if (glFramebuffer->Begin(this, clearColour, clearDepth, clearStencil, depth, stencil, colours))
        return true;
    // The holder is emptied again after a failed begin, so that draws are refused and a later
    // begin is not taken for a nested one.
    framebuffer_.Release();
    return false;
}

void DAL_GLSL_Commandbuffer::UnbindTextureUnits()
{
    DAL_GLSL_ClearErrors();
    // A negative unit count is raised to 0 first; converted to the unsigned GLenum it would become
    // a huge loop bound.
    const auto units = static_cast<GLenum>(std::max(device_.GetTextureUnits(), 0));
    for (GLenum unit = 0; unit < units; ++unit)
    {
        // Each unit has a separate binding for each target, so all three targets used here are
        // cleared on it.
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindTexture(GL_TEXTURE_3D, 0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
    // Unit 0 is made active again, so code that binds without choosing a unit does not land on the
    // last one.
    glActiveTexture(GL_TEXTURE0);
    DAL_GLSL_ClearErrors();
    texturesBound_ = false;
}

void DAL_GLSL_Commandbuffer::EndFramebuffer()
{
    if (!IsOwner() || !framebuffer_)
        return;
    framebuffer_->End();
    framebuffer_.Release();
}

void DAL_GLSL_Commandbuffer::BeginBackbuffer(std::uint32_t, bool clearColour, bool clearDepth, bool clearStencil,
                                             float depth, std::uint8_t stencil, const DAL_Colour& colour)
{
    if (!IsOwner())
        return;
    RefHolder<DAL_Framebuffer> backbuffer;
    // The result of the begin is not passed on: if a framebuffer is already begun, this call
    // changes nothing and the caller is not told.
    backbuffer.Assign(device_.GetInternalBackbuffer());
    // The window's framebuffer has one colour buffer: one colour is enough.
    BeginFramebuffer(backbuffer, clearColour, clearDepth, clearStencil, depth, stencil, &colour);
}

void DAL_GLSL_Commandbuffer::ClearColour(std::uint32_t attachment, std::uint32_t slice, const DAL_Colour& colour)
{
    if (IsOwner() && framebuffer_)
        framebuffer_->ClearColor(colour, attachment, slice);
}

bool DAL_GLSL_Commandbuffer::ClearColourChannels(std::uint32_t attachment, const DAL_Colour& colour,
                                                 std::uint32_t writeMask)
{
    // False covers a missing framebuffer as well as a clear that the framebuffer itself turned
    // down.
    return IsOwner() && framebuffer_ && framebuffer_->ClearColorChannels(colour, attachment, writeMask);
}

void DAL_GLSL_Commandbuffer::ClearDepthStencil(bool clearDepth, bool clearStencil, float depth, std::uint8_t stencil,
                                               std::uint32_t slice)
{
    if (IsOwner() && framebuffer_)
        framebuffer_->ClearDepthStencil(clearDepth, clearStencil, depth, stencil, slice);
}

void DAL_GLSL_Commandbuffer::SetPrimitiveType(DAL_PrimitiveType type)
{
    // The type is stored unchecked. ModeOf rejects an unsupported one when a draw comes, and that
    // draw is dropped.
    if (IsOwner())
        primitiveType_ = type;
}

bool DAL_GLSL_Commandbuffer::PrepareDraw()
{
    if (!IsOwner() || !framebuffer_)
        return false;
    // State is applied before the program is checked, so a draw without a program still sends its
    // pending state and then stops.
    ApplyState();
    return static_cast<bool>(program_);
}

void DAL_GLSL_Commandbuffer::FinishDraw(std::uint32_t count, std::uint32_t instances)
{
    DAL_GLSL_ClearErrors();
    program_->UnbindVertexInput();
    // The count covers all instances: 36 indices as triangles make 12 primitives, and 10 instances
    // of them add 120. The product is formed in 64 bits.
    device_.CountDraw(PrimitivesOf(primitiveType_, count) * instances);
}

void DAL_GLSL_Commandbuffer::Draw(std::uint32_t vertexCount, std::uint32_t startVertex)
{
    DrawInstanced(vertexCount, startVertex, 1);
}

void DAL_GLSL_Commandbuffer::DrawInstanced(std::uint32_t vertexCount, std::uint32_t startVertex,
                                           std::uint32_t instanceCount)
{
    GLenum mode = GL_TRIANGLES;
    // PrepareDraw comes first and also guarantees that program_ is set for the lines below.
    if (!PrepareDraw() || !ModeOf(primitiveType_, mode))
        return;
    program_->BindVertexInput(layout_.Get(), streams_);
    // The element buffer binding belongs to the bound vertex array in GL, so it is changed only
    // after the vertex input is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    DAL_GLSL_ClearErrors();
    glDrawArraysInstanced(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(vertexCount),
                          static_cast<GLsizei>(instanceCount));
    FinishDraw(vertexCount, instanceCount);
}

void DAL_GLSL_Commandbuffer::DrawIndexed(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex)
{
    DrawIndexedInstanced(indexCount, startIndex, baseVertex, 1);
}

void DAL_GLSL_Commandbuffer::DrawIndexedInstanced(std::uint32_t indexCount, std::uint32_t startIndex,
                                                  std::int32_t baseVertex, std::uint32_t instanceCount)
{
    GLenum mode = GL_TRIANGLES;
    std::uint32_t indexSize = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    // The tests run in this order because indexBuffer_ must be known to be set before its format
    // is read, and indexSize must be filled in before the byte range is worked out.
    if (!PrepareDraw() || !indexBuffer_ || !IndexTypeOf(indexBuffer_->GetFormat(), indexSize, indexType) ||
        !ModeOf(primitiveType_, mode))
        return;
    // GL reads indices from the buffer without bounds: a range past its end
    // draws nothing.
    const std::uint64_t first = std::uint64_t{startIndex} * indexSize + indexOffset_;
    // For 16-bit indices, start 6 and byte offset 100, first is 6 * 2 + 100 = 112. With 36 indices
    // the range ends at 112 + 72 = 184, which may equal the buffer size but not exceed it. The
    // 64-bit arithmetic keeps large starts and counts from wrapping into range.
    if (first + std::uint64_t{indexCount} * indexSize > indexBuffer_->GetSize())
        return;
    program_->BindVertexInput(layout_.Get(), streams_);
    // The name is fetched for every draw because the index buffer may have moved to another of its
    // copies since the last one.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_->GetCurrentName());
    DAL_GLSL_ClearErrors();
    // With an element buffer bound, GL takes the pointer argument as a byte offset into it.
    // baseVertex is added to each index after it is read, so the range check above does not cover
    // the vertices.
    glDrawElementsInstancedBaseVertex(mode, static_cast<GLsizei>(indexCount), indexType,
                                      reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first)),
                                      static_cast<GLsizei>(instanceCount), baseVertex);
    FinishDraw(indexCount, instanceCount);
}

DAL_Commandbuffer::Fence DAL_GLSL_Commandbuffer::InsertFence()
{
    // The sync functions may not exist without the feature, so each fence method asks for it
    // before calling them.
    if (!IsOwner() || !device_.HasFeatures(static_cast<std::uint32_t>(kDAL_GLSL_FeatureSync), 0))
        return nullptr;
    const GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    DAL_GLSL_ClearErrors();
    return fence;
}

void DAL_GLSL_Commandbuffer::DeleteFence(Fence fence)
{
    if (fence == nullptr || !IsOwner() || !device_.HasFeatures(static_cast<std::uint32_t>(kDAL_GLSL_FeatureSync), 0))
        return;
    glDeleteSync(static_cast<GLsync>(fence));
    DAL_GLSL_ClearErrors();
}

void DAL_GLSL_Commandbuffer::WaitFence(Fence fence)
{
    if (fence == nullptr || !IsOwner() || !device_.HasFeatures(static_cast<std::uint32_t>(kDAL_GLSL_FeatureSync), 0))
        return;
    // GL accepts only zero flags and GL_TIMEOUT_IGNORED here; the length of the wait is up to the
    // driver.
    glWaitSync(static_cast<GLsync>(fence), 0, GL_TIMEOUT_IGNORED);
    DAL_GLSL_ClearErrors();
}

void DAL_GLSL_Commandbuffer::WaitFenceOnCpu(Fence fence)
{
    if (fence == nullptr || !IsOwner() || !device_.HasFeatures(static_cast<std::uint32_t>(kDAL_GLSL_FeatureSync), 0))
        return;
    // The first wait sends the commands before the fence, so it is reached.
    constexpr GLuint64 kWaitSliceNanoseconds = 100'000'000;
    GLbitfield flags = GL_SYNC_FLUSH_COMMANDS_BIT;
    // Each wait lasts at most 0.1 seconds and is repeated only on a timeout. A signalled fence
    // ends the loop, and so does GL_WAIT_FAILED, so an error cannot keep the thread here.
    while (glClientWaitSync(static_cast<GLsync>(fence), flags, kWaitSliceNanoseconds) == GL_TIMEOUT_EXPIRED)
        flags = 0;
    DAL_GLSL_ClearErrors();
}

void DAL_GLSL_Commandbuffer::ApplyState()
{
    // Read first: a change made while binding is caught by the next apply.
    const std::uint32_t constantChanges = DAL_GetConstantChangeCounter();
    const std::uint32_t generation = DAL_GLSL_StateGeneration::Get();
    const bool constantsMoved =
        constantsStale_ || constantChanges != constantChangesSeen_ || generation != generationSeen_;
    // The dirty path sends the program, the constants and the render states. When only the
    // constants moved, the program is already in use and the shorter branch below is enough.
    if (dirty_)
    {
        DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
        DAL_GLSL_ClearErrors();
        // The program has to be in use before BindConstants, because glUniform calls write to the
        // current program. Without a program, 0 is set and ConstantsFitProgram keeps the constants
        // back.
        glUseProgram(program_ ? program_->GetGLProgram() : 0);
        DAL_GLSL_ClearErrors();
        if (ConstantsFitProgram())
            BindConstants();
        ApplyRenderStates();
        dirty_ = false;
    }
    else if (constantsMoved && ConstantsFitProgram())
    {
        BindConstants();
    }
    // Clearing the mark is right even when the constants did not fit: they can fit only after the
    // program or the buffer changes, and those setters mark dirty_ or constantsStale_ again.
    constantsStale_ = false;
    constantChangesSeen_ = constantChanges;
    generationSeen_ = generation;
}

// A buffer made by another program would send its values to the wrong
// uniform locations.
bool DAL_GLSL_Commandbuffer::ConstantsFitProgram() const
{
    // The programs are compared by address, so a buffer made for another program object is refused
    // even if both have the same uniforms.
    return program_ && constants_ && &constants_->GetProgram() == program_.Get();
}

void DAL_GLSL_Commandbuffer::BindConstants()
{
    constants_->BindTextures(defaultSampler_.Get());
    constants_->UploadValues();
}

void DAL_GLSL_Commandbuffer::ApplyRenderStates()
{
    DAL_GLSL_BlendState* blend = blend_ ? blend_.Get() : defaultBlend_.Get();
    DAL_GLSL_DepthStencilState* depthStencil = depthStencil_ ? depthStencil_.Get() : defaultDepthStencil_.Get();
    DAL_GLSL_RasterizerState* rasterizer = rasterizer_ ? rasterizer_.Get() : defaultRasterizer_.Get();
    // States are compared by content, so two objects with equal settings cause one Apply. An empty
    // applied holder makes the test fail at once, which is how ForgetAppliedState forces a resend.
    // The factor counts too: the same state with a new factor is applied again.
    if (blend != nullptr &&
        !(appliedBlend_ && appliedBlend_->Equals(*blend) && appliedBlendFactor_ == blendFactor_))
    {
        appliedBlend_.Assign(blend);
        appliedBlendFactor_ = blendFactor_;
        blend->Apply(blendFactor_.data());
    }
    if (depthStencil != nullptr && !(appliedDepthStencil_ && appliedDepthStencil_->Equals(*depthStencil) &&
                                     appliedStencilReference_ == stencilReference_))
    {
        // The reference value is recorded with the state, since both went to GL in the same Apply
        // and either can call for the next one.
        appliedDepthStencil_.Assign(depthStencil);
        appliedStencilReference_ = stencilReference_;
        depthStencil->Apply(stencilReference_);
    }
    if (rasterizer != nullptr && !(appliedRasterizer_ && appliedRasterizer_->Equals(*rasterizer)))
    {
        appliedRasterizer_.Assign(rasterizer);
        rasterizer->Apply();
    }
    DAL_GLSL_ClearErrors();
}

// Emptying the three holders is what forces the resend, as the comparisons in ApplyRenderStates
// look at them first; the cleared factor and reference do not matter by themselves. dirty_ is
// needed as well, because without it ApplyState would not reach those comparisons.
void DAL_GLSL_Commandbuffer::ForgetAppliedState()
{
    appliedRasterizer_.Release();
    appliedBlend_.Release();
    appliedDepthStencil_.Release();
    appliedBlendFactor_ = {};
    appliedStencilReference_ = 0;
    dirty_ = true;
}
