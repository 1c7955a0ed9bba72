#pragma once

#include "dal/DAL_Commandbuffer.h"
#include "dal/Device_DX11/DAL_DX11_CommandLog.h"
#include "dal/Device_DX11/DAL_DX11_InputLayoutCache.h"
#include "platform/D3D11DeviceContext.h"

#include <array>
#include <atomic>
#include <string>
#include <cstdint>
#include <memory>

class DAL_DX11_BufferCopies;
class DAL_DX11_ConstantBuffer;
class DAL_DX11_Device;
class DAL_DX11_Framebuffer;

// A Direct3D 11 drawing context over the stand-in. State setters only
// record; the state reaches the context lazily when a draw, a dispatch or a
// flush applies it. Nothing is rasterised: every draw is checked against
// the bound framebuffer, shader, declaration and buffers, then counted on
// the device and written to its command log.
//
// One thread owns the buffer at a time; Acquire takes it by one
// compare-exchange, and every other operation does nothing for a thread
// that does not own it.
class DAL_DX11_Commandbuffer : public DAL_Commandbuffer
{
public:
    static constexpr std::uint32_t kStreamCount = 4;
    static constexpr std::uint32_t kConstantSlots = 8;
    static constexpr std::uint32_t kScissorRects = 16;
    // Reads up to this many bytes go through the buffer's own staging
    // buffer; larger ones through a temporary one.
    static constexpr std::uint32_t kStagingBytes = 0x8000;

    // Deferred when the context is: its work is recorded and runs when the
    // immediate buffer executes it.
    DAL_DX11_Commandbuffer(DAL_DX11_Device& device, std::shared_ptr<d3d11::DeviceContext> context);

    static void Destroy(DAL_DX11_Commandbuffer* buffer) { DeleteObject(buffer); }

