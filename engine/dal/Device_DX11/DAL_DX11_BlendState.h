#pragma once

#include "dal/DAL_BlendState.h"
#include "dal/Device_DX11/DAL_DX11_PipelineState.h"

// Alpha to coverage and independent blending off; on all 8 targets
// blending off, colour source alpha / inverse source alpha / add, alpha
// one / zero / add and all four channels written, until set otherwise.
// Targets of 8 and above and write masks of 16 and above are ignored.
class DAL_DX11_BlendState : public DAL_DX11_PipelineState<DAL_BlendState, d3d11::BlendDesc, d3d11::BlendState>
{
public:
    explicit DAL_DX11_BlendState(DAL_DX11_Device& device);

    static void Destroy(DAL_DX11_BlendState* state) { DeleteObject(state); }

    void SetAlphaToCoverage(bool enable) override;
    void SetIndependentBlend(bool enable) override;
    // Kept beside the description, which has no such field: Direct3D 11
    // blends every target at its format's precision.
    void SetHighPrecisionBlend(std::uint32_t target, bool enable) override;
    void SetBlendEnable(std::uint32_t target, bool enable) override;
    void SetColourBlend(std::uint32_t target, std::uint32_t source, std::uint32_t destination,
                        std::uint32_t operation) override;
    void SetAlphaBlend(std::uint32_t target, std::uint32_t source, std::uint32_t destination,
                       std::uint32_t operation) override;
    void SetWriteMask(std::uint32_t target, std::uint32_t mask) override;
    void GetAlphaToCoverage(bool* enable) const override;
    void GetIndependentBlend(bool* enable) const override;
    void GetHighPrecisionBlend(std::uint32_t target, bool* enable) const override;
    void GetBlendEnable(std::uint32_t target, bool* enable) const override;
    void GetColourBlend(std::uint32_t target, std::uint32_t* source, std::uint32_t* destination,
                        std::uint32_t* operation) const override;
    void GetAlphaBlend(std::uint32_t target, std::uint32_t* source, std::uint32_t* destination,
                       std::uint32_t* operation) const override;
    void GetWriteMask(std::uint32_t target, std::uint32_t* mask) const override;

protected:
    ~DAL_DX11_BlendState() override;

private:
    // The target's settings while the state is open; null otherwise and
    // for targets past the last.
    d3d11::RenderTargetBlendDesc* OpenTarget(std::uint32_t target);

    bool highPrecision_[d3d11::kBlendTargets] = {};
};
