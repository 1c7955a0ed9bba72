#pragma once

#include "dal/DAL_ConstantBuffer.h"
#include "dal/DAL_Resource.h"
#include "dal/DAL_SamplerState.h"
#include "platform/D3D11Buffer.h"
#include "platform/D3D11DeviceContext.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class DAL_DX11_Device;
class DAL_DX11_ShaderCode;
class DAL_ResourceView;

// One constant block of a Direct3D 11 shader: the block's bytes as the
// program last wrote them, zeroed at first, and the tables of textures and
// views, unordered-access views and samplers that bind with it. Writes set
// the dirty flag and raise the program-wide constant-change counter.
// Uploads rotate through four dynamic Direct3D buffers, so that each one
// maps a buffer the GPU is not reading from the one before.
class DAL_DX11_ConstantBuffer : public DAL_ConstantBuffer
{
public:
    struct Layout
    {
        std::uint32_t index = 0;
        std::uint32_t bindPoint = 0;
        std::uint32_t size = 0;
        std::uint32_t textureSlots = 0;
        std::uint32_t unorderedAccessSlots = 0;
        std::uint32_t samplerSlots = 0;
    };

    // Holds the shader until the block goes; the shader's code lists the
    // block meanwhile.
    static constexpr std::uint32_t kBufferCount = 4;

    // A block of size 0, or one whose buffers Direct3D did not all make,
    // has none: it never uploads and binds null at its register.
    DAL_DX11_ConstantBuffer(DAL_DX11_Device& device, DAL_Shader& shader, DAL_DX11_ShaderCode& code,
                            const Layout& layout);

    std::uint32_t GetSize() const override { return layout_.size; }
    RefHolder<DAL_Shader>* GetShader(RefHolder<DAL_Shader>* out) const override;
    std::uint32_t GetIndex() const override { return layout_.index; }
    void ClearBindings() override;

    std::uint32_t GetBindPoint() const { return layout_.bindPoint; }
    const std::uint8_t* GetData() const { return data_.data(); }
    bool IsDirty() const { return dirty_.load(std::memory_order_acquire); }

    // Copies into the data when the range fits, raising the counter once;
    // false, writing nothing, when it does not.
    bool Write(std::uint32_t offset, const void* bytes, std::uint32_t length);
    // Each into the slot when the slot is within its table; false otherwise.
    bool SetTexture(std::uint32_t slot, const RefHolder<DAL_Resource>& texture);
    bool SetUnorderedAccess(std::uint32_t slot, const RefHolder<DAL_ResourceView>& view);
    bool SetSampler(std::uint32_t slot, const RefHolder<DAL_SamplerState>& sampler);
    const std::vector<RefHolder<DAL_Resource>>& GetTextures() const { return textures_; }
    const std::vector<RefHolder<DAL_ResourceView>>& GetUnorderedAccessViews() const { return unorderedAccess_; }
    const std::vector<RefHolder<DAL_SamplerState>>& GetSamplers() const { return samplers_; }

    // When dirty, uploads the data into the next of the four buffers
    // through the committing command buffer's context. Command buffers on
    // other threads may commit the same block: one commit runs at a time.
    void Commit(d3d11::DeviceContext& context);
    bool HasBuffers() const { return buffers_[0] != nullptr; }
    std::uint32_t GetCurrentBuffer() const { return current_; }
    // The buffer last uploaded, which the stage binds at the block's
    // register; null without buffers.
    const std::shared_ptr<d3d11::Buffer>& GetD3DBuffer() const { return buffers_[current_]; }
    // Sets the stage's shader resources 0-127 and samplers 0-15 from the
    // tables, null past them; a texture that is not ready binds null. The
    // compute stage also takes the unordered-access views into as many
    // slots as the device has.
    void BindResources(d3d11::DeviceContext& context, d3d11::ShaderStage stage,
                       std::uint32_t unorderedAccessSlots = d3d11::StageBindings::kUnorderedAccessSlots);

protected:
    ~DAL_DX11_ConstantBuffer() override;

private:
    void MarkChanged();
    void CreateBuffers();
    template <typename T>
    bool PutInSlot(std::vector<RefHolder<T>>& table, std::uint32_t slot, const RefHolder<T>& object);

    DAL_DX11_Device& device_;
    RefHolder<DAL_Shader> shader_;
    DAL_DX11_ShaderCode& code_;
    Layout layout_;
    std::atomic<bool> dirty_{true};
    std::vector<std::uint8_t> data_;
    std::array<std::shared_ptr<d3d11::Buffer>, kBufferCount> buffers_;
    std::uint32_t current_ = 0;
    std::mutex commitLock_;
    std::vector<RefHolder<DAL_Resource>> textures_;
    std::vector<RefHolder<DAL_ResourceView>> unorderedAccess_;
    std::vector<RefHolder<DAL_SamplerState>> samplers_;
};
