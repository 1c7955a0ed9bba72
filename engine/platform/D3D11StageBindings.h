#pragma once

#include "platform/D3D11Buffer.h"
#include "platform/D3D11StateObject.h"
#include "platform/D3D11View.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace d3d11
{
enum class ShaderStage : std::uint32_t
{
    Vertex,
    Pixel,
    Geometry,
    Compute,
};
constexpr std::uint32_t kShaderStageCount = 4;

// What one shader stage of a context reads: its constant buffers, shader
// resources and samplers, and for compute its unordered-access views. Nothing is rasterised, so the stand-in only keeps
// them, for the draws to be checked against.
class StageBindings
{
public:
    static constexpr std::uint32_t kConstantBufferSlots = 8;
    static constexpr std::uint32_t kResourceSlots = 128;
    static constexpr std::uint32_t kSamplerSlots = 16;
    static constexpr std::uint32_t kUnorderedAccessSlots = 8;

    // Slots from first on, as many as count; a range past the slots sets
    // nothing.
    void SetConstantBuffers(std::uint32_t first, std::uint32_t count, const std::shared_ptr<Buffer>* buffers)
    {
        SetRange(constantBuffers_, first, count, buffers);
    }
    void SetShaderResources(std::uint32_t first, std::uint32_t count,
                            const std::shared_ptr<ShaderResourceView>* views)
    {
        SetRange(resources_, first, count, views);
        if (first <= kResourceSlots && count <= kResourceSlots - first)
            resourceExtent_ = std::max(resourceExtent_, first + count);
    }
    // Empties every resource slot from first on. Only slots that may hold a
    // view are touched, so a stage that binds a few views per draw does not
    // pay for all of them.
    void ClearShaderResourcesFrom(std::uint32_t first)
    {
        for (std::uint32_t i = first; i < resourceExtent_; ++i)
            resources_[i].reset();
        resourceExtent_ = std::min(resourceExtent_, first);
    }
    void SetSamplers(std::uint32_t first, std::uint32_t count, const SamplerState* const* samplers)
    {
        SetRange(samplers_, first, count, samplers);
    }

    void SetUnorderedAccessViews(std::uint32_t first, std::uint32_t count,
                                 const std::shared_ptr<UnorderedAccessView>* views)
    {
        SetRange(unorderedAccess_, first, count, views);
    }

    const std::shared_ptr<Buffer>& GetConstantBuffer(std::uint32_t slot) const { return constantBuffers_[slot]; }
    const std::shared_ptr<ShaderResourceView>& GetShaderResource(std::uint32_t slot) const
    {
        return resources_[slot];
    }
    const SamplerState* GetSampler(std::uint32_t slot) const { return samplers_[slot]; }
    const std::shared_ptr<UnorderedAccessView>& GetUnorderedAccessView(std::uint32_t slot) const
    {
        return unorderedAccess_[slot];
    }

private:
    template <typename T, std::size_t N>
    static void SetRange(std::array<T, N>& slots, std::uint32_t first, std::uint32_t count, const T* values)
    {
        if (first > N || count > N - first)
            return;
        for (std::uint32_t i = 0; i < count; ++i)
            slots[first + i] = values[i];
    }

    std::array<std::shared_ptr<Buffer>, kConstantBufferSlots> constantBuffers_;
    std::array<std::shared_ptr<ShaderResourceView>, kResourceSlots> resources_;
    // One past the highest resource slot that may hold a view.
    std::uint32_t resourceExtent_ = 0;
    std::array<const SamplerState*, kSamplerSlots> samplers_{};
    std::array<std::shared_ptr<UnorderedAccessView>, kUnorderedAccessSlots> unorderedAccess_;
};
} // namespace d3d11
