/*
 * Keeps a shader's constant block in system memory and carries it to the GPU on demand. Changes to
 * the bytes and to the resource tables end in MarkChanged, which sets the dirty flag that Commit
 * consumes; Commit then copies the whole block into the next buffer of a ring. BindResources works
 * apart from that: it reads the tables directly, whatever the flag says. The buffers exist as a
 * full ring or not at all, and Commit relies on it when it steps to the next one.
 */
#include "dal/Device_DX11/DAL_DX11_ConstantBuffer.h"

#include "dal/DAL_ResourceView.h"
#include "dal/DAL_Shader.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_MemorySize.h"
#include "dal/Device_DX11/DAL_DX11_ResourceView.h"
#include "dal/Device_DX11/DAL_DX11_SamplerState.h"
#include "dal/Device_DX11/DAL_DX11_ShaderCode.h"
#include "dal/Device_DX11/DAL_DX11_ShaderResource.h"

#include <algorithm>
#include <cstring>

// The tables get their final sizes here, and PutInSlot measures slots against them. The dirty flag
// starts true, so the first Commit uploads the zeros even when nothing has been written.
DAL_DX11_ConstantBuffer::DAL_DX11_ConstantBuffer(DAL_DX11_Device& device, DAL_Shader& shader,
                                                 DAL_DX11_ShaderCode& code, const Layout& layout)
    : device_(device), code_(code), layout_(layout), data_(layout.size, 0), textures_(layout.textureSlots),
      unorderedAccess_(layout.unorderedAccessSlots), samplers_(layout.samplerSlots)
{
    shader_.Assign(&shader);
    if (layout_.size != 0)
        CreateBuffers();
}

DAL_DX11_ConstantBuffer::~DAL_DX11_ConstantBuffer()
{
    // The members outlive this body, so shader_ still holds the shader while its code drops the
    // block from its list.
    code_.ForgetBlock(this);
    for (std::shared_ptr<d3d11::Buffer>& buffer : buffers_)
    {
        if (buffer != nullptr)
            device_.AddTextureMemory(-static_cast<std::int64_t>(DAL_DX11_MemorySize(buffer->GetDesc())));
    }
}

void DAL_DX11_ConstantBuffer::CreateBuffers()
{
    const d3d11::BufferDesc desc{layout_.size, d3d11::kUsageDynamic, d3d11::kBindConstantBuffer,
                                 d3d11::kCpuAccessWrite, 0, 0};
    for (std::shared_ptr<d3d11::Buffer>& buffer : buffers_)
    {
        buffer = device_.GetD3DDevice().CreateBuffer(desc, nullptr);
        // Stopping at the first failure leaves the later entries null, so the last entry alone
        // tells whether the ring is complete. If the third creation fails, entries 0 and 1 are
        // uncounted and dropped again, and HasBuffers, which looks at entry 0, reports none.
        if (buffer == nullptr)
            break;
        device_.AddTextureMemory(static_cast<std::int64_t>(DAL_DX11_MemorySize(desc)));
    }
    // Fewer than four would rotate into a missing buffer: keep none.
    if (buffers_[kBufferCount - 1] == nullptr)
    {
        for (std::shared_ptr<d3d11::Buffer>& buffer : buffers_)
        {
            if (buffer != nullptr)
                device_.AddTextureMemory(-static_cast<std::int64_t>(DAL_DX11_MemorySize(desc)));
            buffer.reset();
        }
    }
}

void DAL_DX11_ConstantBuffer::Commit(d3d11::DeviceContext& context)
{
    const std::lock_guard<std::mutex> guard(commitLock_);
    // The acquire half pairs with the release store in MarkChanged: bytes written before the flag
    // was set are visible to the commit that takes it.
    if (!dirty_.exchange(false, std::memory_order_acq_rel) || !HasBuffers())
        return;
    // Starting from 0, uploads go to buffers 1, 2, 3 and then 0 again.
    current_ = (current_ + 1) % kBufferCount;
    d3d11::Buffer& buffer = *buffers_[current_];
    d3d11::MappedSubresource mapped{};
    if (!context.Map(buffer, 0, d3d11::kMapWriteDiscard, 0, &mapped))
        return;
    // A discarding map gives memory with undefined contents, so the whole block is copied, not
    // just the changed range.
    std::memcpy(mapped.data, data_.data(), data_.size());
    context.Unmap(buffer, 0);
}

