#pragma once

#include "dal/DAL_DeviceTextures.h"
#include "dal/DAL_ObjectList.h"
#include "dal/DAL_TextureHandles.h"
#include "dal/Device_DX11/DAL_DX11_CommandLog.h"
#include "dal/Device_DX11/DAL_DX11_EyeComposer.h"
#include "dal/Device_DX11/DAL_DX11_ExtraSwapChains.h"
#include "dal/Device_DX11/DAL_DX11_InputLayoutCache.h"
#include "dal/Device_DX11/DAL_DX11_Shader.h"
#include "dal/Device_DX11/DAL_DX11_StateCache.h"
#include "dal/Device_DX11/DAL_DX11_TextureObjects.h"
#include "platform/D3D11Device.h"
#include "platform/D3D11DeviceContext.h"
#include "platform/DxgiFactory.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <tuple>

class DAL_DX11_BlendState;
class DAL_DX11_Commandbuffer;
class DAL_DX11_DepthStencil;
class DAL_DX11_DepthStencilState;
class DAL_DX11_IndexBuffer;
class DAL_DX11_OcclusionQuery;
class DAL_DX11_Framebuffer;
class DAL_DX11_Renderbuffer;
class DAL_DX11_Rendertarget;
class DAL_DX11_ResourceView;
class DAL_DX11_RasterizerState;
class DAL_DX11_SamplerState;
class DAL_DX11_StructuredBuffer;
class DAL_DX11_VertexBuffer;
class DAL_DX11_VertexDeclaration;

// The Direct3D 11 device, on the in-memory stand-in for Direct3D 11 and
// DXGI: a swap chain of two buffers shown in its window, the loader thread
// "DAL-DX11 Sheduler", and the objects and caches of the resources it makes.
//
// Stereo modes 2 (red and cyan) and 3 (top and bottom) draw each eye into a
// texture of its own and compose both into the back buffer when presenting.
// Mode 1 needs a vendor's driver extension, which this platform lacks: such
// a device runs mono.
class DAL_DX11_Device : public DAL_DeviceTextures<DAL_DX11_Device, DAL_DX11_TextureObjects>
{
public:
    DAL_DX11_Device(std::int32_t width, std::int32_t height, bool fullscreen, DAL_Window* window,
                    std::int64_t displayId, bool singleThreaded, std::uint32_t stereoMode, bool keepSize,
                    std::uint32_t windowFlags);

    // A device without both failed to open and is deleted again.
    bool HasContext() const { return context_ != nullptr; }
    bool HasSwapChain() const { return swapChain_ != nullptr; }

    std::uint64_t GetTextureMemory() const override
    {
        return static_cast<std::uint64_t>(textureMemory_.load(std::memory_order_acquire));
    }
    bool IsStereoActive() const override { return (leftEyeTexture_ && rightEyeTexture_) || stereoOn_; }
    bool Reset(std::int32_t width, std::int32_t height, bool fullscreen, DAL_Window* window, bool keepSize,
               std::uint32_t windowFlags) override;
    void SetFullscreen(bool fullscreen) override;
    std::uint32_t Present(DAL_Window* window, bool vsync, bool keepSize) override;
    bool ReadBackbuffer(void* destination, std::int32_t width, std::int32_t height, std::uint32_t pitch) override;
    Out<DAL_Commandbuffer> GetImmediateCommandbuffer(Out<DAL_Commandbuffer> out) override;
    Out<DAL_Commandbuffer> CreateDeferredCommandbuffer(Out<DAL_Commandbuffer> out) override;
    void ExecuteCommandbuffer(const RefHolder<DAL_Commandbuffer>& buffer) override;
    bool IsFormatSupported(DAL_FormatWord format, std::uint32_t usage, std::uint32_t multisample) const override;
    std::uint32_t GetMaxSampleCount() const override;
    std::uint32_t GetMultisampleQualityLevels(std::uint32_t sampleCount, DAL_FormatWord format) const override;
    bool SupportsIndependentBlend() const override { return featureLevel_ >= d3d11::kFeatureLevel11_0; }
    std::uint32_t GetMaxRendertargets() const override { return kMaxRendertargets; }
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
    Out<DAL_VertexBuffer> CreateFilledVertexBuffer(Out<DAL_VertexBuffer> out, std::uint32_t size,
                                                   const BufferFill& fill) override;
    Out<DAL_IndexBuffer> CreateFilledIndexBuffer(Out<DAL_IndexBuffer> out, std::uint32_t size, DAL_FormatWord format,
                                                 const BufferFill& fill) override;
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

