#pragma once

#include "dal/DAL_RasterizerState.h"

#include <cstdint>

class DAL_GLSL_Device;

// Cull mode, scissor test and depth bias on GL. Fill mode and multisampling
// are kept for the getters only: GL 3.3 core draws filled, and multisampling
// follows the framebuffer.
class DAL_GLSL_RasterizerState : public DAL_RasterizerState
{
public:
    explicit DAL_GLSL_RasterizerState(DAL_GLSL_Device& device);

    static void Destroy(DAL_GLSL_RasterizerState* state) { DeleteObject(state); }

    void SetCullMode(std::uint32_t mode) override;
    void SetFillMode(std::uint32_t mode) override;
    // The constant bias goes to GL's units, the slope to its factor; the
    // clamp has no GL form.
    void SetDepthBias(std::int32_t bias, float clamp, float slopeScale) override;
    void SetScissorEnable(bool enable) override;
    void SetMultisampleEnable(bool enable) override;
    void SetDepthClipEnable(bool) override {}
    void Create() override { locked_ = true; }
    bool IsCreated() const override { return locked_; }
    bool IsValid() override { return true; }
    void GetCullMode(std::uint32_t* mode) const override;
    void GetFillMode(std::uint32_t* mode) const override;
    void GetDepthBias(std::int32_t* bias, float* clamp, float* slopeScale) const override;
    void GetScissorEnable(bool* enable) const override;
    void GetMultisampleEnable(bool* enable) const override;
    void GetDepthClipEnable(bool* enable) const override;

    // Slopes compare as floats, so a NaN slope never matches.
    bool Equals(const DAL_GLSL_RasterizerState& other) const;
    // Locks the state and sends it; needs a current context.
    void Apply();

protected:
    ~DAL_GLSL_RasterizerState() override;

private:
    DAL_GLSL_Device& device_;
    bool locked_ = false;
    std::uint32_t cullMode_ = 0;
    std::uint32_t fillMode_ = 1;
    bool scissorEnable_ = false;
    bool multisampleEnable_ = true;
    std::int32_t constantBias_ = 0;
    float slopeBias_ = 0.0f;
};
