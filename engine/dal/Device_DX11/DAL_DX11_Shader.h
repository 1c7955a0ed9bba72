#pragma once

#include "dal/DAL_Shader.h"
#include "dal/Device_DX11/DAL_DX11_ShaderCode.h"
#include "dal/Device_DX11/DAL_DX11_ShaderSetters.h"

#include <cstdint>

class DAL_DX11_Device;

// A Direct3D 11 shader of one stage, compiled from HLSL source or taken as
// bytecode, with the tables its reflection gives; the device makes and
// caches it by the hash of its source or bytes.
template <typename Interface, DAL_ResourceKind Kind, HlslCompiler::Stage StageKind>
class DAL_DX11_Shader : public Interface
{
public:
    using BlockHolder = DAL_Shader::BlockHolder;
    using Setters = DAL_DX11_ShaderSetters;

    DAL_DX11_Shader(DAL_DX11_Device& device, const char* source, bool features11, std::uint64_t key)
        : device_(device), code_(StageKind, key)
    {
        code_.Compile(source, features11);
    }
    DAL_DX11_Shader(DAL_DX11_Device& device, const void* bytes, std::uint32_t size, std::uint64_t key)
        : device_(device), code_(StageKind, key)
    {
        code_.Load(bytes, size);
    }

    static void Destroy(DAL_DX11_Shader* shader) { RefCounted::DeleteObject(shader); }