    // What the device's objects and its tests reach of the stand-in.
    dxgi::Factory& GetFactory() const { return *factory_; }
    d3d11::Device& GetD3DDevice() const { return *device_; }
    d3d11::DeviceContext& GetImmediateContext() const { return *context_; }
    dxgi::SwapChain& GetSwapChain() const { return *swapChain_; }
    const std::shared_ptr<d3d11::Texture2D>& GetBackbuffer() const { return backbuffer_; }
    const std::shared_ptr<d3d11::RenderTargetView>& GetBackbufferView() const { return backbufferView_; }
    // "$InternalBackbuffer$", whose colour target 0 is the back buffer.
    const RefHolder<DAL_DX11_Framebuffer>& GetBackbufferFramebuffer() const { return backbufferFramebuffer_; }
    const RefHolder<DAL_DX11_Renderbuffer>& GetBackbufferRenderbuffer() const { return backbufferRenderbuffer_; }
    // What BeginBackbuffer draws an eye into: its own framebuffer in the
    // composed stereo modes ("$InternalBackbufferLeftEye$" for 0,
    // "$InternalBackbufferRightEye$" for 1), else the back buffer's.
    RefHolder<DAL_Framebuffer> GetEyeFramebuffer(std::uint32_t eye) const;
    const RefHolder<DAL_Texture2D>& GetEyeTexture(std::uint32_t eye) const
    {
        return eye == 0 ? leftEyeTexture_ : rightEyeTexture_;
    }
    std::uint32_t GetStereoMode() const { return stereoMode_; }
    std::uint32_t GetFeatureLevel() const { return featureLevel_; }
    std::uint32_t GetDriverType() const { return driverType_; }
    // Whether the output lists a mode of the back buffer's size.
    bool IsDisplayModeSupported() const { return displayModeSupported_; }
    const DAL_DX11_ExtraSwapChains& GetExtraSwapChains() const { return extraSwapChains_; }
    // The frame's draws and dispatches, cleared by Present.
    DAL_DX11_CommandLog& GetCommandLog() { return commandLog_; }

    // Bytes made or given back; the count is 64 bits wide, so it passes
    // 2 GB unharmed.
    void AddTextureMemory(std::int64_t bytes) { textureMemory_.fetch_add(bytes, std::memory_order_acq_rel); }

    using RasterizerCache = DAL_DX11_StateCache<d3d11::RasterizerDesc, d3d11::RasterizerState>;
    using DepthStencilCache = DAL_DX11_StateCache<d3d11::DepthStencilDesc, d3d11::DepthStencilState>;
    using SamplerCache = DAL_DX11_StateCache<d3d11::SamplerDesc, d3d11::SamplerState>;
    using BlendCache = DAL_DX11_StateCache<d3d11::BlendDesc, d3d11::BlendState>;
    // The shared Direct3D state of a description, created on first request.
    const RasterizerCache::Record& LookupState(const d3d11::RasterizerDesc& desc)
    {
        return rasterizerStates_.Lookup(*device_, desc);
    }
    const DepthStencilCache::Record& LookupState(const d3d11::DepthStencilDesc& desc)
    {
        return depthStencilStates_.Lookup(*device_, desc);
    }
    const SamplerCache::Record& LookupState(const d3d11::SamplerDesc& desc)
    {
        return samplerStates_.Lookup(*device_, desc);
    }
    const BlendCache::Record& LookupState(const d3d11::BlendDesc& desc) { return blendStates_.Lookup(*device_, desc); }
    // Whether the device takes a description, past the caches.
    bool AcceptsState(const d3d11::RasterizerDesc& desc) { return rasterizerStates_.Accepts(*device_, desc); }
    bool AcceptsState(const d3d11::DepthStencilDesc& desc) { return depthStencilStates_.Accepts(*device_, desc); }
    bool AcceptsState(const d3d11::SamplerDesc& desc) { return samplerStates_.Accepts(*device_, desc); }
    bool AcceptsState(const d3d11::BlendDesc& desc) { return blendStates_.Accepts(*device_, desc); }
    const RasterizerCache& GetRasterizerCache() const { return rasterizerStates_; }
    const DepthStencilCache& GetDepthStencilCache() const { return depthStencilStates_; }
    const SamplerCache& GetSamplerCache() const { return samplerStates_; }
    const BlendCache& GetBlendCache() const { return blendStates_; }
    // The input layout of a declaration for a vertex shader, which keeps
    // the layouts it was drawn with.
    const DAL_DX11_InputLayoutRecord& LookupInputLayout(const DAL_DX11_LayoutRequest& request,
                                                        DAL_DX11_ShaderLayouts& shaderLayouts)
    {
        return inputLayouts_.Lookup(*device_, request, shaderLayouts);
    }
    const DAL_DX11_InputLayoutCache& GetInputLayoutCache() const { return inputLayouts_; }