    bool Acquire() override;
    void Unacquire() override;
    std::uint64_t GetOwnerThread() const override { return owner_.load(std::memory_order_acquire); }
    void Flush() override;
    void Finish() override;
    void BeginQuery(const RefHolder<DAL_OcclusionQuery>& query) override;
    void EndQuery(const RefHolder<DAL_OcclusionQuery>& query) override;
    void SetViewport(const DAL_Rect& rectangle, float minDepth, float maxDepth) override;
    void SetScissorRect(const DAL_Rect& rectangle) override;
    void SetScissorRects(const DAL_Rect* rectangles, std::uint32_t count) override;
    // Whole and region copies between textures of one kind, format family
    // and size; never into a texture loaded from a file.
    bool CopyTexture(const RefHolder<DAL_Texture>& destination, const RefHolder<DAL_Texture>& source) override;
    bool CopyTextureRegion(const RefHolder<DAL_Texture>& destination, std::uint32_t destinationMip,
                           std::uint32_t destinationSlice, std::uint32_t x, std::uint32_t y, std::uint32_t z,
                           const RefHolder<DAL_Texture>& source, std::uint32_t sourceMip, std::uint32_t sourceSlice,
                           const DAL_Box* box) override;
    bool CopyIndexBuffer(const RefHolder<DAL_IndexBuffer>& destination,
                         const RefHolder<DAL_IndexBuffer>& source) override;
    bool CopyVertexBuffer(const RefHolder<DAL_VertexBuffer>& destination,
                          const RefHolder<DAL_VertexBuffer>& source) override;
    bool CopyStructuredBuffer(const RefHolder<DAL_StructuredBuffer>& destination,
                              const RefHolder<DAL_StructuredBuffer>& source) override;
    bool CopyIndexBufferRegion(const RefHolder<DAL_IndexBuffer>& destination, std::uint32_t destinationOffset,
                               const RefHolder<DAL_IndexBuffer>& source, std::uint32_t sourceOffset,
                               std::uint32_t size) override;
    bool CopyVertexBufferRegion(const RefHolder<DAL_VertexBuffer>& destination, std::uint32_t destinationOffset,
                                const RefHolder<DAL_VertexBuffer>& source, std::uint32_t sourceOffset,
                                std::uint32_t size) override;
    bool CopyStructuredBufferRegion(const RefHolder<DAL_StructuredBuffer>& destination,
                                    std::uint32_t destinationOffset, const RefHolder<DAL_StructuredBuffer>& source,
                                    std::uint32_t sourceOffset, std::uint32_t size) override;
    bool ClearUnorderedAccessView(const RefHolder<DAL_ResourceView>& view, std::uint32_t value) override;
    // A deferred buffer cannot read: its copies run only when it is
    // executed.
    bool ReadStructuredBuffer(const RefHolder<DAL_StructuredBuffer>& buffer, void* destination,
                              std::uint32_t size) override;
    void GenerateMips(const RefHolder<DAL_Texture>& texture) override;
    void SetBlendState(const RefHolder<DAL_BlendState>& state, const DAL_Colour& blendFactor) override;
    void SetDepthStencilState(const RefHolder<DAL_DepthStencilState>& state, std::uint8_t stencilReference) override;
    void SetRasterizerState(const RefHolder<DAL_RasterizerState>& state) override;
    void ResetState(bool releaseFramebuffer) override;
    void UnbindResources() override;
    void SetVertexShader(const RefHolder<DAL_VertexShader>& shader) override;
    void SetPixelShader(const RefHolder<DAL_PixelShader>& shader) override;
    void SetGeometryShader(const RefHolder<DAL_GeometryShader>& shader) override;
    void SetComputeShader(const RefHolder<DAL_ComputeShader>& shader) override;
    // Linked programs are OpenGL's.
    void SetLinkedShader(const RefHolder<DAL_LinkedShader>& shader) override;
    void SetVertexConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer) override;
    void SetPixelConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer) override;
    void SetGeometryConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer) override;
    void SetComputeConstantBuffer(std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer) override;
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
    void BeginBackbuffer(std::uint32_t eye, bool clearColour, bool clearDepth, bool clearStencil, float depth,
                         std::uint8_t stencil, const DAL_Colour& colour) override;
    void ClearColour(std::uint32_t attachment, std::uint32_t slice, const DAL_Colour& colour) override;
    void ClearDepthStencil(bool clearDepth, bool clearStencil, float depth, std::uint8_t stencil,
                           std::uint32_t slice) override;
    bool ResolveToTexture(const RefHolder<DAL_Renderbuffer>& source, const RefHolder<DAL_Texture>& destination) override;
    // OpenGL's; only logged here.
    void CopyFramebufferToTexture(const RefHolder<DAL_Texture>& texture, std::int32_t attachment, std::uint32_t level,
                                  std::uint32_t faceOrSlice) override;
    void SetPrimitiveType(DAL_PrimitiveType type) override;
    void Draw(std::uint32_t vertexCount, std::uint32_t startVertex) override;
    void DrawInstanced(std::uint32_t vertexCount, std::uint32_t startVertex, std::uint32_t instanceCount) override;
    void DrawIndexed(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex) override;
    void DrawIndexedInstanced(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex,
                              std::uint32_t instanceCount) override;
    void Dispatch(std::uint32_t countX, std::uint32_t countY, std::uint32_t countZ) override;
    // A profiling mark for the driver; only logged here.
    void SetPassHint(std::uint32_t first, std::uint32_t second) override;
    // The stand-in has passed every fence by the time it is made: a fence
    // is a token, and waiting returns at once.
    Fence InsertFence() override;
    void DeleteFence(Fence fence) override;
    void WaitFence(Fence fence) override;

    // Plays a deferred buffer's recorded work on this immediate one; the
    // caller owns both. Both apply their whole state again afterwards.
    void Execute(DAL_DX11_Commandbuffer& deferred);

    bool IsOwner() const;
    bool IsDeferred() const { return deferred_; }
    bool IsDirty() const { return dirty_; }
    bool HasFramebuffer() const { return static_cast<bool>(framebuffer_); }
    std::uint32_t GetEye() const { return eye_; }
    std::uint32_t GetPrimitiveType() const { return primitiveType_; }
    std::uint32_t GetScissorCount() const { return scissorCount_; }
    const RefHolder<DAL_VertexBuffer>& GetStreamBuffer(std::uint32_t stream) const { return streams_[stream]; }
    std::uint32_t GetStreamOffset(std::uint32_t stream) const { return offsets_[stream]; }
    std::uint32_t GetStreamStride(std::uint32_t stream) const { return strides_[stream]; }
    // Whether the last read of a structured buffer went through the
    // buffer's own staging buffer.
    bool LastReadUsedOwnStaging() const { return lastReadOwnStaging_; }
    d3d11::DeviceContext& GetContext() const { return *context_; }
    // Draws, dispatches and calls recorded by a deferred buffer since it was
    // last executed.
    const DAL_DX11_CommandLog& GetRecordedLog() const { return recorded_; }

