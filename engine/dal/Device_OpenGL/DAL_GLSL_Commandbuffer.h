#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_AppliedStates.h"
#include "dal/Device_OpenGL/DAL_GLSL_ContextOwner.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexArrayCache.h"

#include <array>
#include <cstdint>

class DAL_GLSL_BlendState;
class DAL_GLSL_ConstantBuffer;
class DAL_GLSL_DepthStencilState;
class DAL_GLSL_Device;
class DAL_GLSL_Framebuffer;
class DAL_GLSL_IndexBuffer;
class DAL_GLSL_LinkedShader;
class DAL_GLSL_RasterizerState;
class DAL_GLSL_SamplerState;
class DAL_GLSL_VertexBuffer;
class DAL_GLSL_VertexDeclaration;

// The device's one drawing context on GL. Nothing is recorded: every call
// goes to the main context at once, which Acquire makes current on the
// calling thread. The state the engine sets (program, constants, vertex
// input, render states, primitive type) is applied lazily before each draw,
// and only what changed reaches GL.
//
// Objects of another device kind passed in are taken as empty.
class DAL_GLSL_Commandbuffer : public DAL_Commandbuffer, public DAL_GLSL_AppliedStates
{
public:
    static constexpr std::uint32_t kStreamCount = DAL_GLSL_VertexStreams::kCount;

    // Joins the device's list of command buffers; its default states come
    // from the device, locked.
    DAL_GLSL_Commandbuffer(DAL_GLSL_Device& device, DAL_GLSL_ContextProvider& provider, DAL_GLSL_Context context);

    // Device shutdown: gone whatever references remain.
    void Destroy() { DeleteObject(this); }