    // The pipeline states this device made and that still exist.
    DAL_ObjectList<DAL_DX11_RasterizerState>& GetRasterizerStates() { return rasterizerStateList_; }
    DAL_ObjectList<DAL_DX11_DepthStencilState>& GetDepthStencilStates() { return depthStencilStateList_; }
    DAL_ObjectList<DAL_DX11_SamplerState>& GetSamplerStates() { return samplerStateList_; }
    DAL_ObjectList<DAL_DX11_BlendState>& GetBlendStates() { return blendStateList_; }
    DAL_ObjectList<DAL_DX11_VertexBuffer>& GetVertexBuffers() { return vertexBufferList_; }
    DAL_ObjectList<DAL_DX11_IndexBuffer>& GetIndexBuffers() { return indexBufferList_; }
    DAL_ObjectList<DAL_DX11_StructuredBuffer>& GetStructuredBuffers() { return structuredBufferList_; }
    DAL_ObjectList<DAL_DX11_VertexDeclaration>& GetVertexDeclarations() { return vertexDeclarationList_; }
    DAL_ObjectList<DAL_DX11_OcclusionQuery>& GetOcclusionQueries() { return occlusionQueryList_; }
    DAL_ObjectList<DAL_DX11_Renderbuffer>& GetRenderbuffers() { return renderbufferList_; }
    DAL_ObjectList<DAL_DX11_DepthStencil>& GetDepthStencils() { return depthStencilList_; }
    DAL_ObjectList<DAL_DX11_Rendertarget>& GetRendertargets() { return rendertargetList_; }
    DAL_ObjectList<DAL_DX11_ResourceView>& GetResourceViews() { return resourceViewList_; }
    DAL_ObjectList<DAL_DX11_Framebuffer>& GetFramebuffers() { return framebufferList_; }
    DAL_ObjectList<DAL_DX11_Commandbuffer>& GetCommandbuffers() { return commandbufferList_; }
    DAL_TextureHandles& GetTextureHandles() { return textureHandles_; }
    // The shaders of one stage this device made, which are also its cache
    // by source or bytecode hash.
    template <typename Shader>
    DAL_ObjectList<Shader>& GetShaders()
    {
        return std::get<DAL_ObjectList<Shader>>(shaders_);
    }

protected:
    ~DAL_DX11_Device() override;

private:
    static constexpr std::uint32_t kMaxRendertargets = 8;
    static constexpr std::uint32_t kExtraSwapChainLifetime = 15000;
    static constexpr std::int32_t kMinResetSize = 8;
    // Reset's window flag for a popup style even when windowed.
    static constexpr std::uint32_t kWindowPopup = 2;

    void Open(bool fullscreen, bool singleThreaded, bool keepSize, std::uint32_t windowFlags);
    // Style, size and position of the window for the mode; the mode falls
    // back to windowed when the output does not list the size.
    void PlaceWindow(const dxgi::OutputDesc& output, std::int64_t outputId, bool fullscreen, bool& keepSize,
                     std::uint32_t windowFlags);
    bool CreateD3DDevice(const dxgi::Adapter& adapter, bool singleThreaded);
    bool CreateSwapChain(bool keepSize);
    // Wraps buffer 0 of the swap chain as the back-buffer renderbuffer and
    // attaches it to the back-buffer framebuffer.
    void AttachBackbuffer();
    // Owns the immediate command buffer for device work, waiting while
    // another thread has it, and clears its state; true when it was taken
    // here and is to be given back.
    bool TakeImmediateCommandbuffer();
    // The eye textures and their targets at the device's size, attached to
    // the eye framebuffers (made on the first call); false when one could
    // not be made.
    bool CreateEyeBuffers();
    void ReleaseEyeBuffers();
    // Draws the eyes into the back buffer through the immediate command
    // buffer, and puts the composed pixels there, since the stand-in does
    // not rasterise.
    void ComposeEyes();
    // Deletes what the device made, whatever references remain, then the
    // Direct3D state and layout records; for the teardown.
    void DestroyObjects();
    // The cached shader of the key, else a new one from the arguments; an
    // invalid shader is dropped again and the holder left empty.
    template <typename Shader, typename Interface, typename... Arguments>
    Out<Interface> MakeShader(Out<Interface> out, std::uint64_t key, const Arguments&... arguments);

