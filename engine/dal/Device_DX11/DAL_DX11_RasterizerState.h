#pragma once

#include "dal/DAL_RasterizerState.h"
#include "dal/Device_DX11/DAL_DX11_PipelineState.h"

// Fill solid, no culling, clockwise front faces, no depth bias, depth
// clipping on, scissor off, multisampling and antialiased lines on, until
// set otherwise.
class DAL_DX11_RasterizerState
    : public DAL_DX11_PipelineState<DAL_RasterizerState, d3d11::RasterizerDesc, d3d11::RasterizerState>
{
public:
    explicit DAL_DX11_RasterizerState(DAL_DX11_Device& device);

    static void Destroy(DAL_DX11_RasterizerState* state) { DeleteObject(state); }

    void SetCullMode(std::uint32_t mode) override;
    void SetFillMode(std::uint32_t mode) override;
    void SetDepthBias(std::int32_t bias, float clamp, float slopeScale) override;
    void SetScissorEnable(bool enable) override;
    // Antialiased lines follow multisampling.
    void SetMultisampleEnable(bool enable) override;
    void SetDepthClipEnable(bool enable) override;
    void GetCullMode(std::uint32_t* mode) const override;
    void GetFillMode(std::uint32_t* mode) const override;
    void GetDepthBias(std::int32_t* bias, float* clamp, float* slopeScale) const override;
    void GetScissorEnable(bool* enable) const override;
    void GetMultisampleEnable(bool* enable) const override;
    void GetDepthClipEnable(bool* enable) const override;

protected:
    ~DAL_DX11_RasterizerState() override;
};
