#pragma once

#include "dal/DAL_ConstantBuffer.h"
#include "dal/DAL_SamplerState.h"
#include "dal/DAL_Texture.h"

#include <atomic>
#include <cstdint>
#include <vector>

class DAL_GLSL_LinkedShader;
class DAL_GLSL_SamplerState;

// The values of one linked program in system memory, laid out by its
// records, with a texture and a sampler slot per texture unit. Values reach
// GL as plain uniforms when a draw binds the buffer; uniform blocks are not
// used.
class DAL_GLSL_ConstantBuffer : public DAL_ConstantBuffer
{
public:
    // Holds the program until the buffer goes; values start zeroed.
    explicit DAL_GLSL_ConstantBuffer(DAL_GLSL_LinkedShader& program);

    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(values_.size()); }
    RefHolder<DAL_Shader>* GetShader(RefHolder<DAL_Shader>* out) const override;
    std::uint32_t GetIndex() const override { return 0; }
    void ClearBindings() override;

    const DAL_GLSL_LinkedShader& GetProgram() const { return program_; }
    // Copies into the value area; false, writing nothing, when the range
    // does not fit.
    bool WriteValues(std::uint32_t offset, const void* data, std::uint32_t length);
    void SetTexture(std::uint32_t unit, const RefHolder<DAL_Texture>& texture);
    void SetSampler(std::uint32_t unit, const RefHolder<DAL_SamplerState>& sampler);
    const std::uint8_t* GetValues() const { return values_.data(); }
    bool HasChanges() const { return changed_.load(std::memory_order_acquire); }

    // The program must be in use. Binds each texture unit of the program
    // with its texture and sampler (the default one when the slot has none)
    // and points the sampler uniforms at their units; an empty texture slot
    // leaves its unit unbound. A texture on two units with two samplers
    // keeps the parameters of the last.
    void BindTextures(DAL_GLSL_SamplerState* defaultSampler);
    // The program must be in use. Sends every value when something changed
    // since the last upload; returns whether it sent them.
    bool UploadValues();

protected:
    ~DAL_GLSL_ConstantBuffer() override;

private:
    void BindUnit(std::uint32_t unit, DAL_GLSL_SamplerState* defaultSampler);

    DAL_GLSL_LinkedShader& program_;
    std::vector<std::uint8_t> values_;
    // Set by writers on any thread, cleared by the drawing thread.
    std::atomic<bool> changed_{true};
    std::vector<RefHolder<DAL_Texture>> textures_;
    std::vector<RefHolder<DAL_SamplerState>> samplers_;
};