    DAL_ResourceKind GetKind() const override { return Kind; }
    bool IsValid() const override { return code_.IsValid(); }
    const char* GetCompileLog() const override { return code_.GetCompileLog(); }
    std::uint32_t GetConstantBlockCount() const override { return Tables().blockCount; }
    const DAL_ShaderParameter* FindParameter(const char* name) const override { return Tables().FindParameter(name); }
    const DAL_ShaderParameter* GetParameter(std::uint32_t index) const override
    {
        return index < Tables().parameters.size() ? &Tables().parameters[index] : nullptr;
    }
    std::uint32_t GetParameterCount() const override { return static_cast<std::uint32_t>(Tables().parameters.size()); }
    DAL_ParameterType GetParameterType(const DAL_ShaderParameter* record) const override
    {
        return record != nullptr ? record->type : DAL_PARAM_UNSUPPORTED;
    }
    std::int32_t GetParameterElements(const DAL_ShaderParameter* record) const override
    {
        return record != nullptr ? static_cast<std::int32_t>(record->count) : -1;
    }
    std::int32_t GetParameterBlock(const DAL_ShaderParameter* record) const override
    {
        return record != nullptr ? record->block : -1;
    }
    std::int32_t GetParameterOffset(const DAL_ShaderParameter* record) const override
    {
        return record != nullptr ? static_cast<std::int32_t>(record->offset) : -1;
    }
    const char* GetParameterName(const DAL_ShaderParameter* record) const override
    {
        return record != nullptr ? record->name.CStr() : nullptr;
    }
    const DAL_ShaderParameter* FindAttribute(const char* name) const override { return Tables().FindAttribute(name); }
    const DAL_ShaderParameter* GetAttribute(std::uint32_t index) const override
    {
        return index < Tables().attributes.size() ? &Tables().attributes[index] : nullptr;
    }
    std::uint32_t GetAttributeCount() const override { return static_cast<std::uint32_t>(Tables().attributes.size()); }
    DAL_ParameterType GetAttributeType(const DAL_ShaderParameter* record) const override
    {
        return record != nullptr ? record->type : DAL_PARAM_UNSUPPORTED;
    }
    std::int32_t GetAttributeElements(const DAL_ShaderParameter* record) const override
    {
        return record != nullptr ? static_cast<std::int32_t>(record->count) : -1;
    }
    const char* GetAttributeName(const DAL_ShaderParameter* record) const override
    {
        return record != nullptr ? record->name.CStr() : nullptr;
    }
    const char* GetAttributeSemantic(const DAL_ShaderParameter* record) const override
    {
        return record != nullptr ? record->semantic.CStr() : nullptr;
    }
    std::uint32_t GetAttributeSemanticIndex(const DAL_ShaderParameter* record) const
    {
        return record != nullptr ? record->offset : 0;
    }
    BlockHolder* CreateConstantBlock(BlockHolder* out, std::uint32_t index) override
    {
        return code_.CreateConstantBlock(device_, *this, out, index);
    }
    void SetResourceView(const BlockHolder& block, const DAL_ShaderParameter* record,
                         const RefHolder<DAL_ResourceView>& view) override
    {
        Setters::SetResourceView(block, record, view);
    }
    void SetMatrix(const BlockHolder& block, const DAL_ShaderParameter* record, const float* matrix) override
    {
        Setters::SetBytes(block, record, matrix, kMatrixBytes);
    }
    void SetFloat4(const BlockHolder& block, const DAL_ShaderParameter* record, const float* vector) override
    {
        Setters::SetBytes(block, record, vector, kVectorBytes);
    }
    void SetVector(const BlockHolder& block, const DAL_ShaderParameter* record, const DAL_Colour& vector) override
    {
        const float values[] = {vector.red, vector.green, vector.blue, vector.alpha};
        Setters::SetBytes(block, record, values, kVectorBytes);
    }
    void SetBool(const BlockHolder& block, const DAL_ShaderParameter* record, bool value) override
    {
        Setters::SetBool(block, record, value);
    }
    void SetFloat(const BlockHolder& block, const DAL_ShaderParameter* record, float value) override
    {
        Setters::SetBytes(block, record, &value, sizeof(value));
    }
    void SetInt(const BlockHolder& block, const DAL_ShaderParameter* record, std::int32_t value) override
    {
        Setters::SetBytes(block, record, &value, sizeof(value));
    }
    void SetSampler(const BlockHolder& block, const DAL_ShaderParameter* record,
                    const RefHolder<DAL_SamplerState>& sampler) override
    {
        Setters::SetSampler(block, record, sampler);
    }
    void SetTexture(const BlockHolder& block, const DAL_ShaderParameter* record,
                    const RefHolder<DAL_Texture>& texture) override
    {
        Setters::SetTexture(block, record, texture);
    }
    void SetFloatArray(const BlockHolder& block, const DAL_ShaderParameter* record, const float* values,
                       std::uint32_t count) override
    {
        Setters::SetScalarArray(block, record, values, count);
    }
    void SetIntArray(const BlockHolder& block, const DAL_ShaderParameter* record, const std::int32_t* values,
                     std::uint32_t count) override
    {
        Setters::SetScalarArray(block, record, values, count);
    }
    void SetVectorArray(const BlockHolder& block, const DAL_ShaderParameter* record, const float* vectors,
                        std::uint32_t count) override
    {
        Setters::SetArray(block, record, vectors, count, kVectorBytes);
    }
    void SetInt4Array(const BlockHolder& block, const DAL_ShaderParameter* record, const std::int32_t* vectors,
                      std::uint32_t count) override
    {
        Setters::SetArray(block, record, vectors, count, kVectorBytes);
    }
    void SetMatrixArray(const BlockHolder& block, const DAL_ShaderParameter* record, const float* matrices,
                        std::uint32_t count) override
    {
        Setters::SetArray(block, record, matrices, count, kMatrixBytes);
    }
    void SetRaw(const BlockHolder& block, const DAL_ShaderParameter* record, const void* data,
                std::uint32_t size) override
    {
        Setters::SetRaw(block, record, data, size);
    }

    std::uint64_t GetKey() const { return code_.GetKey(); }
    const DAL_DX11_ShaderCode& GetCode() const { return code_; }

protected:
    ~DAL_DX11_Shader() override;

private:
    static constexpr std::uint32_t kVectorBytes = 16;
    static constexpr std::uint32_t kMatrixBytes = 64;

    const DAL_DX11_ShaderTables& Tables() const { return code_.GetTables(); }

    DAL_DX11_Device& device_;
    DAL_DX11_ShaderCode code_;
};

using DAL_DX11_VertexShader = DAL_DX11_Shader<DAL_VertexShader, DAL_KIND_VERTEXSHADER, HlslCompiler::Stage::Vertex>;
using DAL_DX11_PixelShader = DAL_DX11_Shader<DAL_PixelShader, DAL_KIND_PIXELSHADER, HlslCompiler::Stage::Pixel>;
using DAL_DX11_GeometryShader =
    DAL_DX11_Shader<DAL_GeometryShader, DAL_KIND_GEOMETRYSHADER, HlslCompiler::Stage::Geometry>;
using DAL_DX11_ComputeShader =
    DAL_DX11_Shader<DAL_ComputeShader, DAL_KIND_COMPUTESHADER, HlslCompiler::Stage::Compute>;
