#pragma once

#include "dal/DAL_DeviceTextures.h"
#include "dal/Device_OpenGL/DAL_GLSL_ContainerDeletions.h"
#include "dal/Device_OpenGL/DAL_GLSL_ContextProvider.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoaderContext.h"
#include "dal/Device_OpenGL/DAL_GLSL_PipelineObjects.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureObjects.h"
#include "dal/DAL_ObjectList.h"

#include <GL/glew.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class DAL_GLSL_Commandbuffer;
class DAL_GLSL_DepthStencil;
class DAL_GLSL_Framebuffer;
class DAL_GLSL_IndexBuffer;
class DAL_GLSL_OcclusionQuery;
class DAL_GLSL_Renderbuffer;
class DAL_GLSL_Rendertarget;
class DAL_GLSL_VertexArrayCache;
class DAL_GLSL_VertexBuffer;
class DAL_GLSL_VertexDeclaration;

// How a thread got a context for device work.
enum class DAL_GLSL_DeviceWork
{
    // The thread already had a context current and works with it.
    OwnContext,
    // The main context was lent; give it back with ReleaseDeviceWork.
    Borrowed,
    // No context could be had: issue no GL calls.
    Unavailable,
};

// The OpenGL 3.3 device: a main context for drawing and a shared one for
// its loader thread.
class DAL_GLSL_Device : public DAL_DeviceTextures<DAL_GLSL_Device, DAL_GLSL_TextureObjects>,
                        private DAL_GLSL_LoaderContext
{
public:
    // The context provider follows the window (see DAL_GLSL_ContextProvider).
    DAL_GLSL_Device(std::int32_t width, std::int32_t height, bool fullscreen, DAL_Window* window,
                    std::int64_t displayId, bool singleThreaded, std::uint32_t stereoMode, bool keepSize,
                    std::uint32_t windowFlags);
    DAL_GLSL_Device(std::unique_ptr<DAL_GLSL_ContextProvider> provider, std::int32_t width, std::int32_t height,
                    bool fullscreen, DAL_Window* window, bool keepSize, std::uint32_t windowFlags);

    // False when the contexts could not be made: the device is unusable.
    bool HasMainContext() const { return mainContext_ != nullptr; }

    std::uint64_t GetTextureMemory() const override { return GetTextureMemoryCounter(); }
    bool IsStereoActive() const override { return false; }
    bool Reset(std::int32_t width, std::int32_t height, bool fullscreen, DAL_Window* window, bool keepSize,
               std::uint32_t windowFlags) override;
    void SetFullscreen(bool fullscreen) override;
    std::uint32_t Present(DAL_Window* window, bool vsync, bool keepSize) override;
    bool ReadBackbuffer(void* destination, std::int32_t width, std::int32_t height, std::uint32_t pitch) override;
    Out<DAL_Commandbuffer> GetImmediateCommandbuffer(Out<DAL_Commandbuffer> out) override;
    Out<DAL_Commandbuffer> CreateDeferredCommandbuffer(Out<DAL_Commandbuffer> out) override;
    void ExecuteCommandbuffer(const RefHolder<DAL_Commandbuffer>&) override {}
    bool IsFormatSupported(DAL_FormatWord format, std::uint32_t usage, std::uint32_t multisample) const override;
    std::uint32_t GetMaxSampleCount() const override { return static_cast<std::uint32_t>(maxSamples_); }
    std::uint32_t GetMultisampleQualityLevels(std::uint32_t, DAL_FormatWord) const override { return 1; }
    bool SupportsIndependentBlend() const override;
    std::uint32_t GetMaxRendertargets() const override { return static_cast<std::uint32_t>(maxRendertargets_); }
    Out<DAL_Texture1D> CreateTexture1D(Out<DAL_Texture1D> out, std::uint32_t width, DAL_FormatWord format,
                                       bool dynamic, std::uint32_t reserved) override;
    Out<DAL_Texture2D> CreateTexture2D(Out<DAL_Texture2D> out, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t mipCount, DAL_FormatWord format, bool dynamic,
                                       bool renderTarget, bool autoMipmaps, bool staging, std::uint32_t multisample,
                                       std::uint32_t reserved) override;
    Out<DAL_TextureCUBE> CreateTextureCUBE(Out<DAL_TextureCUBE> out, std::uint32_t edge, std::uint32_t mipCount,
                                           DAL_FormatWord format, bool dynamic, bool renderTarget, bool autoMipmaps,
                                           bool staging, std::uint32_t reserved) override;
    Out<DAL_Texture3D> CreateTexture3D(Out<DAL_Texture3D> out, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t depth, std::uint32_t mipCount, DAL_FormatWord format,
                                       bool dynamic, bool renderTarget, bool autoMipmaps, bool staging,
                                       std::uint32_t reserved) override;
    bool SaveTexture(const char* target, const RefHolder<DAL_Texture>& texture, std::uint32_t option) override;
    bool ReadTextureData(void* destination, const RefHolder<DAL_Texture>& texture, std::uint32_t first,
                         std::uint32_t second, std::uint32_t third) override;
    Out<DAL_VertexBuffer> CreateVertexBuffer(Out<DAL_VertexBuffer> out, std::uint32_t size, bool dynamic,
                                             bool staging, std::uint32_t copies, std::uint32_t flags,
                                             const void* initialData) override;
    Out<DAL_IndexBuffer> CreateIndexBuffer(Out<DAL_IndexBuffer> out, std::uint32_t size, DAL_FormatWord format,
                                           bool dynamic, bool staging, std::uint32_t copies,
                                           const void* initialData) override;
    Out<DAL_StructuredBuffer> CreateStructuredBuffer(Out<DAL_StructuredBuffer> out, std::uint32_t elementCount,
                                                     std::uint32_t elementSize, bool dynamic, bool staging,
                                                     std::uint32_t copies, std::uint32_t flags,
                                                     const void* initialData) override;
    Out<DAL_VertexDeclaration> CreateVertexDeclaration(Out<DAL_VertexDeclaration> out,
                                                       const DAL_VertexElement* elements,
                                                       std::uint32_t count) override;
    Out<DAL_OcclusionQuery> CreateOcclusionQuery(Out<DAL_OcclusionQuery> out, const char* name,
                                                 std::uint32_t ringSize, std::uint32_t ignored,
                                                 std::uint32_t option) override;
    Out<DAL_VertexShader> CreateVertexShaderFromBytecode(Out<DAL_VertexShader> out, const void* bytes,
                                                         std::uint32_t size) override;
    Out<DAL_VertexShader> CreateVertexShader(Out<DAL_VertexShader> out, const char* source) override;
    Out<DAL_PixelShader> CreatePixelShaderFromBytecode(Out<DAL_PixelShader> out, const void* bytes,
                                                       std::uint32_t size) override;
    Out<DAL_PixelShader> CreatePixelShader(Out<DAL_PixelShader> out, const char* source) override;
    Out<DAL_GeometryShader> CreateGeometryShaderFromBytecode(Out<DAL_GeometryShader> out, const void* bytes,
                                                             std::uint32_t size) override;
    Out<DAL_GeometryShader> CreateGeometryShader(Out<DAL_GeometryShader> out, const char* source) override;
    Out<DAL_ComputeShader> CreateComputeShaderFromBytecode(Out<DAL_ComputeShader> out, const void* bytes,
                                                           std::uint32_t size) override;
    Out<DAL_ComputeShader> CreateComputeShader(Out<DAL_ComputeShader> out, const char* source) override;
    Out<DAL_LinkedShader> CreateLinkedShader(Out<DAL_LinkedShader> out, const RefHolder<DAL_VertexShader>& vertex,
                                             const RefHolder<DAL_PixelShader>& pixel,
                                             const RefHolder<DAL_GeometryShader>& geometry) override;
    Out<DAL_RasterizerState> CreateRasterizerState(Out<DAL_RasterizerState> out) override;
    Out<DAL_DepthStencilState> CreateDepthStencilState(Out<DAL_DepthStencilState> out) override;
    Out<DAL_SamplerState> CreateSamplerState(Out<DAL_SamplerState> out) override;
    Out<DAL_BlendState> CreateBlendState(Out<DAL_BlendState> out) override;
    Out<DAL_Renderbuffer> CreateRenderbuffer(Out<DAL_Renderbuffer> out, std::uint32_t width, std::uint32_t height,
                                             DAL_FormatWord format, std::uint32_t multisample) override;
    Out<DAL_DepthStencil> CreateDepthStencil(Out<DAL_DepthStencil> out, std::uint32_t width, std::uint32_t height,
                                             DAL_FormatWord format, std::uint32_t multisample) override;
    Out<DAL_Rendertarget> CreateRendertarget(Out<DAL_Rendertarget> out, const RefHolder<DAL_Texture>& texture,
                                             DAL_FormatWord format, std::uint32_t mip, std::uint32_t slice) override;
    Out<DAL_ResourceView> CreateResourceView(Out<DAL_ResourceView> out, const RefHolder<DAL_Resource>& resource,
                                             bool shaderResource, DAL_FormatWord format) override;
    Out<DAL_Framebuffer> CreateFramebuffer(Out<DAL_Framebuffer> out, const char* name, std::uint32_t unusedA,
                                           std::uint32_t unusedB) override;

    // Gives a thread without a context the main one for some GL work,
    // waiting while another thread draws.
    DAL_GLSL_DeviceWork AcquireForDeviceWork();
    void ReleaseDeviceWork();
    // The one command buffer: its owner has the main context current. Null
    // only for a device that did not open.
    DAL_GLSL_Commandbuffer* GetImmediate() const { return immediate_; }
    DAL_ObjectList<DAL_GLSL_Commandbuffer>& GetCommandbuffers() { return commandbuffers_; }
    bool HasFeatures(std::uint32_t low, std::uint32_t high) const;
    std::uint64_t GetFeatures() const { return features_; }
    // Formats the probe found usable for textures.
    const std::vector<std::uint16_t>& GetSupportedFormats() const { return supportedFormats_; }
    std::int32_t GetMaxAnisotropy() const { return maxAnisotropy_; }
    std::int32_t GetTextureUnits() const { return textureUnits_; }
    // Times the swap interval was handed to the window system.
    std::uint32_t GetSwapIntervalChanges() const { return swapIntervalChanges_; }

    // Texture handles made by this device; they go with its textures.
    DAL_TextureHandles& GetTextureHandles() { return textureObjects_.handles; }
    // Shader stages, linked programs and render states made by this device.
    DAL_GLSL_PipelineObjects& GetPipelineObjects() { return pipelineObjects_; }
    // Live buffers, layouts, queries, attachments and framebuffers, and the
    // programs' vertex-array caches.
    DAL_ObjectList<DAL_GLSL_VertexBuffer>& GetVertexBuffers() { return vertexBuffers_; }
    DAL_ObjectList<DAL_GLSL_IndexBuffer>& GetIndexBuffers() { return indexBuffers_; }
    DAL_ObjectList<DAL_GLSL_VertexDeclaration>& GetVertexDeclarations() { return vertexDeclarations_; }
    DAL_ObjectList<DAL_GLSL_OcclusionQuery>& GetOcclusionQueries() { return occlusionQueries_; }
    DAL_ObjectList<DAL_GLSL_Renderbuffer>& GetRenderbuffers() { return renderbuffers_; }
    DAL_ObjectList<DAL_GLSL_DepthStencil>& GetDepthStencils() { return depthStencils_; }
    DAL_ObjectList<DAL_GLSL_Rendertarget>& GetRendertargets() { return rendertargets_; }
    DAL_ObjectList<DAL_GLSL_Framebuffer>& GetFramebuffers() { return framebuffers_; }
    DAL_ObjectList<DAL_GLSL_VertexArrayCache>& GetVertexArrayCaches() { return vertexArrayCaches_; }
    // Every cache drops the vertex arrays that read the GL buffer, or that
    // were built for the layout.
    void DropBufferArrays(GLuint buffer);
    void DropLayoutArrays(std::uint64_t layoutId);
    // Vertex arrays and framebuffers belong to the main context: deleted at
    // once where it is current or can be borrowed, else queued for it.
    void DeleteVertexArray(GLuint name);
    void DeleteFramebuffer(GLuint name);
    // Deletes the queued containers; the caller has the main context.
    void DrainContainerDeletions() { containerDeletions_.Drain(); }
    std::size_t GetPendingContainerDeletions() { return containerDeletions_.GetPendingCount(); }
    // The framebuffer that stands for the window's own.
    DAL_GLSL_Framebuffer* GetInternalBackbuffer() const { return internalBackbuffer_; }

    // GPU bytes held by GL objects of every device, process-wide.
    static std::uint64_t GetTextureMemoryCounter();
    static void AddTextureMemory(std::int64_t bytes);

protected:
    ~DAL_GLSL_Device() override;

private:
    void Open(bool keepSize, std::uint32_t windowFlags);
    void ReadCapabilities();
    void ProbeFormats(GLint majorVersion, GLint minorVersion);
    // Whether the loader context becomes current the way the loader thread
    // makes it so, tried on this thread: where it does not (SDL's offscreen
    // driver), no loader thread starts, since its GL calls would go nowhere
    // and borrowing the main context from it would wait on the frame that
    // waits for its job.
    bool LoaderContextTakes();
    bool IsDepthFormatUsable(GLenum internalFormat) const;

    bool Bind() override;
    void BeginJob() override;
    void CompleteJob() override;
    void Unbind() override;

    std::unique_ptr<DAL_GLSL_ContextProvider> provider_;
    DAL_GLSL_Context mainContext_ = nullptr;
    DAL_GLSL_Context loaderContext_ = nullptr;
    std::int32_t swapInterval_ = -1;
    std::uint32_t swapIntervalChanges_ = 0;
    std::uint64_t features_ = 0;
    std::int32_t maxAnisotropy_ = 0;
    std::int32_t maxRendertargets_ = 1;
    std::int32_t maxSamples_ = 0;
    std::int32_t textureUnits_ = 0;
    std::vector<std::uint16_t> supportedFormats_;
    // Made at construction, destroyed with the other command buffers.
    DAL_GLSL_Commandbuffer* immediate_ = nullptr;
    DAL_ObjectList<DAL_GLSL_Commandbuffer> commandbuffers_{lock_};
    bool loaderStarted_ = false;
    DAL_GLSL_PipelineObjects pipelineObjects_{lock_};

    // Buffers, layouts, queries, attachments and framebuffers.
    void CreateInternalBackbuffer();
    void ResetCommandbuffers();
    void DestroyBuffersAndAttachments();
    void DeleteContainer(GLuint name, bool framebuffer);
    DAL_ObjectList<DAL_GLSL_VertexBuffer> vertexBuffers_{lock_};
    DAL_ObjectList<DAL_GLSL_IndexBuffer> indexBuffers_{lock_};
    DAL_ObjectList<DAL_GLSL_VertexDeclaration> vertexDeclarations_{lock_};
    DAL_ObjectList<DAL_GLSL_OcclusionQuery> occlusionQueries_{lock_};
    DAL_ObjectList<DAL_GLSL_Renderbuffer> renderbuffers_{lock_};
    DAL_ObjectList<DAL_GLSL_DepthStencil> depthStencils_{lock_};
    DAL_ObjectList<DAL_GLSL_Rendertarget> rendertargets_{lock_};
    DAL_ObjectList<DAL_GLSL_Framebuffer> framebuffers_{lock_};
    DAL_ObjectList<DAL_GLSL_VertexArrayCache> vertexArrayCaches_{lock_};
    DAL_GLSL_ContainerDeletions containerDeletions_;
    DAL_GLSL_Framebuffer* internalBackbuffer_ = nullptr;
};
