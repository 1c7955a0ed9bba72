#pragma once

#include "core/RefHolder.h"
#include "core/String.h"
#include "dal/DAL_ConstantBuffer.h"
#include "dal/DAL_ResourceView.h"
#include "dal/DAL_SamplerState.h"
#include "dal/DAL_Shader.h"
#include "dal/DAL_Texture.h"

#include <cstdint>
#include <vector>

class ComputeProgramManager;
class DAL_Device;

// A compute shader loaded from one file (source text or compiled code) with
// its constant blocks, given values by variable name and dispatched on the
// device's immediate command buffer. Programs come from the
// ComputeProgramManager, which keys them by path. Only devices that offer
// compute shaders make them; elsewhere a program has no shader and does
// nothing.
class ComputeProgram : public RefCounted
{
public:
    const String& GetName() const { return name_; }
    std::uint64_t GetKey() const { return key_; }
    bool HasShader() const { return static_cast<bool>(shader_); }
    const RefHolder<DAL_ComputeShader>& GetShader() const { return shader_; }
    const std::vector<RefHolder<DAL_ConstantBuffer>>& GetConstantBuffers() const { return constantBuffers_; }

    // Gives the shader and its blocks back; the program stays cached,
    // without a shader.
    void ReleaseResources();

    // Each writes the named variable into its constant block; nothing
    // without a shader or for a variable the shader lacks.
    void SetResource(const char* name, const RefHolder<DAL_ResourceView>& view);
    void SetTexture(const char* name, const RefHolder<DAL_Texture>& texture);
    void SetSampler(const char* name, const RefHolder<DAL_SamplerState>& sampler);
    void SetInt(const char* name, std::int32_t value);
    void SetUInt(const char* name, std::uint32_t value);
    void SetFloat(const char* name, float value);
    void SetVector(const char* name, const float* vector);
    void SetVectorValue(const char* name, float x, float y, float z, float w);
    // The matrix may lie anywhere; SetMatrixAligned wants it 16-byte aligned.
    void SetMatrix(const char* name, const float* matrix);
    void SetMatrixAligned(const char* name, const float* matrix);
    void SetInt4(const char* name, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w);
    // One integer per 16-byte register. At most as many as the variable
    // holds are written, whatever the count.
    void SetIntArray(const char* name, const std::int32_t* values, std::uint32_t count);
    void SetIntArray2(const char* name, const std::int32_t* values, std::uint32_t count);

    // Runs count groups on the immediate command buffer and waits for the
    // work. Nothing while another thread owns the buffer; a free buffer is
    // taken for the call and given back.
    void Dispatch(std::uint32_t countX, std::uint32_t countY, std::uint32_t countZ);

private:
    friend class ComputeProgramManager;

    // Loads the file; without a device, a file or a shader the program has
    // no shader.
    ComputeProgram(ComputeProgramManager& manager, DAL_Device* device, const char* name, std::uint64_t key,
                   bool fromSource);
    ~ComputeProgram() override;

    // Deletes the program whatever references remain.
    void Destroy() { DeleteObject(this); }
    void Load(bool fromSource);
    // Calls set(shader, block, record) for a variable the shader has.
    template <typename Set>
    void SetVariable(const char* name, Set&& set);

    ComputeProgramManager& manager_;
    DAL_Device* device_;
    String name_;
    std::uint64_t key_;
    RefHolder<DAL_ComputeShader> shader_;
    std::vector<RefHolder<DAL_ConstantBuffer>> constantBuffers_;
};