protected:
    ~DAL_DX11_Commandbuffer() override;

private:
    enum Stage : std::uint32_t
    {
        kVertex,
        kPixel,
        kGeometry,
        kCompute,
        kStageCount,
    };

    void Apply();
    // Commits the stage's blocks, sets them at their registers and binds
    // the tables of the block in slot 0.
    void BindConstants(Stage stage);
    void SetConstantBuffer(Stage stage, std::uint32_t slot, const RefHolder<DAL_ConstantBuffer>& buffer);
    template <typename Shader>
    void SetShader(RefHolder<Shader>& stored, const RefHolder<Shader>& shader);
    // Checks the bound state for a draw of the ranges: framebuffer, shader,
    // declaration, layout, strides and buffer sizes. The vertex range is
    // first, first + count; indexed draws pass their index range too.
    bool CheckDraw(std::uint64_t firstVertex, std::uint64_t vertexCount, std::uint64_t firstIndex,
                   std::uint64_t indexCount, bool indexed);
    void Count(DAL_DX11_CommandLog::Kind kind, std::uint32_t count, std::uint32_t instances);
    std::uint64_t HashState() const;
    // Whether the caller owns the buffer, recording the call with its
    // arguments when the log records calls. Debug builds report the first
    // call of a thread that does not own it.
    template <typename... Arguments>
    bool Enter(const char* call, const Arguments&... arguments);
    // The log this buffer's work goes to: the device's, or for a deferred
    // buffer its own until it is executed.
    DAL_DX11_CommandLog& Log();
    void ApplyAndFlush();
    void StoreStreams(const RefHolder<DAL_VertexBuffer>* buffers, std::uint32_t count, const std::uint32_t* offsets,
                      const std::uint32_t* strides);
    bool BindFramebuffer(const RefHolder<DAL_Framebuffer>& framebuffer, bool clearColour, bool clearDepth,
                         bool clearStencil, float depth, std::uint8_t stencil, const DAL_Colour* colours);
    void ReleaseFramebuffer();
    void Unbind();
    void UnbindComputeViews();
    std::uint32_t UnorderedAccessSlots() const;
    bool CopyBuffers(const DAL_DX11_BufferCopies* destination, const DAL_DX11_BufferCopies* source);
    bool CopyBufferRegion(const DAL_DX11_BufferCopies* destination, std::uint32_t destinationOffset,
                          const DAL_DX11_BufferCopies* source, std::uint32_t sourceOffset, std::uint32_t size);

    DAL_DX11_Device& device_;
    std::shared_ptr<d3d11::DeviceContext> context_;
    bool deferred_;
    std::atomic<std::uint64_t> owner_{0};
    std::atomic<bool> strangerReported_{false};
    DAL_DX11_CommandLog recorded_;
    RefHolder<DAL_VertexShader> vertexShader_;
    RefHolder<DAL_PixelShader> pixelShader_;
    RefHolder<DAL_GeometryShader> geometryShader_;
    RefHolder<DAL_ComputeShader> computeShader_;
    RefHolder<DAL_VertexDeclaration> declaration_;
    std::array<std::array<RefHolder<DAL_ConstantBuffer>, kConstantSlots>, kStageCount> constants_;
    RefHolder<DAL_StructuredBuffer> staging_;
    RefHolder<DAL_RasterizerState> rasterizer_;
    RefHolder<DAL_BlendState> blend_;
    DAL_Colour blendFactor_{1.0f, 1.0f, 1.0f, 1.0f};
    RefHolder<DAL_DepthStencilState> depthStencil_;
    std::uint8_t stencilReference_ = 255;
    bool dirty_ = true;
    std::int32_t constantStamp_ = -1;
    std::uint32_t eye_ = 0;
    RefHolder<DAL_DX11_Framebuffer> framebuffer_;
    RefHolder<DAL_IndexBuffer> indexBuffer_;
    std::uint32_t indexOffset_ = 0;
    std::array<RefHolder<DAL_VertexBuffer>, kStreamCount> streams_;
    std::array<std::uint32_t, kStreamCount> offsets_{};
    std::array<std::uint32_t, kStreamCount> strides_{};
    std::uint32_t primitiveType_ = DAL_PRIMITIVE_TRIANGLES;
    std::uint32_t scissorCount_ = 0;
    DAL_DX11_ShaderLayouts layouts_;
    bool lastReadOwnStaging_ = false;
};