    std::shared_ptr<dxgi::Factory> factory_;
    std::shared_ptr<d3d11::Device> device_;
    std::shared_ptr<d3d11::DeviceContext> context_;
    std::shared_ptr<dxgi::SwapChain> swapChain_;
    std::shared_ptr<d3d11::Texture2D> backbuffer_;
    std::shared_ptr<d3d11::RenderTargetView> backbufferView_;
    RefHolder<DAL_DX11_Renderbuffer> backbufferRenderbuffer_;
    RefHolder<DAL_DX11_Framebuffer> backbufferFramebuffer_;
    DAL_DX11_CommandLog commandLog_;
    RefHolder<DAL_DX11_Commandbuffer> immediate_;
    std::uint32_t driverType_ = 0;
    std::uint32_t featureLevel_ = 0;
    std::int64_t displayId_;
    std::atomic<std::int64_t> textureMemory_{0};
    bool displayModeSupported_ = true;
    DAL_DX11_ExtraSwapChains extraSwapChains_{*this};
    bool stereoOn_ = false;
    std::uint32_t stereoMode_ = 0;
    RefHolder<DAL_Texture2D> leftEyeTexture_;
    RefHolder<DAL_Texture2D> rightEyeTexture_;
    RefHolder<DAL_Rendertarget> leftEyeTarget_;
    RefHolder<DAL_Rendertarget> rightEyeTarget_;
    RefHolder<DAL_Framebuffer> leftEyeFramebuffer_;
    RefHolder<DAL_Framebuffer> rightEyeFramebuffer_;
    DAL_DX11_EyeComposer composer_;
    bool loaderStarted_ = false;
    RasterizerCache rasterizerStates_{lock_, &d3d11::Device::CreateRasterizerState};
    DepthStencilCache depthStencilStates_{lock_, &d3d11::Device::CreateDepthStencilState};
    SamplerCache samplerStates_{lock_, &d3d11::Device::CreateSamplerState};
    BlendCache blendStates_{lock_, &d3d11::Device::CreateBlendState};
    DAL_DX11_InputLayoutCache inputLayouts_{lock_};
    DAL_ObjectList<DAL_DX11_RasterizerState> rasterizerStateList_{lock_};
    DAL_ObjectList<DAL_DX11_DepthStencilState> depthStencilStateList_{lock_};
    DAL_ObjectList<DAL_DX11_SamplerState> samplerStateList_{lock_};
    DAL_ObjectList<DAL_DX11_BlendState> blendStateList_{lock_};
    DAL_ObjectList<DAL_DX11_VertexBuffer> vertexBufferList_{lock_};
    DAL_ObjectList<DAL_DX11_IndexBuffer> indexBufferList_{lock_};
    DAL_ObjectList<DAL_DX11_StructuredBuffer> structuredBufferList_{lock_};
    DAL_ObjectList<DAL_DX11_VertexDeclaration> vertexDeclarationList_{lock_};
    DAL_ObjectList<DAL_DX11_OcclusionQuery> occlusionQueryList_{lock_};
    DAL_ObjectList<DAL_DX11_Renderbuffer> renderbufferList_{lock_};
    DAL_ObjectList<DAL_DX11_DepthStencil> depthStencilList_{lock_};
    DAL_ObjectList<DAL_DX11_Rendertarget> rendertargetList_{lock_};
    DAL_ObjectList<DAL_DX11_ResourceView> resourceViewList_{lock_};
    DAL_ObjectList<DAL_DX11_Framebuffer> framebufferList_{lock_};
    DAL_ObjectList<DAL_DX11_Commandbuffer> commandbufferList_{lock_};
    DAL_TextureHandles textureHandles_{lock_};
    std::tuple<DAL_ObjectList<DAL_DX11_VertexShader>, DAL_ObjectList<DAL_DX11_PixelShader>,
               DAL_ObjectList<DAL_DX11_GeometryShader>, DAL_ObjectList<DAL_DX11_ComputeShader>>
        shaders_{lock_, lock_, lock_, lock_};
};
