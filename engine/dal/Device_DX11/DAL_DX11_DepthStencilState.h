/*
 * Declares the depth-stencil state: the base template supplies the descriptor, the device and the
 * open check, and this class adds setters and getters in the engine's own values.
 */
#pragma once

#include "dal/DAL_DepthStencilState.h"
#include "dal/Device_DX11/DAL_DX11_PipelineState.h"

// Depth test and writes off with comparison always, stencil off with masks
// 255 and both faces keeping everything and always passing, until set
// otherwise. The write switch is Direct3D's all-or-nothing depth write mask.
class DAL_DX11_DepthStencilState
    : public DAL_DX11_PipelineState<DAL_DepthStencilState, d3d11::DepthStencilDesc, d3d11::DepthStencilState>
{
public:
    // Only fills in the descriptor's defaults; settings follow through the setters while the state
    // is open.
    explicit DAL_DX11_DepthStencilState(DAL_DX11_Device& device);

    static void Destroy(DAL_DX11_DepthStencilState* state) { DeleteObject(state); }

    void SetDepth(bool enable, bool write, std::uint32_t comparison) override;
    void SetStencil(bool enable, std::uint8_t readMask, std::uint8_t writeMask) override;
    // Front and back faces can be given different rules; SetStencilOps below gives both the same
    // four values.
    void SetStencilFront(std::uint32_t failOp, std::uint32_t depthFailOp, std::uint32_t passOp,
                         std::uint32_t comparison) override;
    void SetStencilBack(std::uint32_t failOp, std::uint32_t depthFailOp, std::uint32_t passOp,
                        std::uint32_t comparison) override;
    void SetStencilOps(std::uint32_t failOp, std::uint32_t depthFailOp, std::uint32_t passOp,
                       std::uint32_t comparison) override;
    // The getters write through their pointers without testing them, so every argument must point
    // to a variable.
    void GetDepth(bool* enable, bool* write, std::uint32_t* comparison) const override;
    void GetStencil(bool* enable, std::uint8_t* readMask, std::uint8_t* writeMask) const override;
    void GetStencilFront(std::uint32_t* failOp, std::uint32_t* depthFailOp, std::uint32_t* passOp,
                         std::uint32_t* comparison) const override;
    void GetStencilBack(std::uint32_t* failOp, std::uint32_t* depthFailOp, std::uint32_t* passOp,
                        std::uint32_t* comparison) const override;

protected:
    // Protected, so that objects end through Destroy; it takes the state off the device's list.
    ~DAL_DX11_DepthStencilState() override;
};