void DAL_DX11_ConstantBuffer::BindResources(d3d11::DeviceContext& context, d3d11::ShaderStage stage,
                                            std::uint32_t unorderedAccessSlots)
{
    using Bindings = d3d11::StageBindings;
    Bindings& bindings = context.Bindings(stage);
    const auto textureCount =
        static_cast<std::uint32_t>(std::min<std::size_t>(textures_.size(), Bindings::kResourceSlots));
    for (std::uint32_t i = 0; i < textureCount; ++i)
    {
        // Textures of every kind and resource views offer their view; any
        // other resource leaves the slot null.
        std::shared_ptr<d3d11::ShaderResourceView> view;
        if (auto* resource = dynamic_cast<DAL_DX11_ShaderResource*>(textures_[i].Get()))
            view = resource->GetShaderResourceView();
        // A null view is set too, replacing whatever an earlier block left in the slot.
        bindings.SetShaderResources(i, 1, &view);
    }
    bindings.ClearShaderResourcesFrom(textureCount);
    std::array<const d3d11::SamplerState*, Bindings::kSamplerSlots> samplers{};
    const std::size_t samplerCount = std::min<std::size_t>(samplers_.size(), samplers.size());
    for (std::size_t i = 0; i < samplerCount; ++i)
    {
        auto* sampler = dynamic_cast<DAL_DX11_SamplerState*>(samplers_[i].Get());
        if (sampler == nullptr)
            continue;
        // The Direct3D sampler is made on its first binding.
        if (!sampler->IsCreated())
            sampler->Create();
        samplers[i] = sampler->GetD3DState();
    }
    bindings.SetSamplers(0, Bindings::kSamplerSlots, samplers.data());
    if (stage != d3d11::ShaderStage::Compute)
        return;
    std::array<std::shared_ptr<d3d11::UnorderedAccessView>, Bindings::kUnorderedAccessSlots> unordered;
    // Slots between the end of the table and this count are set to null; table entries past it are
    // not bound.
    const std::uint32_t slots = std::min(unorderedAccessSlots, Bindings::kUnorderedAccessSlots);
    for (std::size_t i = 0; i < std::min<std::size_t>(unorderedAccess_.size(), slots); ++i)
    {
        if (const auto* view = dynamic_cast<const DAL_DX11_ResourceView*>(unorderedAccess_[i].Get()))
            unordered[i] = view->GetUnorderedView();
    }
    bindings.SetUnorderedAccessViews(0, slots, unordered.data());
}

RefHolder<DAL_Shader>* DAL_DX11_ConstantBuffer::GetShader(RefHolder<DAL_Shader>* out) const
{
    *out = shader_;
    return out;
}

// Empties the slots but keeps the table sizes and the constant bytes. The change counter rises
// once for the whole sweep.
void DAL_DX11_ConstantBuffer::ClearBindings()
{
    for (RefHolder<DAL_Resource>& texture : textures_)
        texture.Release();
    for (RefHolder<DAL_ResourceView>& view : unorderedAccess_)
        view.Release();
    for (RefHolder<DAL_SamplerState>& sampler : samplers_)
        sampler.Release();
    MarkChanged();
}

bool DAL_DX11_ConstantBuffer::Write(std::uint32_t offset, const void* bytes, std::uint32_t length)
{
    // Subtracting avoids the 32-bit wrap that offset + length could suffer. With 64 bytes, offset
    // 60 and length 8 fail because 8 exceeds the 4 left.
    if (bytes == nullptr || offset > data_.size() || length > data_.size() - offset)
        return false;
    std::memcpy(data_.data() + offset, bytes, length);
    MarkChanged();
    return true;
}

bool DAL_DX11_ConstantBuffer::SetTexture(std::uint32_t slot, const RefHolder<DAL_Resource>& texture)
{
    return PutInSlot(textures_, slot, texture);
}

bool DAL_DX11_ConstantBuffer::SetUnorderedAccess(std::uint32_t slot, const RefHolder<DAL_ResourceView>& view)
{
    return PutInSlot(unorderedAccess_, slot, view);
}

bool DAL_DX11_ConstantBuffer::SetSampler(std::uint32_t slot, const RefHolder<DAL_SamplerState>& sampler)
{
    return PutInSlot(samplers_, slot, sampler);
}

// An empty holder is accepted and clears the slot.
template <typename T>
bool DAL_DX11_ConstantBuffer::PutInSlot(std::vector<RefHolder<T>>& table, std::uint32_t slot,
                                        const RefHolder<T>& object)
{
    if (slot >= table.size())
        return false;
    table[slot] = object;
    MarkChanged();
    return true;
}

// Table changes share the flag with byte changes, so setting a texture also makes the next Commit
// upload the bytes again.
void DAL_DX11_ConstantBuffer::MarkChanged()
{
    dirty_.store(true, std::memory_order_release);
    DAL_RaiseConstantChangeCounter();
}
