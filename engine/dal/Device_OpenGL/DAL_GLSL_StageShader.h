/*
 * Supplies a shader stage's whole interface from one compiled GL stage. The template arguments fix
 * the interface, the resource kind and the GL stage type, so the same body serves several kinds of
 * stage. Validity, error text and key are read from stage_, and GetStage exposes the compiled
 * stage for linking. The reflection calls answer null, zero or an empty string, and the setters
 * return without touching their arguments.
 */
#pragma once

#include "dal/DAL_ConstantBuffer.h"
#include "dal/DAL_Shader.h"
#include "dal/Device_OpenGL/DAL_GLSL_CompiledStage.h"

// A shader stage on GL. Stages are only usable linked into a program, so
// every reflection and value operation of a stage answers nothing; programs
// offer them instead.
template <typename Interface, DAL_ResourceKind Kind, GLenum StageType>
class DAL_GLSL_StageShader : public Interface
{
public:
    using BlockHolder = DAL_Shader::BlockHolder;

    DAL_ResourceKind GetKind() const override { return Kind; }
    // GL never gives a shader object the name 0, so 0 means that there is no shader to link.
    bool IsValid() const override { return stage_.GetGLShader() != 0; }
    const char* GetCompileLog() const override { return stage_.GetErrorText().CStr(); }
    std::uint32_t GetConstantBlockCount() const override { return 0; }
    // Null is the answer for every name and index, so callers must be ready for it even when the
    // source declares the parameter.
    const DAL_ShaderParameter* FindParameter(const char*) const override { return nullptr; }
    const DAL_ShaderParameter* GetParameter(std::uint32_t) const override { return nullptr; }
    std::uint32_t GetParameterCount() const override { return 0; }
    // The handle is not looked at here or in the queries below, so the null that FindParameter
    // gives may be passed straight on.
    DAL_ParameterType GetParameterType(const DAL_ShaderParameter*) const override { return DAL_PARAM_UNSUPPORTED; }
    std::int32_t GetParameterElements(const DAL_ShaderParameter*) const override { return 0; }
    std::int32_t GetParameterBlock(const DAL_ShaderParameter*) const override { return 0; }
    std::int32_t GetParameterOffset(const DAL_ShaderParameter*) const override { return 0; }
    const char* GetParameterName(const DAL_ShaderParameter*) const override { return ""; }
    const DAL_ShaderParameter* FindAttribute(const char*) const override { return nullptr; }
    const DAL_ShaderParameter* GetAttribute(std::uint32_t) const override { return nullptr; }
    std::uint32_t GetAttributeCount() const override { return 0; }
    DAL_ParameterType GetAttributeType(const DAL_ShaderParameter*) const override { return DAL_PARAM_UNSUPPORTED; }
    std::int32_t GetAttributeElements(const DAL_ShaderParameter*) const override { return 0; }
    const char* GetAttributeName(const DAL_ShaderParameter*) const override { return ""; }
    const char* GetAttributeSemantic(const DAL_ShaderParameter*) const override { return ""; }
    BlockHolder* CreateConstantBlock(BlockHolder* out, std::uint32_t) override
    {
        // The index is ignored. The holder is released first so that a caller reusing it does not
        // keep a block from another shader and take it for this stage's; the same pointer comes
        // back, now holding nothing.
        out->Release();
        return out;
    }
    // This and the setters below accept any block, including the empty holder from
    // CreateConstantBlock, and change nothing.
    void SetResourceView(const BlockHolder&, const DAL_ShaderParameter*, const RefHolder<DAL_ResourceView>&) override
    {
    }
    void SetMatrix(const BlockHolder&, const DAL_ShaderParameter*, const float*) override {}
    void SetFloat4(const BlockHolder&, const DAL_ShaderParameter*, const float*) override {}
    void SetVector(const BlockHolder&, const DAL_ShaderParameter*, const DAL_Colour&) override {}
    void SetBool(const BlockHolder&, const DAL_ShaderParameter*, bool) override {}
    void SetFloat(const BlockHolder&, const DAL_ShaderParameter*, float) override {}
    void SetInt(const BlockHolder&, const DAL_ShaderParameter*, std::int32_t) override {}
    void SetSampler(const BlockHolder&, const DAL_ShaderParameter*, const RefHolder<DAL_SamplerState>&) override {}
    void SetTexture(const BlockHolder&, const DAL_ShaderParameter*, const RefHolder<DAL_Texture>&) override {}
    void SetFloatArray(const BlockHolder&, const DAL_ShaderParameter*, const float*, std::uint32_t) override {}
    void SetIntArray(const BlockHolder&, const DAL_ShaderParameter*, const std::int32_t*, std::uint32_t) override {}
    void SetVectorArray(const BlockHolder&, const DAL_ShaderParameter*, const float*, std::uint32_t) override {}
    void SetInt4Array(const BlockHolder&, const DAL_ShaderParameter*, const std::int32_t*, std::uint32_t) override {}
    void SetMatrixArray(const BlockHolder&, const DAL_ShaderParameter*, const float*, std::uint32_t) override {}
    void SetRaw(const BlockHolder&, const DAL_ShaderParameter*, const void*, std::uint32_t) override {}

    // The reference points into this object, so the shader must outlive its use.
    const DAL_GLSL_CompiledStage& GetStage() const { return stage_; }
    std::uint64_t GetKey() const { return stage_.GetKey(); }

protected:
    DAL_GLSL_StageShader(DAL_GLSL_Device& device, std::uint64_t key) : stage_(device, StageType, key) {}

    DAL_GLSL_CompiledStage stage_;
};