    bool Acquire() override;
    void Unacquire() override;
    std::uint64_t GetOwnerThread() const override { return owner_.GetOwnerThread(); }
    void Flush() override;
    void Finish() override;
    void BeginQuery(const RefHolder<DAL_OcclusionQuery>& query) override;
    void EndQuery(const RefHolder<DAL_OcclusionQuery>& query) override;
    // The rectangle is taken as GL's: its top is GL's lower edge.
    void SetViewport(const DAL_Rect& rectangle, float minDepth, float maxDepth) override;
    void SetScissorRect(const DAL_Rect& rectangle) override;
    void SetScissorRects(const DAL_Rect*, std::uint32_t) override {}
    bool CopyTexture(const RefHolder<DAL_Texture>& destination, const RefHolder<DAL_Texture>& source) override;
    bool CopyTextureRegion(const RefHolder<DAL_Texture>&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                           std::uint32_t, const RefHolder<DAL_Texture>&, std::uint32_t, std::uint32_t,
                           const DAL_Box*) override
    {
        return false;
    }
    bool CopyIndexBuffer(const RefHolder<DAL_IndexBuffer>& destination,
                         const RefHolder<DAL_IndexBuffer>& source) override;
    bool CopyVertexBuffer(const RefHolder<DAL_VertexBuffer>& destination,
                          const RefHolder<DAL_VertexBuffer>& source) override;
    bool CopyStructuredBuffer(const RefHolder<DAL_StructuredBuffer>&, const RefHolder<DAL_StructuredBuffer>&) override
    {
        return false;
    }
    bool CopyIndexBufferRegion(const RefHolder<DAL_IndexBuffer>&, std::uint32_t, const RefHolder<DAL_IndexBuffer>&,
                               std::uint32_t, std::uint32_t) override
    {
        return false;
    }
    bool CopyVertexBufferRegion(const RefHolder<DAL_VertexBuffer>&, std::uint32_t, const RefHolder<DAL_VertexBuffer>&,
                                std::uint32_t, std::uint32_t) override
    {
        return false;
    }
    bool CopyStructuredBufferRegion(const RefHolder<DAL_StructuredBuffer>&, std::uint32_t,
                                    const RefHolder<DAL_StructuredBuffer>&, std::uint32_t, std::uint32_t) override
    {
        return false;
    }
    bool ClearUnorderedAccessView(const RefHolder<DAL_ResourceView>&, std::uint32_t) override { return false; }
    bool ReadStructuredBuffer(const RefHolder<DAL_StructuredBuffer>&, void*, std::uint32_t) override { return false; }
    void GenerateMips(const RefHolder<DAL_Texture>& texture) override;
    void SetBlendState(const RefHolder<DAL_BlendState>& state, const DAL_Colour& blendFactor) override;
    void SetDepthStencilState(const RefHolder<DAL_DepthStencilState>& state, std::uint8_t stencilReference) override;
    void SetRasterizerState(const RefHolder<DAL_RasterizerState>& state) override;
    void ResetState(bool releaseFramebuffer) override;
    // Drops the constant buffer and has the texture units emptied before
    // the next framebuffer begins.
    void UnbindResources() override;
    // GL draws with linked programs only.
    void SetVertexShader(const RefHolder<DAL_VertexShader>&) override {}
    void SetPixelShader(const RefHolder<DAL_PixelShader>&) override {}
    void SetGeometryShader(const RefHolder<DAL_GeometryShader>&) override {}
    void SetComputeShader(const RefHolder<DAL_ComputeShader>&) override {}
    void SetLinkedShader(const RefHolder<DAL_LinkedShader>& shader) override;
    void SetVertexConstantBuffer(std::uint32_t, const RefHolder<DAL_ConstantBuffer>&) override {}
    void SetPixelConstantBuffer(std::uint32_t, const RefHolder<DAL_ConstantBuffer>&) override {}
    void SetGeometryConstantBuffer(std::uint32_t, const RefHolder<DAL_ConstantBuffer>&) override {}
    void SetComputeConstantBuffer(std::uint32_t, const RefHolder<DAL_ConstantBuffer>&) override {}
    // Slot 0 only: the linked program's one buffer.
    void SetLinkedConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer) override;
    void SetVertexDeclaration(const RefHolder<DAL_VertexDeclaration>& declaration) override;
    void SetVertexBuffer(const RefHolder<DAL_VertexBuffer>& buffer, std::uint32_t offset,
                         std::uint32_t stride) override;
    void SetVertexBuffers(const RefHolder<DAL_VertexBuffer>* buffers, std::uint32_t count,
                          const std::uint32_t* offsets, const std::uint32_t* strides) override;
    void SetIndexBuffer(const RefHolder<DAL_IndexBuffer>& buffer, std::uint32_t byteOffset) override;
    bool BeginFramebuffer(const RefHolder<DAL_Framebuffer>& framebuffer, bool clearColour, bool clearDepth,
                          bool clearStencil, float depth, std::uint8_t stencil, const DAL_Colour* colours) override;
    void EndFramebuffer() override;
    // Begins the device's stand-in for the window's framebuffer.
    void BeginBackbuffer(std::uint32_t eye, bool clearColour, bool clearDepth, bool clearStencil, float depth,
                         std::uint8_t stencil, const DAL_Colour& colour) override;
    void ClearColour(std::uint32_t attachment, std::uint32_t slice, const DAL_Colour& colour) override;
    bool ClearColourChannels(std::uint32_t attachment, const DAL_Colour& colour, std::uint32_t writeMask) override;
    void ClearDepthStencil(bool clearDepth, bool clearStencil, float depth, std::uint8_t stencil,
                           std::uint32_t slice) override;
    // GL resolves multisampled targets when their framebuffer ends: always
    // false, changing nothing.
    bool ResolveToTexture(const RefHolder<DAL_Renderbuffer>&, const RefHolder<DAL_Texture>&) override { return false; }
    void CopyFramebufferToTexture(const RefHolder<DAL_Texture>& texture, std::int32_t attachment, std::uint32_t level,
                                  std::uint32_t faceOrSlice) override;
    void SetPrimitiveType(DAL_PrimitiveType type) override;
    void Draw(std::uint32_t vertexCount, std::uint32_t startVertex) override;
    void DrawInstanced(std::uint32_t vertexCount, std::uint32_t startVertex, std::uint32_t instanceCount) override;
    void DrawIndexed(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex) override;
    void DrawIndexedInstanced(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex,
                              std::uint32_t instanceCount) override;
    void Dispatch(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void SetPassHint(std::uint32_t, std::uint32_t) override {}
    // Null without GL_ARB_sync.
    Fence InsertFence() override;
    void DeleteFence(Fence fence) override;
    // The GPU waits for the fence; the calling thread goes on.
    void WaitFence(Fence fence) override;
    void WaitFenceOnCpu(Fence fence) override;

    // Sends the state that changed since the last apply.
    void ApplyState();
    // Makes the next apply send every state: GL state was changed behind
    // the command buffer's back.
    void ForgetAppliedState() override;
    bool IsOwner() const { return owner_.IsOwnedByCaller(); }
    // Waits in short sleeps while another thread owns it; false when the
    // context could not be made current.
    bool AcquireWaiting();

    bool IsDirty() const { return dirty_; }
    bool HasFramebuffer() const { return static_cast<bool>(framebuffer_); }
    std::uint32_t GetPrimitiveType() const { return primitiveType_; }
    const DAL_GLSL_VertexBuffer* GetStreamBuffer(std::uint32_t stream) const { return streams_.buffers[stream]; }
    std::uint32_t GetStreamOffset(std::uint32_t stream) const { return streams_.offsets[stream]; }
    std::uint32_t GetStreamStride(std::uint32_t stream) const { return streams_.strides[stream]; }

protected:
    ~DAL_GLSL_Commandbuffer() override;

private:
    bool ConstantsFitProgram() const;
    // The program's textures and uniforms; the program is in use.
    void BindConstants();
    void ApplyRenderStates();
    void UnbindTextureUnits();
    // Applies state and checks what every draw needs; false draws nothing.
    bool PrepareDraw();
    void FinishDraw(std::uint32_t count, std::uint32_t instances);
    void DrawIndexedWith(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex,
                         std::uint32_t instanceCount, bool instanced);
    void ClearStreams(std::uint32_t first);

    DAL_GLSL_Device& device_;
    DAL_GLSL_ContextOwner owner_;
    bool texturesBound_ = false;

    RefHolder<DAL_GLSL_RasterizerState> defaultRasterizer_;
    RefHolder<DAL_GLSL_DepthStencilState> defaultDepthStencil_;
    RefHolder<DAL_GLSL_BlendState> defaultBlend_;
    RefHolder<DAL_GLSL_SamplerState> defaultSampler_;

    RefHolder<DAL_GLSL_LinkedShader> program_;
    RefHolder<DAL_GLSL_VertexDeclaration> layout_;
    RefHolder<DAL_GLSL_ConstantBuffer> constants_;
    RefHolder<DAL_GLSL_RasterizerState> rasterizer_;
    RefHolder<DAL_GLSL_BlendState> blend_;
    std::array<float, 4> blendFactor_{1.0f, 1.0f, 1.0f, 1.0f};
    RefHolder<DAL_GLSL_DepthStencilState> depthStencil_;
    std::uint8_t stencilReference_ = 255;

    RefHolder<DAL_GLSL_RasterizerState> appliedRasterizer_;
    RefHolder<DAL_GLSL_BlendState> appliedBlend_;
    std::array<float, 4> appliedBlendFactor_{};
    RefHolder<DAL_GLSL_DepthStencilState> appliedDepthStencil_;
    std::uint8_t appliedStencilReference_ = 0;
    bool dirty_ = true;
    // Set when the constant buffer changed: the next apply binds it
    // whatever the counters say.
    bool constantsStale_ = true;
    // The counters of value writes and of texture binding changes at the
    // last apply: either moving sends the constants again.
    std::uint32_t constantChangesSeen_ = 0;
    std::uint32_t generationSeen_ = 0;

    RefHolder<DAL_GLSL_Framebuffer> framebuffer_;
    RefHolder<DAL_GLSL_IndexBuffer> indexBuffer_;
    std::uint32_t indexOffset_ = 0;
    // The holders keep the streams' buffers alive; streams_ repeats their
    // pointers in the form the vertex-array cache reads.
    std::array<RefHolder<DAL_GLSL_VertexBuffer>, kStreamCount> streamHolders_;
    DAL_GLSL_VertexStreams streams_;
    std::uint32_t primitiveType_ = DAL_PRIMITIVE_TRIANGLES;
};
