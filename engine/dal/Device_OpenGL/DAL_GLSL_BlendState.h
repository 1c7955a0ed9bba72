#pragma once

#include "dal/DAL_BlendState.h"

#include <GL/glew.h>

#include <cstdint>

class DAL_GLSL_Device;

// Blending on GL. Only render target 0 has its own blend settings, and only
// its write mask reaches GL; masks of the other targets are kept for the
// getters.
class DAL_GLSL_BlendState : public DAL_BlendState
{
public:
    static constexpr std::uint32_t kTargets = 8;

    explicit DAL_GLSL_BlendState(DAL_GLSL_Device& device);

    static void Destroy(DAL_GLSL_BlendState* state) { DeleteObject(state); }

    void SetAlphaToCoverage(bool enable) override;
    void SetIndependentBlend(bool) override {}
    // Kept for the getter: GL blends every target at its format's
    // precision already.
    void SetHighPrecisionBlend(std::uint32_t target, bool enable) override;
    // Targets other than 0 are ignored.
    void SetBlendEnable(std::uint32_t target, bool enable) override;
    void SetColourBlend(std::uint32_t target, std::uint32_t source, std::uint32_t destination,
                        std::uint32_t operation) override;
    // The blend factor's colour codes mean its alpha here.
    void SetAlphaBlend(std::uint32_t target, std::uint32_t source, std::uint32_t destination,
                       std::uint32_t operation) override;
    // Masks above 15 are ignored.
    void SetWriteMask(std::uint32_t target, std::uint32_t mask) override;
    void Create() override { locked_ = true; }
    bool IsCreated() const override { return locked_; }
    bool IsValid() override { return true; }
    void GetAlphaToCoverage(bool* enable) const override { *enable = alphaToCoverage_; }
    void GetIndependentBlend(bool* enable) const override { *enable = false; }
    void GetHighPrecisionBlend(std::uint32_t target, bool* enable) const override;
    // Every target reports target 0's flag.
    void GetBlendEnable(std::uint32_t target, bool* enable) const override;
    void GetColourBlend(std::uint32_t target, std::uint32_t* source, std::uint32_t* destination,
                        std::uint32_t* operation) const override;
    void GetAlphaBlend(std::uint32_t target, std::uint32_t* source, std::uint32_t* destination,
                       std::uint32_t* operation) const override;
    void GetWriteMask(std::uint32_t target, std::uint32_t* mask) const override;

    bool Equals(const DAL_GLSL_BlendState& other) const;
    // Locks the state and sends it with the blend factor; needs a current
    // context.
    void Apply(const float blendFactor[4]);

protected:
    ~DAL_GLSL_BlendState() override;

private:
    struct Equation
    {
        GLenum source;
        GLenum destination;
        GLenum operation;

        bool operator==(const Equation& other) const = default;
        void Get(std::uint32_t* sourceCode, std::uint32_t* destinationCode, std::uint32_t* operationCode) const;
    };

    DAL_GLSL_Device& device_;
    bool locked_ = false;
    bool alphaToCoverage_ = false;
    bool blendEnable_ = false;
    Equation colour_{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD};
    Equation alpha_{GL_ONE, GL_ZERO, GL_FUNC_ADD};
    std::uint32_t writeMasks_[kTargets] = {15, 15, 15, 15, 15, 15, 15, 15};
    bool highPrecision_[kTargets] = {};
};
