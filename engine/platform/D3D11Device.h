#pragma once

#include "platform/D3D11Buffer.h"
#include "platform/D3D11Descriptions.h"
#include "platform/D3D11InputLayout.h"
#include "platform/D3D11Query.h"
#include "platform/D3D11StateObject.h"
#include "platform/D3D11Texture1D.h"
#include "platform/D3D11Texture2D.h"
#include "platform/D3D11Texture3D.h"
#include "platform/D3D11View.h"

#include <atomic>
#include <functional>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace dxgi
{
class Adapter;
}

namespace d3d11
{
class DeviceContext;

// The stand-in for a Direct3D 11 device of feature level 10_0 to 11_0: it checks
// descriptions as the real device does and makes host-memory resources,
// views and state objects. Its creation operations may be called from any
// thread; it never rasterises.
class Device
{
public:
    Device(std::uint32_t featureLevel, std::uint32_t creationFlags);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    std::uint32_t GetFeatureLevel() const { return featureLevel_; }
    std::uint32_t GetCreationFlags() const { return creationFlags_; }
    const std::shared_ptr<DeviceContext>& GetImmediateContext() const { return immediateContext_; }
    // A context that records work for the immediate one to play; null on a
    // device made single-threaded, as on Direct3D.
    std::shared_ptr<DeviceContext> CreateDeferredContext() const;

    // False for a format the device does not know.
    bool CheckFormatSupport(std::uint32_t format, std::uint32_t* support) const;
    // Answers from now on as a device that cannot fetch vertices of that
    // format (0: none refused), so that tests reach the engine's fallback.
    void RefuseVertexBufferFormat(std::uint32_t format) { refusedVertexFormat_.store(format); }
    // Answers from now on as a device that does not know the format at all
    // (0: forget the refusals); up to kRefusedFormats formats at a time.
    void RefuseFormat(std::uint32_t format);
    // False when the format cannot be multisampled with that many samples.
    bool CheckMultisampleQualityLevels(std::uint32_t format, std::uint32_t sampleCount, std::uint32_t* levels) const;

    // Null for a refused description, and for immutable resources without
    // initial data. Mip levels 0 asks for the full chain.
    std::shared_ptr<Texture1D> CreateTexture1D(const Texture1DDesc& desc, const SubresourceData* initialData);
    std::shared_ptr<Texture2D> CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initialData);
    std::shared_ptr<Texture3D> CreateTexture3D(const Texture3DDesc& desc, const SubresourceData* initialData);
    std::shared_ptr<Buffer> CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData);
    // A buffer whose initial data fill writes in place (Buffer::MakeFilled).
    std::shared_ptr<Buffer> CreateFilledBuffer(const BufferDesc& desc, const std::function<bool(void*)>& fill);
    // A view of a texture bound as shader resource: its dimension must be
    // the resource's (a cube view needs a cube texture, a multisampled view
    // a multisampled one), its format the resource's or, for a typeless
    // resource, one of its family that shaders can load, and its mips must
    // lie within the resource's. Buffers take no views here.
    std::shared_ptr<ShaderResourceView> CreateShaderResourceView(const std::shared_ptr<Resource>& resource,
                                                                 const ShaderResourceViewDesc& desc);
    // A range of elements of a buffer bound as shader resource: raw views
    // need a buffer that allows them, structured ones a structured buffer,
    // and the range must lie within the buffer.
    std::shared_ptr<ShaderResourceView> CreateShaderResourceView(const std::shared_ptr<Buffer>& buffer,
                                                                 const BufferViewDesc& desc);
    // The same of a buffer bound for unordered access.
    std::shared_ptr<UnorderedAccessView> CreateUnorderedAccessView(const std::shared_ptr<Buffer>& buffer,
                                                                   const BufferViewDesc& desc);
    // One mip of a single-sampled texture bound for unordered access: its
    // dimension the resource's (a 2D array for more than one slice), its
    // format one of the resource's that is not typeless, its slices within
    // the resource's (the mip's depth for a volume).
    std::shared_ptr<UnorderedAccessView> CreateUnorderedAccessView(const std::shared_ptr<Resource>& resource,
                                                                   const UnorderedAccessViewDesc& desc);
    // Over mip 0 of every slice, in the resource's format and the dimension
    // its shape gives; null for a resource without the render-target
    // binding or of a typeless format.
    std::shared_ptr<RenderTargetView> CreateRenderTargetView(const std::shared_ptr<Resource>& resource);
    // Over one mip of a range of slices, in the resource's format or, for a
    // typeless resource, one of the same texel size; null for a resource
    // without the binding, a range outside it, or a view dimension that does
    // not suit it (see TargetViewDesc).
    std::shared_ptr<RenderTargetView> CreateRenderTargetView(const std::shared_ptr<Resource>& resource,
                                                             const TargetViewDesc& desc);
    std::shared_ptr<DepthStencilView> CreateDepthStencilView(const std::shared_ptr<Resource>& resource,
                                                             const TargetViewDesc& desc);

    std::shared_ptr<RasterizerState> CreateRasterizerState(const RasterizerDesc& desc);
    std::shared_ptr<DepthStencilState> CreateDepthStencilState(const DepthStencilDesc& desc);
    std::shared_ptr<SamplerState> CreateSamplerState(const SamplerDesc& desc);
    std::shared_ptr<BlendState> CreateBlendState(const BlendDesc& desc);
    // The elements must be vertex formats in valid slots and the signature
    // non-empty; matching it with the elements is the shader's part.
    std::shared_ptr<InputLayout> CreateInputLayout(const InputElementDesc* elements, std::uint32_t count,
                                                   const void* signature, std::size_t signatureSize);
    // Occlusion queries only.
    std::shared_ptr<Query> CreateQuery(const QueryDesc& desc);

private:
    bool IsTextureDescValid(const Texture2DDesc& desc) const;

    std::uint32_t featureLevel_;
    std::uint32_t creationFlags_;
    static constexpr std::size_t kRefusedFormats = 4;
    std::atomic<std::uint32_t> refusedFormats_[kRefusedFormats] = {};
    std::atomic<std::uint32_t> refusedVertexFormat_{0};
    std::shared_ptr<DeviceContext> immediateContext_;
};

struct DeviceCreation
{
    std::shared_ptr<Device> device;
    std::shared_ptr<DeviceContext> immediateContext;
    std::uint32_t featureLevel = 0;
};

// Makes the device: driver type 0 on the given adapter, or hardware, WARP
// or reference without one, at the first of the levels asked for that the
// stand-in offers (10_0, 10_1 and 11_0 up to the highest one it offers).
// False (and nothing made) otherwise.
bool CreateDevice(const dxgi::Adapter* adapter, std::uint32_t driverType, std::uint32_t flags,
                  const std::uint32_t* featureLevels, std::uint32_t levelCount, std::uint32_t sdkVersion,
                  DeviceCreation& creation);
// The highest feature level devices made from now on may have: 11_0 at
// first; tests lower it to stand in for older hardware. Devices made
// before keep theirs.
void OfferFeatureLevelsUpTo(std::uint32_t highest);
std::uint32_t GetHighestOfferedFeatureLevel();
} // namespace d3d11
