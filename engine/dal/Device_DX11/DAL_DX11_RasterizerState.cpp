/*
 * Holds the rasterizer part of the pipeline as a Direct3D description that setters edit until the
 * base's Create freezes it. Setters and getters translate between the device layer's values and
 * Direct3D's, so no second copy of the state is kept. The getters work before and after Create.
 */
#include "dal/Device_DX11/DAL_DX11_RasterizerState.h"

#include "dal/Device_DX11/DAL_DX11_StateValues.h"

DAL_DX11_RasterizerState::DAL_DX11_RasterizerState(DAL_DX11_Device& device) : DAL_DX11_PipelineState(device)
{
    // Zero is neither a fill mode nor a cull mode in Direct3D, so the zeroed description needs
    // both set.
    desc_.fillMode = d3d11::kFillSolid;
    desc_.cullMode = d3d11::kCullNone;
    desc_.depthClipEnable = 1;
    desc_.multisampleEnable = 1;
    desc_.antialiasedLineEnable = 1;
}

DAL_DX11_RasterizerState::~DAL_DX11_RasterizerState()
{
    // Uses the device's list, so the device must still be alive here.
    device_.GetRasterizerStates().Remove(this);
}

void DAL_DX11_RasterizerState::SetCullMode(std::uint32_t mode)
{
    // Ignored once created: the cached object would not change, and the description would no
    // longer match it.
    if (IsOpen())
        desc_.cullMode = DAL_DX11_ToCullMode(mode);
}

void DAL_DX11_RasterizerState::SetFillMode(std::uint32_t mode)
{
    if (IsOpen())
        desc_.fillMode = DAL_DX11_ToFillMode(mode);
}

void DAL_DX11_RasterizerState::SetDepthBias(std::int32_t bias, float clamp, float slopeScale)
{
    if (!IsOpen())
        return;
    desc_.depthBias = bias;
    desc_.depthBiasClamp = clamp;
    desc_.slopeScaledDepthBias = slopeScale;
}

void DAL_DX11_RasterizerState::SetScissorEnable(bool enable)
{
    if (IsOpen())
        desc_.scissorEnable = enable ? 1 : 0;
}

void DAL_DX11_RasterizerState::SetMultisampleEnable(bool enable)
{
    if (!IsOpen())
        return;
    // Both flags move together, so the getter can answer from the first alone.
    desc_.multisampleEnable = enable ? 1 : 0;
    desc_.antialiasedLineEnable = enable ? 1 : 0;
}

void DAL_DX11_RasterizerState::SetDepthClipEnable(bool enable)
{
    if (IsOpen())
        desc_.depthClipEnable = enable ? 1 : 0;
}

void DAL_DX11_RasterizerState::GetCullMode(std::uint32_t* mode) const
{
    *mode = DAL_DX11_FromCullMode(desc_.cullMode);
}

void DAL_DX11_RasterizerState::GetFillMode(std::uint32_t* mode) const
{
    *mode = DAL_DX11_FromFillMode(desc_.fillMode);
}

void DAL_DX11_RasterizerState::GetDepthBias(std::int32_t* bias, float* clamp, float* slopeScale) const
{
    *bias = desc_.depthBias;
    *clamp = desc_.depthBiasClamp;
    *slopeScale = desc_.slopeScaledDepthBias;
}

void DAL_DX11_RasterizerState::GetScissorEnable(bool* enable) const
{
    *enable = desc_.scissorEnable != 0;
}

void DAL_DX11_RasterizerState::GetMultisampleEnable(bool* enable) const
{
    *enable = desc_.multisampleEnable != 0;
}

void DAL_DX11_RasterizerState::GetDepthClipEnable(bool* enable) const
{
    *enable = desc_.depthClipEnable != 0;
}
