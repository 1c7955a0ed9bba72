#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_BlendState.h"
#include "dal/DAL_ConstantBuffer.h"
#include "dal/DAL_DepthStencilState.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_IndexBuffer.h"
#include "dal/DAL_OcclusionQuery.h"
#include "dal/DAL_RasterizerState.h"
#include "dal/DAL_ResourceView.h"
#include "dal/DAL_Shader.h"
#include "dal/DAL_StructuredBuffer.h"
#include "dal/DAL_Texture.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/DAL_VertexDeclaration.h"

#include <cstdint>

// A drawing context. One thread owns it at a time: every operation but
// Release, Acquire and GetOwnerThread does nothing (and answers false, 0 or
// null) for a thread that does not own it.
class DAL_Commandbuffer : public RefCounted
{
public:
    using Fence = void*;

    // Makes the caller the owner when the buffer is free; nothing when
    // another thread owns it (no waiting). True when the caller owns it
    // afterwards.
    virtual bool Acquire() = 0;
    virtual void Unacquire() = 0;
    // Id of the owning thread; 0 when free.
    virtual std::uint64_t GetOwnerThread() const = 0;
    virtual void Flush() = 0;
    virtual void Finish() = 0;
    virtual void BeginQuery(const RefHolder<DAL_OcclusionQuery>& query) = 0;
    virtual void EndQuery(const RefHolder<DAL_OcclusionQuery>& query) = 0;
    virtual void SetViewport(const DAL_Rect& rectangle, float minDepth, float maxDepth) = 0;
    virtual void SetScissorRect(const DAL_Rect& rectangle) = 0;
    virtual void SetScissorRects(const DAL_Rect* rectangles, std::uint32_t count) = 0;
    virtual bool CopyTexture(const RefHolder<DAL_Texture>& destination, const RefHolder<DAL_Texture>& source) = 0;
    virtual bool CopyTextureRegion(const RefHolder<DAL_Texture>& destination, std::uint32_t destinationMip,
                                   std::uint32_t destinationSlice, std::uint32_t x, std::uint32_t y, std::uint32_t z,
                                   const RefHolder<DAL_Texture>& source, std::uint32_t sourceMip,
                                   std::uint32_t sourceSlice, const DAL_Box* box) = 0;
    virtual bool CopyIndexBuffer(const RefHolder<DAL_IndexBuffer>& destination,
                                 const RefHolder<DAL_IndexBuffer>& source) = 0;
    virtual bool CopyVertexBuffer(const RefHolder<DAL_VertexBuffer>& destination,
                                  const RefHolder<DAL_VertexBuffer>& source) = 0;
    virtual bool CopyStructuredBuffer(const RefHolder<DAL_StructuredBuffer>& destination,
                                      const RefHolder<DAL_StructuredBuffer>& source) = 0;
    virtual bool CopyIndexBufferRegion(const RefHolder<DAL_IndexBuffer>& destination, std::uint32_t destinationOffset,
                                       const RefHolder<DAL_IndexBuffer>& source, std::uint32_t sourceOffset,
                                       std::uint32_t size) = 0;
    virtual bool CopyVertexBufferRegion(const RefHolder<DAL_VertexBuffer>& destination,
                                        std::uint32_t destinationOffset, const RefHolder<DAL_VertexBuffer>& source,
                                        std::uint32_t sourceOffset, std::uint32_t size) = 0;
    virtual bool CopyStructuredBufferRegion(const RefHolder<DAL_StructuredBuffer>& destination,
                                            std::uint32_t destinationOffset,
                                            const RefHolder<DAL_StructuredBuffer>& source, std::uint32_t sourceOffset,
                                            std::uint32_t size) = 0;
    virtual bool ClearUnorderedAccessView(const RefHolder<DAL_ResourceView>& view, std::uint32_t value) = 0;
    virtual bool ReadStructuredBuffer(const RefHolder<DAL_StructuredBuffer>& buffer, void* destination,
                                      std::uint32_t size) = 0;
    virtual void GenerateMips(const RefHolder<DAL_Texture>& texture) = 0;
    virtual void SetBlendState(const RefHolder<DAL_BlendState>& state, const DAL_Colour& blendFactor) = 0;
    virtual void SetDepthStencilState(const RefHolder<DAL_DepthStencilState>& state,
                                      std::uint8_t stencilReference) = 0;
    virtual void SetRasterizerState(const RefHolder<DAL_RasterizerState>& state) = 0;
    // End-of-frame reset of every binding.
    virtual void ResetState(bool releaseFramebuffer) = 0;
    virtual void UnbindResources() = 0;
    virtual void SetVertexShader(const RefHolder<DAL_VertexShader>& shader) = 0;
    virtual void SetPixelShader(const RefHolder<DAL_PixelShader>& shader) = 0;
    virtual void SetGeometryShader(const RefHolder<DAL_GeometryShader>& shader) = 0;
    virtual void SetComputeShader(const RefHolder<DAL_ComputeShader>& shader) = 0;
    virtual void SetLinkedShader(const RefHolder<DAL_LinkedShader>& shader) = 0;
    virtual void SetVertexConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer) = 0;
    virtual void SetPixelConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer) = 0;
    virtual void SetGeometryConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer) = 0;
    virtual void SetComputeConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer) = 0;
    virtual void SetLinkedConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer) = 0;
    virtual void SetVertexDeclaration(const RefHolder<DAL_VertexDeclaration>& declaration) = 0;
    virtual void SetVertexBuffer(const RefHolder<DAL_VertexBuffer>& buffer, std::uint32_t offset,
                                 std::uint32_t stride) = 0;
    // Count 1 to the back end's stream count (4 on Direct3D 11, 8 on
    // OpenGL); any other count is ignored whole. Streams from count on are
    // emptied.
    virtual void SetVertexBuffers(const RefHolder<DAL_VertexBuffer>* buffers, std::uint32_t count,
                                  const std::uint32_t* offsets, const std::uint32_t* strides) = 0;
    virtual void SetIndexBuffer(const RefHolder<DAL_IndexBuffer>& buffer, std::uint32_t byteOffset) = 0;
    // colours, when given, holds one clear colour for each colour
    // attachment of the framebuffer.
    virtual bool BeginFramebuffer(const RefHolder<DAL_Framebuffer>& framebuffer, bool clearColour, bool clearDepth,
                                  bool clearStencil, float depth, std::uint8_t stencil, const DAL_Colour* colours) = 0;
    virtual void EndFramebuffer() = 0;
    // Eye 0 is the left or only eye, 1 the right.
    virtual void BeginBackbuffer(std::uint32_t eye, bool clearColour, bool clearDepth, bool clearStencil, float depth,
                                 std::uint8_t stencil, const DAL_Colour& colour) = 0;
    virtual void ClearColour(std::uint32_t attachment, std::uint32_t slice, const DAL_Colour& colour) = 0;
    // Clears only the channels of writeMask (1 red, 2 green, 4 blue, 8
    // alpha) of a colour attachment; false where the device cannot, and the
    // attachment is then left as it was.
    virtual bool ClearColourChannels(std::uint32_t /*attachment*/, const DAL_Colour& /*colour*/,
                                     std::uint32_t /*writeMask*/)
    {
        return false;
    }
    virtual void ClearDepthStencil(bool clearDepth, bool clearStencil, float depth, std::uint8_t stencil,
                                   std::uint32_t slice) = 0;
    virtual bool ResolveToTexture(const RefHolder<DAL_Renderbuffer>& source,
                                  const RefHolder<DAL_Texture>& destination) = 0;
    // Attachment -1 copies the depth attachment.
    virtual void CopyFramebufferToTexture(const RefHolder<DAL_Texture>& texture, std::int32_t attachment,
                                          std::uint32_t level, std::uint32_t faceOrSlice) = 0;
    virtual void SetPrimitiveType(DAL_PrimitiveType type) = 0;
    virtual void Draw(std::uint32_t vertexCount, std::uint32_t startVertex) = 0;
    virtual void DrawInstanced(std::uint32_t vertexCount, std::uint32_t startVertex, std::uint32_t instanceCount) = 0;
    virtual void DrawIndexed(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex) = 0;
    virtual void DrawIndexedInstanced(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex,
                                      std::uint32_t instanceCount) = 0;
    virtual void Dispatch(std::uint32_t countX, std::uint32_t countY, std::uint32_t countZ) = 0;
    // Tells the driver how the following work splits between two kinds of
    // pass it can tune for; the two shares add up to 128. Neither back end
    // acts on it.
    virtual void SetPassHint(std::uint32_t first, std::uint32_t second) = 0;
    // Null for a caller that does not own the buffer.
    virtual Fence InsertFence() = 0;
    virtual void DeleteFence(Fence fence) = 0;
    // Later work runs after the fence: Direct3D 11 waits on the calling
    // thread, OpenGL has the GPU wait and returns at once.
    virtual void WaitFence(Fence fence) = 0;
    // Returns once the device has passed the fence, on every back end.
    virtual void WaitFenceOnCpu(Fence fence) { WaitFence(fence); }
};
